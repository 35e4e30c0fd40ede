// The reorder list on a real database: which materials are listed, with and
// without the open purchase orders, their computed values and colour, and the
// question asked on the opening right after the login.
#include "frames/formularios.h"
#include "frames/uconsulta.h"
#include "frames/usenha.h"
#include "materials/telas_materials.h"
#include "materials/ucons_materia_prima_ponto_reposicao.h"
#include "services/globais.h"
#include "platform/db/transaction.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;

class PontoReposicaoMateriais : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasMaterials();
        concederAcesso({QStringLiteral("frmcons_materia_prima_ponto_reposicao")});
    }
    void TearDown() override
    {
        ConsultaPontoReposicaoLogin = false;
        TesteComModulo::TearDown();
    }
    void material(int codigo, const char* descricao, QVariant minimo, double saldo, const char* controla = "2",
                  const char* inativo = "1", double medio = 0, double ultimo = 2.5)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_MATERIA_PRIMA, CONTROLA_ESTOQUE, "
                 "INATIVO, MINIMA, SALDO, COMPRA_CUSTO_MEDIO, COMPRA_ULTIMO_CUSTO) "
                 "VALUES (:E, :C, :D, 'KG', '2', :CE, :I, :M, :S, :CM, :U)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(descricao)},
                  {"CE", QString::fromLatin1(controla)}, {"I", QString::fromLatin1(inativo)}, {"M", minimo},
                  {"S", saldo}, {"CM", medio}, {"U", ultimo}});
    }
    void pedido(int numero, int material, double consumo, double faturada, const char* status = "Pendente")
    {
        executar("UPDATE OR INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO) VALUES (:E, :N) MATCHING (EMPRESA, NUMERO)",
                 {{"E", EmpresaAtual}, {"N", numero}});
        executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, STATUS, QUANTIDADE_CONSUMO, "
                 "QUANTIDADE_FATURADA) VALUES (:E, :N, :S, :M, :ST, :Q, :F)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", material}, {"M", material},
                  {"ST", QString::fromLatin1(status)}, {"Q", consumo}, {"F", faturada}});
    }
    QStringList listar(bool pedidos, bool inativos = false)
    {
        db::Transaction tr(banco);
        FiltroReposicao f;
        f.pedidos = pedidos;
        f.inativos = inativos;
        QStringList r;
        for (const LinhaReposicao& l : ListarReposicao(tr, f))
            r << QStringLiteral("%1 %2 p%3 s%4 c%5 t%6%7%8")
                     .arg(l.cadastro)
                     .arg(l.descricao)
                     .arg(l.pedidos)
                     .arg(l.sugestao)
                     .arg(l.custo)
                     .arg(l.total)
                     .arg(l.critica ? " roxo" : "")
                     .arg(l.status.isEmpty() ? QString() : " " + l.status);
        return r;
    }
};

TEST_P(PontoReposicaoMateriais, ListedMaterialsWithTheirSuggestionCostAndColour)
{
    material(1, "A QUATRO", 10.0, 4);
    material(2, "B NEGATIVO", 10.0, -5, "2", "1", 1.2);
    material(3, "C DOIS E MEIO", 10.0, 2.5);
    material(4, "D TRES", 10.0, 3);
    material(5, "E SEM CONTROLE", 10.0, 1, "1");
    material(6, "F MINIMO ZERO", 0.0, -1);
    material(7, "G SEM MINIMO", QVariant(), -1);
    material(8, "H INATIVO", 10.0, 1, "2", "2");
    material(9, "I COBERTO", 10.0, 4);
    pedido(1, 1, 10, 8);
    pedido(2, 9, 10, 0);
    pedido(3, 3, 50, 0, "Cancelado");
    for (const auto& [numero, status] : {std::pair{1, "Entregue"}, std::pair{2, "Autorizado"}})
        executar("INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, STATUS_ORDEM_COMPRA) "
                 "VALUES (:E, :N, 1, 4, :S)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", QString::fromLatin1(status)}});
    const QStringList semPedidos{"1 A QUATRO p0 s26 c2.5 t65",        "2 B NEGATIVO p0 s30 c1.2 t36 roxo",
                                 "3 C DOIS E MEIO p0 s27.5 c2.5 t68.75 roxo", "4 D TRES p0 s27 c2.5 t67.5 Autorizado",
                                 "9 I COBERTO p0 s26 c2.5 t65"};
    EXPECT_EQ(listar(false), semPedidos);
    // With the open orders: 10 on order covers I; A has 2 still to come; a
    // material without open lines stays listed with 0.
    EXPECT_EQ(listar(true), (QStringList{"1 A QUATRO p2 s24 c2.5 t60", "2 B NEGATIVO p0 s30 c1.2 t36 roxo",
                                         "3 C DOIS E MEIO p0 s27.5 c2.5 t68.75 roxo",
                                         "4 D TRES p0 s27 c2.5 t67.5 Autorizado"}));
    EXPECT_TRUE(listar(false, true).contains("8 H INATIVO p0 s29 c2.5 t72.5 roxo"));
}

TEST_P(PontoReposicaoMateriais, QuestionOnEveryOpeningUntilTheNextLogin)
{
    material(1, "A QUATRO", 10.0, 4);
    ConsultaPontoReposicaoLogin = true;
    {
        ScriptedDialogs d;
        d.answer(ui::Button::No);
        Tfrmcons_materia_prima_ponto_reposicao t;
        t.show();
        EXPECT_EQ(d.lastText(), QString::fromUtf8("Existem  1  Materiais que estão com o Estoque Mínimo Atingido.\n\n"
                                                  "Desejas Consultar a Lista Completa dos Materiais ?"));
    }
    // Opened again from the menu: asked again; "Sim" shows the list.
    EXPECT_TRUE(ConsultaPontoReposicaoLogin);
    {
        ScriptedDialogs d;
        d.answer(ui::Button::Yes);
        Tfrmcons_materia_prima_ponto_reposicao t;
        t.show();
        EXPECT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(t.linhas().size(), 1);
    }
    // A user without the switch is never asked.
    ConsultaPontoReposicaoLogin = false;
    ScriptedDialogs d;
    Tfrmcons_materia_prima_ponto_reposicao t;
    t.show();
    EXPECT_EQ(t.linhas().size(), 1);
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(PontoReposicaoMateriais, ArrowsPastEitherEndSlideTheListOverTheTable)
{
    for (int c = 1; c <= 5; ++c)
        material(c, QByteArray(1, char('A' + c - 1)).constData(), 10.0, 1);
    ScriptedDialogs d;
    Tfrmcons_materia_prima_ponto_reposicao t;
    t.show();
    const auto lista = [&t] {
        QStringList r;
        for (const LinhaReposicao& l : t.linhas())
            r << QString::number(l.cadastro);
        return r.join(' ') + " @" + QString::number(t.linhas().value(t.dbconsulta->currentIndex().row()).cadastro);
    };
    const auto tecla = [&t](Qt::Key k) { QTest::keyClick(t.dbconsulta, k); };
    // The search prompt accepts the typed character as it stands.
    const auto promptConfirmado = [](QDialog& dlg) {
        auto& p = dynamic_cast<TfrmConsulta&>(dlg);
        p.show();
        QTest::keyClick(p.edtprocura, Qt::Key_Return);
        return p.result();
    };
    t.dbconsulta->setFocus();
    // Up above the first row of the whole table: nothing before it; Down lists from the start again.
    tecla(Qt::Key_Up);
    EXPECT_EQ(lista(), " @0");
    tecla(Qt::Key_Down);
    EXPECT_EQ(lista(), "1 2 3 4 5 @1");
    // Typed code 3: from 3 onwards.
    d.onDialog(promptConfirmado);
    t.pesquisar(QLatin1Char('3'));
    EXPECT_EQ(lista(), "3 4 5 @3");
    tecla(Qt::Key_Up);
    EXPECT_EQ(lista(), "1 2 @2");
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Up); // the start of the table: stays
    EXPECT_EQ(lista(), "1 2 @1");
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Down);
    EXPECT_EQ(lista(), "2 3 4 5 @2");
    for (int i = 0; i < 4; ++i)
        tecla(Qt::Key_Down); // the end of the table: stays
    EXPECT_EQ(lista(), "2 3 4 5 @5");
    // By description the key is the description.
    d.onDialog(promptConfirmado);
    t.pesquisar(QLatin1Char('D'));
    EXPECT_TRUE(t.cbdescricao->isChecked());
    EXPECT_EQ(lista(), "4 5 @4");
    tecla(Qt::Key_Up);
    EXPECT_EQ(lista(), "1 2 3 @3");
    // Enter on a row chooses its material.
    CodigoSelecionado = 0;
    telasteste::teclaNoCampo(t.dbconsulta, Qt::Key_Return);
    EXPECT_EQ(CodigoSelecionado, 3);
    EXPECT_EQ(t.result(), QDialog::Accepted);
    EXPECT_FALSE(t.isVisible());
}

TEST_P(PontoReposicaoMateriais, EmptyListIsNotPrinted)
{
    ScriptedDialogs d;
    Tfrmcons_materia_prima_ponto_reposicao t;
    t.show();
    d.answerOk();
    t.imprimir();
    EXPECT_EQ(d.lastText(), QString::fromUtf8("Não existem dados a serem exibidas na Impressão. Verifique..."));
}

INSTANTIATE_TEST_SUITE_P(Engines, PontoReposicaoMateriais,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
