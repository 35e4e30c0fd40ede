// The budget from end to end: an expense linked to an account, a payable of
// that account booked and paid through the payables writer, the budget
// screen showing it spent, the adjustment lowering the month, and the
// printed budget.
#include "costing/orcamento_gastos.h"
#include "costing/relatorio_orcamento_gastos.h"
#include "costing/telas_costing.h"
#include "costing/umov_orcamento_gasto_fixo_mensal.h"
#include "costing/umov_orcamento_gasto_fixo_mensal_acerto_saldos.h"
#include "payables/condicao_pagamento_pagar.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tela_modal_teste.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

// Every test here starts from the same committed data: expense 1, ALUGUEL, linked to one ledger
// account, and a payable of 600 booked on that account in March 2026. The budget screens are then
// driven against it, so a spent figure of 600 comes from the payable and is not typed in by a
// test.
class TelaOrcamento : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        // The station clock is pinned to 2 April 2026, so the tests do not depend on the day they
        // run.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 4, 2), QTime(8, 0)); });
        RegistrarTelasCosting();
        concederAcesso({QStringLiteral("frmmov_orcamento_gasto_fixo_mensal"),
                        QStringLiteral("frmmov_orcamento_gasto_fixo_mensal_acerto_saldos")});
        executar("INSERT INTO GASTO_FIXO_MENSAL (EMPRESA, CADASTRO, DESCRICAO, DIA_VENCIMENTO, TIPO_GASTO_MENSAL, "
                 "TIPO_FORNECEDOR) VALUES (:E, 1, 'ALUGUEL', 10, 'Custo Fixo', 1)",
                 {{"E", EmpresaAtual}});
        // COMISSOES is a variable cost and serves the refusal check: the budget screen lists fixed
        // costs and must turn expense 2 away.
        executar("INSERT INTO GASTO_FIXO_MENSAL (EMPRESA, CADASTRO, DESCRICAO, DIA_VENCIMENTO, TIPO_GASTO_MENSAL, "
                 "TIPO_FORNECEDOR, PERCENTUAL_FATURAMENTO_MENSAL) VALUES (:E, 2, 'COMISSOES', 10, 'Custo Variável', 1, 10)",
                 {{"E", EmpresaAtual}});
        // The last column links this account to expense 1. Through that link a payable on
        // 30.10.20.00.001 counts as rent spent, so the code here must stay equal to the one given
        // to the payable below.
        executar("INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO, GASTO_FIXO_MENSAL) VALUES (:E, "
                 "'30.10.20.00.001', 'ALUGUEIS', 'Analítico', 1)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', "
                 "'Conta Corrente', 0)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'IMOBILIARIA')", {{"E", EmpresaAtual}});
        // Cash payments are pointed at payment form 1, the DINHEIRO row inserted above.
        ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, 1);
        // March's rent: 600 paid in cash, the rest in an instalment due in March too.
        DocumentoTitulosPagar doc;
        doc.tipoDocumento = QStringLiteral("DP");
        doc.fornecedor = 5;
        doc.numero = 77;
        doc.serie = QStringLiteral("1");
        doc.valorDocumento = 600;
        doc.emissao = QDate(2026, 3, 1);
        doc.nomeDocumento = QStringLiteral("ALUGUEL MARCO");
        doc.planoContas = QStringLiteral("30.10.20.00.001");
        PedidoCondicaoPagar p;
        p.contaDinheiro = 1;
        // The 600 of the document is split in two: 400 in cash from account 1 on 10 March and one
        // instalment of 200 due on 20 March. Both parts must add up to the document, and both
        // dates lie in March, where the tests expect 600 spent.
        p.valorDinheiro = 400;
        p.dataPagamento = QDate(2026, 3, 10);
        p.parcelas = GerarParcelasPagar(QDate(2026, 3, 20), 1, 200, QDate(2026, 3, 1), false);
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The account row is inserted with a balance of 0, so an opening receipt of 5000 is booked
        // before the 400 is taken out of it, in the same transaction.
        LancarContaCorrente(tr, 1, "Abertura", "", "receita", "", "01/03/2026", 5000, 0);
        GravarCondicaoPagamentoPagar(tr, doc, p);
        tr.commit();
    }
    void TearDown() override
    {
        // The clock function is set outside the fixture object, so it is taken away here; the
        // fixed date would otherwise outlive this test.
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // A month's cell opened, the text typed over what it holds, and Enter.
    static void digitarNaCelula(QTableView* g, const QModelIndex& celula, const QString& texto)
    {
        g->setFocus();
        g->setCurrentIndex(celula);
        g->edit(celula);
        // The cell's editor is created by the view and is reached as the widget holding the focus
        // after edit(). If none opened, the ASSERT leaves only this helper and the calling test
        // runs on.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // With the old text selected, the first key replaces it; typing 250 over a shown 0,00 must
        // not join the two.
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        telasteste::tecla(editor, Qt::Key_Return);
    }
    // The printed PDFs go here, and the folder is removed together with the fixture.
    QTemporaryDir pasta;
};

TEST_P(TelaOrcamento, TheProposedYearShowsWhatItSpent)
{
    // A stored budget for 2025 makes the screen propose 2026, the year after it. With no budget
    // stored the proposal is 1, as the next test shows.
    executar("INSERT INTO ORCAMENTO_GASTO_FIXO_MENSAL (EMPRESA, NUMERO) VALUES (:E, 2025)", {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_orcamento_gasto_fixo_mensal>(
        QStringLiteral("Tfrmmov_orcamento_gasto_fixo_mensal"), [&](Tfrmmov_orcamento_gasto_fixo_mensal& tela) {
            ASSERT_EQ(tela.edtnumero->text(), "2026");
            // A line typed on the year as proposed, never edited.
            auto& t = *tela.tbtemp;
            t.append();
            t.field(QStringLiteral("GASTO_FIXO_MENSAL")).setInt(1);
            t.field(QStringLiteral("MARCO_PREVISTO")).setDouble(1000);
            t.post();
            // The test sets only the expense and the planned figure; the spent figure has been
            // filled in by the time the line is posted.
            EXPECT_DOUBLE_EQ(t.field(QStringLiteral("MARCO_REALIZADO")).asDouble(), 600);
            // Month arrays count from zero, so index 2 is March.
            EXPECT_EQ(tela.edttotal_realizado[2]->text(), "600,00");
            tela.close();
        });
}

TEST_P(TelaOrcamento, PlannedAgainstSpentAdjustedAndPrinted)
{
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_orcamento_gasto_fixo_mensal>(
        QStringLiteral("Tfrmmov_orcamento_gasto_fixo_mensal"), [&](Tfrmmov_orcamento_gasto_fixo_mensal& tela) {
            EXPECT_EQ(tela.edtnumero->text(), "1"); // the company's first budget
            telasteste::digitar(tela.edtnumero, "2026");
            QTest::keyClick(tela.edtnumero, Qt::Key_Tab);
            auto& t = *tela.tbtemp;
            // A variable cost is refused while fixed costs are listed.
            t.append();
            // The answer is queued before the field is set, because the message box opens inside
            // setInt and needs its reply there.
            d.answerOk();
            t.field(QStringLiteral("GASTO_FIXO_MENSAL")).setInt(2);
            EXPECT_EQ(d.lastText(), "O Gasto Fixo Mensal 2 - COMISSOES é do Tipo Custo Variável. Verifique...");
            // The refused code is cleared but the line stays open for editing, so expense 1 can be
            // typed into the same line next.
            EXPECT_TRUE(t.field(QStringLiteral("GASTO_FIXO_MENSAL")).isNull());
            t.field(QStringLiteral("GASTO_FIXO_MENSAL")).setInt(1);
            EXPECT_EQ(t.field(QStringLiteral("DESCRICAO_GASTO_FIXO_MENSAL")).asString(), "ALUGUEL");
            t.field(QStringLiteral("MARCO_PREVISTO")).setDouble(1000);
            t.field(QStringLiteral("ABRIL_PREVISTO")).setDouble(1000);
            t.post();
            EXPECT_DOUBLE_EQ(t.field(QStringLiteral("MARCO_REALIZADO")).asDouble(), 600);
            EXPECT_DOUBLE_EQ(tela.totais().realizado[2], 600);
            // March 1000 plus April 1000 gives 2000 planned for the year.
            EXPECT_DOUBLE_EQ(tela.totais().totalPrevisto, 2000);
            EXPECT_EQ(tela.edttotal_realizado[2]->text(), "600,00");
            // The same expense on a second line is refused.
            t.append();
            d.answerOk();
            t.field(QStringLiteral("GASTO_FIXO_MENSAL")).setInt(1);
            EXPECT_TRUE(d.lastText().contains("já está no Orçamento"));
            // The refused second line is dropped before saving, which leaves one line to store.
            t.cancel();
            tela.btnGravar->click();
            EXPECT_EQ(tela.edtnumero->text(), "2027"); // cleared for the next year
            tela.close();
        });
    EXPECT_EQ(linhas("SELECT NUMERO, GASTO_FIXO_MENSAL, MARCO_PREVISTO, TOTAL_PREVISTO FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL "
                     "WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"2026|1|1000|2000"});
    // The newest log row is the one with the highest number, so this reads the entry left by the
    // save just made.
    EXPECT_EQ(ler("SELECT REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC ROWS 1",
                  {{"E", EmpresaAtual}}),
              "Ano 2026");

    telasteste::abrirModal<Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos>(
        QStringLiteral("Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos"),
        [&](Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos& tela) {
            d.answerOk();
            tela.btngravar->click();
            EXPECT_EQ(d.lastText(), "Favor informar o Ano do Orçamento.");
            ASSERT_EQ(tela.cbano->count(), 1);
            tela.cbano->setCurrentIndex(0);
            tela.cbmes->setCurrentIndex(2);
            // Two boxes follow one click: the confirmation takes Yes and the success message takes
            // OK. The confirmation is therefore the last but one in the list of boxes shown.
            d.answer(ui::Button::Yes).answerOk();
            tela.btngravar->click();
            EXPECT_EQ(d.shown()[d.shown().size() - 2].text, "Confirma o acerto dos saldos de Marco/2026 ?");
            EXPECT_EQ(d.lastText(), "Saldos atualizados com sucesso. Verifique!");
            tela.close();
        });
    // March's plan drops from 1000 to the 600 spent and the old figure is kept as the original.
    // The year falls by the same 400, from 2000 to 1600.
    EXPECT_EQ(linhas("SELECT MARCO_PREVISTO, MARCO_PREVISTO_ORIGINAL, TOTAL_PREVISTO FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL "
                     "WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"600|1000|1600"});

    // The printed budget of what is stored now.
    db::Transaction tr(banco);
    DadosRelatorioOrcamento dados;
    dados.ano = 2026;
    // The lines are read back from the database after the adjustment, so the report must print 600
    // for March and not the 1000 first planned.
    dados.linhas = orcamento::CarregarOrcamento(tr, EmpresaAtual, 2026, orcamento::TipoGasto::Fixos).linhas;
    tr.commit();
    RelatorioCustos parte1, parte2;
    MontarRelatorioOrcamento(parte1, dados, 1);
    MontarRelatorioOrcamento(parte2, dados, 2);
    const QString pdf1 = pasta.filePath(QStringLiteral("p1.pdf")), pdf2 = pasta.filePath(QStringLiteral("p2.pdf"));
    ASSERT_TRUE(parte1.relatorio.savePdf(pdf1));
    ASSERT_TRUE(parte2.relatorio.savePdf(pdf2));
    const QString texto1 = pdfteste::textoPdf(pdf1), texto2 = pdfteste::textoPdf(pdf2);
    EXPECT_TRUE(texto1.contains("Mapa do Orçamento dos Custos Fixos Mensais do Ano de 2026")) << texto1.toStdString();
    EXPECT_TRUE(texto1.contains("ALUGUEL"));
    EXPECT_TRUE(texto1.contains("600,00"));
    EXPECT_TRUE(texto1.contains("T.O.T.A.L ==>"));
    EXPECT_FALSE(texto1.contains("Agosto"));
    // August to December and the year: planned 1,600, spent 600, balance -1,000.
    EXPECT_TRUE(texto2.contains("1.600,00")) << texto2.toStdString();
    // The balance is spent minus planned, 600 - 1600, hence the minus sign.
    EXPECT_TRUE(texto2.contains("-1.000,00"));
}

// In the grid Enter goes to the next column, passing over the spent ones and
// after December to the next line; a figure being typed is taken first; on
// January's planned figure of a line without its expense the line is dropped
// and the focus goes to "Gravar".
// Another station changes the year's budget this station has on its screen:
// this station's save of another month is refused naming the year, the other
// station's change stays and the stored budget comes back to the screen.
TEST_P(TelaOrcamento, ABudgetChangedByAnotherStationIsNotWrittenOver)
{
    {
        LinhaOrcamento aluguel;
        aluguel.gasto = 1;
        aluguel.previsto[2] = 1000;
        db::Transaction tr(banco, db::readCommittedNoWait());
        // GravarOrcamento returns its refusal as text, so an empty string means the budget was
        // accepted.
        ASSERT_EQ(GravarOrcamento(tr, EmpresaAtual, 2026, TipoGasto::Fixos, {aluguel}, std::nullopt, QDate(2026, 4, 2)),
                  QString());
        tr.commit();
    }
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_orcamento_gasto_fixo_mensal>(
        QStringLiteral("Tfrmmov_orcamento_gasto_fixo_mensal"), [&](Tfrmmov_orcamento_gasto_fixo_mensal& tela) {
            telasteste::digitar(tela.edtnumero, "2026");
            QTest::keyClick(tela.edtnumero, Qt::Key_Tab);
            QTableView* g = tela.dborcamento;
            ASSERT_EQ(g->model()->rowCount(), 1);
            // This change must come after the Tab that loaded the year: the screen still holds
            // April as 0 while the database now has 800.
            executar("UPDATE IT_ORCAMENTO_GASTO_FIXO_MENSAL SET ABRIL_PREVISTO = 800 WHERE EMPRESA = :E AND NUMERO = 2026",
                     {{"E", EmpresaAtual}});
            // Column 4 is February's planned figure. The other station touched April, so the
            // refusal shows that a change to a different month is enough to stop the save.
            digitarNaCelula(g, g->model()->index(0, 4), QStringLiteral("250"));
            d.answerOk();
            telasteste::clicar(tela.btnGravar);
            EXPECT_EQ(d.lastText(), "O Orçamento do Ano de 2026 foi alterado por outro usuário. Verifique...");
            EXPECT_EQ(tela.edtnumero->text(), "2026");
            EXPECT_DOUBLE_EQ(tela.tbtemp->field(QStringLiteral("ABRIL_PREVISTO")).asDouble(), 800);
            tela.close();
        });
    // February stays 0, so nothing of the refused save was stored, and April keeps the other
    // station's 800.
    EXPECT_EQ(linhas("SELECT FEVEREIRO_PREVISTO, MARCO_PREVISTO, ABRIL_PREVISTO FROM IT_ORCAMENTO_GASTO_FIXO_MENSAL "
                     "WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"0|1000|800"});
}

TEST_P(TelaOrcamento, EnterInTheGridGoesColumnByColumnOrToGravar)
{
    ScriptedDialogs d;
    telasteste::abrirModal<Tfrmmov_orcamento_gasto_fixo_mensal>(
        QStringLiteral("Tfrmmov_orcamento_gasto_fixo_mensal"), [&](Tfrmmov_orcamento_gasto_fixo_mensal& tela) {
            auto& t = *tela.tbtemp;
            t.append();
            t.field(QStringLiteral("GASTO_FIXO_MENSAL")).setInt(1);
            t.post();
            QTableView* g = tela.dborcamento;
            const auto celula = [g] { return QPoint(g->currentIndex().row(), g->currentIndex().column()); };
            const struct {
                // A point holds the row in x and the column in y. Planned months sit in the even
                // columns, month m at 2m: 22 is November and 24 December. The last case leaves row
                // 0 from December and lands on row 1, which that Enter creates, so it has to stay
                // last.
                QPoint de, para;
            } casos[] = {{{0, 0}, {0, 2}}, {{0, 2}, {0, 4}}, {{0, 22}, {0, 24}}, {{0, 24}, {1, 0}}};
            for (const auto& c : casos) {
                g->setCurrentIndex(g->model()->index(c.de.x(), c.de.y()));
                telasteste::teclaNoCampo(g, Qt::Key_Return);
                // The move is waited for, up to two seconds, since the current cell may change
                // only after further events are processed.
                EXPECT_TRUE(QTest::qWaitFor([&] { return celula() == c.para; }, 2000))
                    << "from " << c.de.x() << "," << c.de.y() << " at " << celula().x() << "," << celula().y();
                EXPECT_EQ(QApplication::focusWidget(), g);
            }
            EXPECT_EQ(g->model()->rowCount(), 2); // a new line after the last

            // Row 1 is the new line, still without an expense, and column 2 is January's planned
            // figure. Enter there removes the row, which brings the count back to 1.
            g->setCurrentIndex(g->model()->index(1, 2));
            telasteste::teclaNoCampo(g, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), tela.btnGravar);
            EXPECT_EQ(g->model()->rowCount(), 1);

            // Enter is pressed here inside an open editor: the 250 must reach February's field and
            // the cursor still move on to column 6, March.
            digitarNaCelula(g, g->model()->index(0, 4), QStringLiteral("250"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return celula() == QPoint(0, 6); }, 2000))
                << celula().x() << "," << celula().y();
            EXPECT_DOUBLE_EQ(t.field(QStringLiteral("FEVEREIRO_PREVISTO")).asDouble(), 250);
            tela.close();
        });
}

} // namespace

// Value-parameterised tests run only once instantiated, so this line is what makes the tests above
// run.
KELMARIS_ON_BOTH_ENGINES(TelaOrcamento);
