#include "maintenance/duplicacao_empresa.h"
#include "maintenance/usenha_suporte.h"
#include "maintenance/telas_manutencao.h"
#include "maintenance/usuporte.h"
#include "frames/usenha.h"
#include "services/parsis.h"
#include "services/senhas.h"
#include "services/repeticao.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using testsupport::ScriptedDialogs;

namespace {

class DuplicacaoEmpresa : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Company 1 with a row of its own in every copied table.
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, CNPJ) VALUES (1, 'MATRIZ', '1', "
                 "'11.222.333/0001-81') MATCHING (EMPRESA)");
        executar("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN) VALUES (1, 1, 'ADMIN') "
                 "MATCHING (EMPRESA, CADASTRO)");
        executar("UPDATE OR INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (1, 1, 1, 1, '2') "
                 "MATCHING (EMPRESA, USUARIO, MODULO, TELA)");
        for (const char* t : {"TRIBUTO", "TRIBUTO_SIMPLES_NACIONAL", "TRIBUTO_IPI", "TRIBUTO_PIS", "TRIBUTO_COFINS"})
            executar(QStringLiteral("UPDATE OR INSERT INTO %1 (EMPRESA, CADASTRO, DESCRICAO) VALUES (1, :C, 'TRIBUTO') "
                                    "MATCHING (EMPRESA, CADASTRO)")
                         .arg(QLatin1String(t)),
                     {{"C", tributo}});
    }
    void TearDown() override
    {
        for (int e : criadas)
            for (const QString& t : TabelasDuplicacaoEmpresa())
                executar(QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :E").arg(t), {{"E", e}});
        for (const char* t : {"TRIBUTO", "TRIBUTO_SIMPLES_NACIONAL", "TRIBUTO_IPI", "TRIBUTO_PIS", "TRIBUTO_COFINS"})
            executar(QStringLiteral("DELETE FROM %1 WHERE EMPRESA = 1 AND CADASTRO = :C").arg(QLatin1String(t)),
                     {{"C", tributo}});
        // Later tests draw their companies above the ones made here.
        for (int e : criadas)
            while (testsupport::novaEmpresa() <= e) {
            }
        TesteComModulo::TearDown();
    }
    // Rows of each copied table of the company, as "TABLE=n".
    QStringList contagens(int empresa)
    {
        QStringList r;
        for (const QString& t : TabelasDuplicacaoEmpresa())
            r << t + "=" + ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(t), {{"E", empresa}});
        return r;
    }
    int maiorEmpresa() { return ler("SELECT MAX(EMPRESA) FROM PARSIS").toInt(); }

    const QString tributo = QStringLiteral("Z9");
    QList<int> criadas;
};

TEST_P(DuplicacaoEmpresa, TwoStationsAtOnceMakeTwoCompleteCompanies)
{
    const int antes = maiorEmpresa();
    int codigos[2] = {0, 0};
    QString erros[2];
    std::thread estacoes[2];
    for (int i = 0; i < 2; ++i)
        estacoes[i] = std::thread([&, i] {
            try {
                db::Database estacao = open();
                db::Transaction tr(estacao, db::readCommittedNoWait());
                codigos[i] = DuplicarEmpresa(tr);
                tr.commit();
            } catch (const std::exception& e) {
                erros[i] = QString::fromUtf8(e.what());
            }
        });
    for (std::thread& t : estacoes)
        t.join();
    criadas << codigos[0] << codigos[1];
    ASSERT_TRUE(erros[0].isEmpty() && erros[1].isEmpty()) << erros[0].toStdString() << erros[1].toStdString();
    EXPECT_EQ(QSet<int>({codigos[0], codigos[1]}), QSet<int>({antes + 1, antes + 2}));
    for (int e : codigos) {
        EXPECT_EQ(contagens(e), contagens(1)) << e;
        EXPECT_EQ(ler("SELECT INSTITUICAO || ' ' || CNPJ FROM PARSIS WHERE EMPRESA = :E", {{"E", e}}),
                  QString("MATRIZ 11.222.333/0001-81"));
        EXPECT_EQ(ler("SELECT DESCRICAO FROM TRIBUTO_COFINS WHERE EMPRESA = :E AND CADASTRO = :C",
                      {{"E", e}, {"C", tributo}}),
                  QString("TRIBUTO"));
    }
}

TEST_P(DuplicacaoEmpresa, FailureOnTheFifthTableLeavesNoCompanyAndSaysSo)
{
    const int antes = maiorEmpresa();
    FerramentaSuporte f = FerramentaDuplicarEmpresa();
    const auto executarOriginal = f.executar;
    f.executar = [&](db::Transaction& tr, const QStringList&, ProgressoFerramenta&) {
        return DuplicarEmpresa(tr, [](const QString& tabela) {
            if (tabela == TabelasDuplicacaoEmpresa().at(4))
                throw db::Error(QStringLiteral("disco cheio"));
        });
    };
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes).answerOk();
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, f, nullptr, "Suporte"), -1);
    EXPECT_EQ(dialogos.lastText(), QString("Não foi possível duplicar a empresa: disco cheio. Nada foi gravado."));
    EXPECT_EQ(maiorEmpresa(), antes);
    EXPECT_EQ(contagens(antes + 1), (QStringList{"PARSIS=0", "USUARIO_SISTEMA=0", "PRIVILEGIO=0", "TRIBUTO=0",
                                                 "TRIBUTO_SIMPLES_NACIONAL=0", "TRIBUTO_IPI=0", "TRIBUTO_PIS=0",
                                                 "TRIBUTO_COFINS=0"}));

    // The tool as the menu runs it: "Não" writes nothing; "Sim" names the new company.
    f.executar = executarOriginal;
    dialogos.answer(ui::Button::No);
    EXPECT_EQ(ExecutarFerramentaSuporte(*dm, f, nullptr, "Suporte"), -1);
    EXPECT_EQ(maiorEmpresa(), antes);
    dialogos.answer(ui::Button::Yes).answerOk();
    const int nova = ExecutarFerramentaSuporte(*dm, f, nullptr, "Suporte");
    criadas << nova;
    EXPECT_EQ(nova, antes + 1);
    // The copy has company 1's name: the message says to rename it, and where.
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Cadastro da Empresa 1 Duplicado com Sucesso! Nova empresa: %1.\r\rA empresa %1 tem o "
                             "mesmo nome da empresa 1: entre na empresa %1 e altere a \"Razão Social / Nome da "
                             "Empresa\" em \"1.1 - Empresa...\" antes de usá-la.")
                  .arg(antes + 1));
    EXPECT_EQ(contagens(nova), contagens(1));
}

TEST_P(DuplicacaoEmpresa, FromTheSupportScreenThenLoggedIntoTheNewCompany)
{
    // Company 1's user and password go with the copy.
    executar("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, SENHA, INATIVO, "
             "ADMINISTRADOR_SISTEMA) VALUES (1, 1, 'ADMIN', 'ADMINISTRADOR', :S, '1', '2') MATCHING (EMPRESA, CADASTRO)",
             {{"S", GerarHashSenha("SEGREDO")}});
    // Its supervisor password too: the administrator's login in the new
    // company asks for none.
    const QString supervisor = ler("SELECT SENHA_PREVENCAO FROM PARSIS WHERE EMPRESA = 1");
    executar("UPDATE PARSIS SET SENHA_PREVENCAO = :S WHERE EMPRESA = 1", {{"S", GerarHashSenha("SUPERVISOR")}});
    struct Repor {
        std::function<void()> f;
        ~Repor() { f(); }
    } repor{[&] {
        executar("UPDATE PARSIS SET SENHA_PREVENCAO = :S WHERE EMPRESA = 1",
                 {{"S", supervisor == QLatin1String("<null>") ? QVariant() : QVariant(supervisor)}});
    }};
    executar("UPDATE OR INSERT INTO PARAMETRO_SISTEMA (CADASTRO, SENHA_SUPORTE) VALUES (1, NULL) MATCHING (CADASTRO)");
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    ASSERT_TRUE(DefinirSenhaSuporte(QStringLiteral("Suporte1"), QStringLiteral("Suporte1")));
    EXPECT_EQ(dialogos.lastText(), QString("Senha de suporte definida com sucesso!"));
    UsuarioAtual = 1;
    UsuarioAdministrador = true;
    concederAcesso({QStringLiteral("frmsuporte")});
    const int antes = maiorEmpresa();

    // The program's registrations: the menu item runs the tool registered under its name.
    RegistrarTelasManutencao();
    // The support password, as the main menu asks it before the screen.
    {
        Tfrmsenha_suporte prompt;
        prompt.edtsenha->setText(QStringLiteral("Suporte1"));
        prompt.btnok->click();
    }
    ASSERT_EQ(ResultadoSenha, ResultadoSenhaOk);
    {
        Tfrmsuporte suporte;
        suporte.show();
        QAction* duplicar = suporte.item(QStringLiteral("Duplicar Cadastro da Empresa \"1\"..."));
        ASSERT_NE(duplicar, nullptr);
        dialogos.answer(ui::Button::Yes).answerOk();
        duplicar->trigger();
        criadas << antes + 1;
        EXPECT_TRUE(dialogos.lastText().startsWith(
            QStringLiteral("Cadastro da Empresa 1 Duplicado com Sucesso! Nova empresa: %1.").arg(antes + 1)));
        suporte.close();
    }

    // The new company takes the copied user's login.
    EmpresaAtual = antes + 1;
    UsuarioAtual = 0;
    ResultadoSenha.clear();
    Tfrmsenha login;
    login.show();
    const int linha = login.cbusuario->findText(QStringLiteral("ADMIN"));
    ASSERT_GE(linha, 0);
    login.cbusuario->setCurrentIndex(linha);
    login.edtsenha->setText(QStringLiteral("SEGREDO"));
    // No default user for this station.
    dialogos.answer(ui::Button::No);
    login.btnOk->click();
    EXPECT_EQ(ResultadoSenha, ResultadoSenhaOk);
    EXPECT_EQ(UsuarioAtual, 1);
    EXPECT_EQ(EmpresaAtual, antes + 1);
    AbrirParametrosEmpresa();
    EXPECT_EQ(ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO).trimmed(), QString("MATRIZ"));
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(DuplicacaoEmpresa);
