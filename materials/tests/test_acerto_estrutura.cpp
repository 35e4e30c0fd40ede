// The structure given to a whole group and subgroup of materials, on a real
// database: exactly the materials of the pair change, after the question.
#include "materials/acerto_estrutura.h"
#include "materials/telas_materials.h"
#include "materials/umov_acerto_estrutura_materia_prima.h"

#include "services/globais.h"
#include "platform/db/transaction.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class AcertoEstrutura : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Registered as the program registers it: the access check refuses a
        // screen whose name it does not know.
        RegistrarTelasMaterials();
        executar("INSERT INTO GRUPO_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'METAIS')",
                 {{"E", EmpresaAtual}});
        for (int s : {1, 2})
            executar("INSERT INTO SUBGRUPO_MATERIA_PRIMA (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, 1, :S, 'S')",
                     {{"E", EmpresaAtual}, {"S", s}});
        executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) VALUES "
                 "(:E, '01.  .  .   ', 'METAIS', :T, '1')",
                 {{"E", EmpresaAtual}, {"T", QString::fromUtf8("Sintético")}});
        executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) VALUES "
                 "(:E, '01.02.03.004', 'ACO 1020', :T, '1')",
                 {{"E", EmpresaAtual}, {"T", QString::fromUtf8("Analítico")}});
        // code, material flag, GRUPO_MATERIAL, SUBGRUPO_MATERIAL, GRUPO, SUBGRUPO
        const std::tuple<int, const char*, int, int, int, int> itens[] = {
            {1, "2", 1, 1, 0, 0}, // changes
            {2, "2", 1, 1, 5, 5}, // changes
            {3, "1", 1, 1, 0, 0}, // a product only: kept
            {4, "2", 1, 2, 0, 0}, // another subgroup: kept
            {5, "2", 3, 3, 1, 1}, // the product columns hold the pair: kept
        };
        for (const auto& [c, m, gm, sm, g, sg] : itens)
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, TIPO_MATERIA_PRIMA, GRUPO_MATERIAL, SUBGRUPO_MATERIAL, "
                     "GRUPO, SUBGRUPO, ESTRUTURA) VALUES (:E, :C, :M, :GM, :SM, :G, :SG, '09.  .  .   ')",
                     {{"E", EmpresaAtual}, {"C", c}, {"M", QString::fromLatin1(m)}, {"GM", gm}, {"SM", sm},
                      {"G", g}, {"SG", sg}});
    }
    QStringList estruturas()
    {
        return linhas("SELECT CADASTRO, ESTRUTURA FROM PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO",
                      {{"E", EmpresaAtual}});
    }
};

TEST_P(AcertoEstrutura, ChecksInOrderThenChangesExactlyTheMaterialsOfThePair)
{
    db::Transaction tr(banco);
    const auto nunca = [](const QString&) -> bool {
        ADD_FAILURE() << "no question before the checks pass";
        return false;
    };
    struct Caso {
        const char *grupo, *subgrupo, *estrutura;
        CampoAcertoEstrutura campo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "1", "01.02.03.004", CampoAcertoEstrutura::Grupo, "Grupo do Material não Informado. Verifique..."},
        {"1X", "1", "01.02.03.004", CampoAcertoEstrutura::Grupo, "Grupo do Material não Informado. Verifique..."},
        {"1", "7", "01.02.03.004", CampoAcertoEstrutura::Subgrupo, "SubGrupo do Material não Informado. Verifique..."},
        {"1", "1", "01.02", CampoAcertoEstrutura::Estrutura, "Estrutura do Material não Informado. Verifique..."},
        {"1", "1", "01.  .  .   ", CampoAcertoEstrutura::Estrutura,
         "A Estrutura 01.  .  .    METAIS do Material é do Tipo Sintético\rSomente é permitido lançar Estruturas do "
         "Tipo Analítico. Verifique..."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        const ResultadoAcertoEstrutura r = AcertarEstruturaMateriais(tr, c.grupo, c.subgrupo, c.estrutura, nunca);
        ASSERT_TRUE(r.recusa.has_value());
        EXPECT_EQ(r.recusa->campo, c.campo);
        EXPECT_EQ(r.recusa->mensagem, QString::fromUtf8(c.mensagem));
    }
    QString pergunta;
    ResultadoAcertoEstrutura r = AcertarEstruturaMateriais(tr, "1", "1", "01.02.03.004", [&pergunta](const QString& p) {
        pergunta = p;
        return false;
    });
    EXPECT_EQ(pergunta, QString::fromUtf8("Confirma a alteração da estrutura de 2 materiais?"));
    EXPECT_FALSE(r.confirmado);
    tr.commit();
    EXPECT_EQ(estruturas(), (QStringList{"1|09.  .  .", "2|09.  .  .", "3|09.  .  .", "4|09.  .  .",
                                         "5|09.  .  ."}));

    db::Transaction tr2(banco);
    r = AcertarEstruturaMateriais(tr2, "1", "1", "01.02.03.004", [](const QString&) { return true; });
    EXPECT_TRUE(r.confirmado);
    EXPECT_EQ(r.alterados, 2);
    tr2.commit();
    EXPECT_EQ(estruturas(), (QStringList{"1|01.02.03.004", "2|01.02.03.004", "3|09.  .  .", "4|09.  .  .",
                                         "5|09.  .  ."}));
}

TEST_P(AcertoEstrutura, ScreenTakesANodeWithBlankGroupsAsTyped)
{
    executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) VALUES "
             "(:E, '02.  .  .   ', 'PLASTICOS', :T, '1')",
             {{"E", EmpresaAtual}, {"T", QString::fromUtf8("Analítico")}});
    testsupport::ScriptedDialogs d;
    // The screen has no row of its own in this database: its log says so.
    d.answer(ui::Button::Yes).answerOk().answerOk();
    Tfrmmov_acerto_estrutura_materia_prima t;
    t.show();
    t.edtgrupo->codeEdit()->setText("1");
    t.edtsubgrupo->codeEdit()->setText("1");
    telasteste::digitar(t.edtestrutura->codeEdit(), "02");
    t.gravar();
    ASSERT_FALSE(d.shown().empty());
    EXPECT_EQ(d.shown().front().text, QString::fromUtf8("Confirma a alteração da estrutura de 2 materiais?"));
    EXPECT_EQ(d.lastText(), QString::fromUtf8("Estrutura alterada em 2 materiais."));
    EXPECT_EQ(estruturas(), (QStringList{"1|02.  .  .", "2|02.  .  .", "3|09.  .  .", "4|09.  .  .",
                                         "5|09.  .  ."}));
}

// A group, subgroup or structure typed that the company does not have is
// refused where it was typed, naming the field with F3's line, and the typing
// stays: "&Gravar" clicked straight away tells it once and changes nothing;
// F10 then tells it again.
TEST_P(AcertoEstrutura, ACodeNotOnFileIsRefusedWhereItWasTyped)
{
    testsupport::ScriptedDialogs d;
    Tfrmmov_acerto_estrutura_materia_prima t;
    telasteste::mostrar(t);
    struct Caso {
        ui::DataCodeEdit* campo;
        QString digitado, codigo, rotulo, correcao;
    };
    const Caso casos[] = {
        {t.edtgrupo, "7", "7", "Grupo", "1"},
        {t.edtsubgrupo, "9", "9", "SubGrupo", "1"},
        {t.edtestrutura, "0501", "05.01", "Estrutura", "010203004"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rotulo.toStdString());
        QLineEdit* campo = c.campo->codeEdit();
        const QString mensagem = QStringLiteral("O código %1 não está cadastrado em %2. Verifique...\r\n"
                                                "F3 - Abre tela de cadastro")
                                     .arg(c.codigo, c.rotulo);
        QString mostrado;
        const auto recusadoUmaVez = [&] {
            ASSERT_EQ(d.shown().size(), 1u);
            EXPECT_EQ(d.lastText(), mensagem);
            EXPECT_EQ(campo->text(), mostrado);
            EXPECT_TRUE(campo->hasFocus());
            EXPECT_TRUE(c.campo->descriptionText().isEmpty());
        };
        d.clear();
        d.answerOk();
        campo->setFocus();
        telasteste::digitar(campo, c.digitado);
        mostrado = campo->text();
        telasteste::tecla(campo, Qt::Key_Tab);
        QApplication::processEvents();
        recusadoUmaVez();
        d.clear();
        d.answerOk();
        telasteste::digitarESair(campo, c.digitado, telasteste::Saida::Clique, t.btnGravar);
        recusadoUmaVez();
        d.clear();
        d.answerOk();
        telasteste::teclaDeFuncao(campo, Qt::Key_F10);
        QApplication::processEvents();
        recusadoUmaVez();
        d.clear();
        telasteste::digitarESair(campo, c.correcao, telasteste::Saida::Tab);
        EXPECT_TRUE(d.shown().empty());
        EXPECT_FALSE(c.campo->descriptionText().isEmpty());
    }
    EXPECT_EQ(estruturas(), (QStringList{"1|09.  .  .", "2|09.  .  .", "3|09.  .  .", "4|09.  .  .",
                                         "5|09.  .  ."}));
}

INSTANTIATE_TEST_SUITE_P(Engines, AcertoEstrutura,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
