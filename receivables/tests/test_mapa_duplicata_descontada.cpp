// The discounted-bill maps read from a real database: simple and compound
// interest per title and per order, pending orders, and no division by 0.
#include "receivables/mapa_duplicata_descontada.h"
#include "receivables/urel_mapa_duplicata_descontada_por_lote.h"
#include "platform/db/transaction.h"
#include "platform/report/document.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

// Fixture with one customer, a compound-interest institution (7) and a simple-interest one (8), so
// the same data exercises both formulas.
class MapaDuplicataDescontadaBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the inserts below need the module and its database.
        TesteComModulo::SetUp();
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'CLIENTE MAPA')", {{"E", EmpresaAtual}});
        // The formula belongs to the institution, while the monthly rate, 2 throughout, is stored
        // on each title and order.
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, FORMULA_CALCULO_INSTITUICAO) VALUES (:E, 7, "
                 "'FACTORING', 'Juros Compostos')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, FORMULA_CALCULO_INSTITUICAO) VALUES (:E, 8, "
                 "'BANCO', 'Juros Simples')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_DESCONTAR_TITULO_BANCO) "
                 "VALUES (:E, 1, 'DESCONTA', '2')",
                 {{"E", EmpresaAtual}});
    }
    // Order 10 has two titles at the compound institution and order 20 has one at the simple one.
    // Title 30 is worth 0, to exercise the percentage, and has no order. Order 40 is pending and
    // has no titles.
    void dadosMapa()
    {
        titulo(10, 1, 500, 30, 7);
        titulo(10, 2, 500, 60, 7);
        titulo(20, 1, 1000, 30, 8);
        titulo(30, 1, 0, 30, 8);
        pedido(10, 1000, "2", 7);
        pedido(20, 1000, "2", 8);
        pedido(40, 300, "1", 0);
    }
    // The texts of the printed map's pages, as the report screen lays them out.
    static QStringList textosImpressos(TRelatorioBase& tela, QPageLayout::Orientation* orientacao = nullptr)
    {
        EXPECT_TRUE(tela.PrepararRelatorio());
        const auto documento = tela.layoutRelatorio(QStringLiteral("qr_windows"))->relatorio.generate();
        // The orientation is optional; callers that don't check it pass nothing.
        if (orientacao)
            *orientacao = documento->orientation;
        QStringList textos;
        for (const auto& pagina : documento->pages)
            for (const auto& item : pagina.items)
                textos << item.text;
        return textos;
    }
    // A title is tied to its order by the number. The balance equals the value and the due date is
    // counted from 1 March 2024, so the days argument is the term on which interest is charged.
    void titulo(int pedido, int seq, double valor, int dias, int instituicao)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, INSTITUICAO_FINANCEIRA, TAXA_JUROS_MENSAL_INSTITUICAO) VALUES (:E, 'PV', 1, :N, 1, :S, "
                 "'2024-03-01', :V, :VALOR, :VALOR, :I, 2)",
                 {{"E", EmpresaAtual}, {"N", pedido}, {"S", seq}, {"V", QDate(2024, 3, 1).addDays(dias)},
                  {"VALOR", valor}, {"I", instituicao}});
    }
    // All orders go into lot 5 with terms of 30, 60 and 0 days. The zero term is not an
    // instalment, so each order counts 2. An order is discounted when descontada is "2" and
    // pending when it is "1".
    void pedido(int numero, double total, const char* descontada, int instituicao)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, TOTAL, INSTRUCAO_COBRANCA, NUMERO_LOTE_FABRICACAO, "
                 "DUPLICATA_DESCONTADA, INSTITUICAO_FINANCEIRA, TAXA_JUROS_MENSAL_INSTITUICAO, DIAS_01, DIAS_02, "
                 "DIAS_03) VALUES (:E, :N, 1, :T, 1, 5, :D, :I, 2, 30, 60, 0)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"T", total}, {"D", QString::fromLatin1(descontada)},
                  {"I", instituicao}});
    }
};

// Checks the same discounts twice, per title over a period and per order over a lot. The two maps
// must agree on the interest total and on the percentage.
TEST_P(MapaDuplicataDescontadaBanco, TitlesAndLotCarryTheInstitutionsInterest)
{
    dadosMapa();

    db::Transaction tr(modulo->Interbase);
    // The period is a single day and both ends are included. It selects by issue date: the
    // earliest title falls due on 31 March and would be missed if due dates were used.
    const MapaDuplicataDescontada m = GerarMapaDuplicataDescontada(tr, QDate(2024, 3, 1), QDate(2024, 3, 1));
    ASSERT_EQ(m.linhas.size(), 4);
    // The two titles of order 10 carry equal interest although they are due at 30 and 60 days.
    // Together they give the 30.10 that the lot map shows for the whole order.
    EXPECT_DOUBLE_EQ(m.linhas[0].valorJuros, 15.05);
    EXPECT_DOUBLE_EQ(m.linhas[1].valorJuros, 15.05);
    EXPECT_EQ(m.linhas[2].dias, 30);
    // Simple interest: 1000 * 2% for 30 days is 20.00, which leaves a balance of 980.00 and a
    // discount of 2.00%.
    EXPECT_DOUBLE_EQ(m.linhas[2].valorJuros, 20.00);
    EXPECT_DOUBLE_EQ(m.linhas[2].saldo, 980.00);
    EXPECT_DOUBLE_EQ(m.linhas[2].percentualDescontado, 2.00);
    EXPECT_DOUBLE_EQ(m.linhas[3].percentualDescontado, 0.0); // a title of 0
    // 15.05 + 15.05 + 20.00 + 0 = 50.10, and 2000 - 50.10 = 1949.90. The percentage is 50.10 /
    // 2000 = 2.505%, rounded up to 2.51.
    EXPECT_DOUBLE_EQ(m.totalJuros, 50.10);
    EXPECT_DOUBLE_EQ(m.totalSaldo, 1949.90);
    EXPECT_DOUBLE_EQ(m.percentual, 2.51);

    // One row per order here, not per title. Title 30 has no order and therefore doesn't appear.
    const MapaDuplicataDescontadaLote l = GerarMapaDuplicataDescontadaLote(tr, 5);
    ASSERT_EQ(l.linhas.size(), 3);
    EXPECT_DOUBLE_EQ(l.linhas[0].valorJuros, 30.10);
    EXPECT_EQ(l.linhas[0].parcelas, 2);
    EXPECT_DOUBLE_EQ(l.linhas[1].valorJuros, 20.00);
    EXPECT_FALSE(l.linhas[2].descontado);
    // Order 40 has no titles, so its 2 instalments can only come from the terms on the order.
    EXPECT_EQ(l.linhas[2].parcelas, 2);
    // Pending orders have a total of their own and stay out of the discounted one. The percentage
    // is taken over 2000; over 2300 it would be 2.18.
    EXPECT_DOUBLE_EQ(l.totalPendente, 300);
    EXPECT_DOUBLE_EQ(l.totalDescontado, 2000);
    EXPECT_DOUBLE_EQ(l.totalJuros, 50.10);
    EXPECT_DOUBLE_EQ(l.percentual, 2.51);
    // A lot without orders gives an empty map and raises no error.
    EXPECT_TRUE(GerarMapaDuplicataDescontadaLote(tr, 6).linhas.isEmpty());
    tr.commit();
}

// Takes the screen through its states in order: nothing built, built and printed, an empty period,
// and an invalid date.
TEST_P(MapaDuplicataDescontadaBanco, TitleScreenShowsTotalsAndPrintsTheLandscapeMap)
{
    dadosMapa();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_duplicata_descontada tela;
    // Nothing built yet: no history to open, nothing to print.
    d.answerOk().answerOk();
    // Two answers were queued above, one for this message and one for the refusal to print. A
    // message box is modal, so its answer has to be waiting before the call that opens it.
    tela.abrirHistoricoPedido();
    EXPECT_EQ(d.lastText(), QStringLiteral("Não Existem Pedidos a serem exibidos. Verifique..."));
    tela.periodo.inicial->edit->setText(QStringLiteral("01/03/2024"));
    tela.periodo.final->edit->setText(QStringLiteral("01/03/2024"));
    // The dates are already filled in, yet printing is refused: it needs a map that has been
    // generated, not just a valid period.
    tela.btnImprimir->click();
    EXPECT_EQ(d.lastText(), QStringLiteral("Não existem registros a imprimir. Verifique..."));

    tela.btngerar->click();
    ASSERT_EQ(tela.dbgrid->rowCount(), 4);
    EXPECT_EQ(tela.dbgrid->item(2, 9)->text(), QStringLiteral("20,00"));
    EXPECT_EQ(tela.dbgrid->item(2, 11)->text(), QStringLiteral("980,00"));
    EXPECT_EQ(tela.edttotal_duplicata->text(), QStringLiteral("2.000,00"));
    EXPECT_EQ(tela.edttotal_juros->text(), QStringLiteral("50,10"));
    EXPECT_EQ(tela.edtpercentual->text(), QStringLiteral("2,51"));

    // Starts as Portrait so that Landscape can only have come from the generated document.
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    const QStringList textos = textosImpressos(tela, &orientacao);
    EXPECT_EQ(orientacao, QPageLayout::Landscape);
    // Each entry must equal a whole printed text, so the trailing spaces in the labels count.
    for (const char* t : {"Mapa da Emissão das Duplicatas Descontadas de 01/03/2024 à 01/03/2024", "% Juros",
                          "Razão Social / Nome do Cliente", "CLIENTE MAPA", "FACTORING", "15,05", "980,00",
                          "Total das Duplicatas ==> ", "2.000,00", "Total do Saldo ==> ", "1.949,90", "2,51 % "})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;

    // An empty period: no rows, the percentage emptied.
    tela.periodo.inicial->edit->setText(QStringLiteral("01/01/2020"));
    tela.periodo.final->edit->setText(QStringLiteral("31/01/2020"));
    tela.btngerar->click();
    // Generating again replaces the earlier rows. With nothing to divide by, the percentage is
    // left blank and not shown as "0,00".
    EXPECT_EQ(tela.dbgrid->rowCount(), 0);
    EXPECT_TRUE(tela.edtpercentual->text().isEmpty());
    // A date that is not one stops "&Gerar".
    tela.periodo.inicial->edit->clear();
    // The answer is queued first, since the click blocks on the message until it is closed.
    d.answerOk();
    tela.btngerar->click();
    EXPECT_EQ(d.lastText(), QStringLiteral("Data Inicial não Informada ou Inválido. Verifique..."));
}

// Same data through the lot screen, where colour tells discounted orders from pending ones.
TEST_P(MapaDuplicataDescontadaBanco, LotScreenDrawsDiscountedOrdersInRedAndPrintsItsTotals)
{
    dadosMapa();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_duplicata_descontada_por_lote tela;
    // No lot has been typed yet, so the first click must end in a message and needs an answer
    // ready.
    d.answerOk();
    tela.btngerar->click();
    EXPECT_EQ(d.lastText(), QStringLiteral("Nº do Lote de Fabricação não Informado ou Inválido. Verifique..."));

    tela.edtlote->setText(QStringLiteral("5"));
    tela.btngerar->click();
    ASSERT_EQ(tela.dbgrid->rowCount(), 3);
    // Rows follow the order number: row 0 is order 10, discounted, and row 2 is order 40, pending.
    EXPECT_EQ(tela.dbgrid->item(0, 0)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(tela.dbgrid->item(2, 0)->foreground().color(), QColor(Qt::black));
    EXPECT_TRUE(tela.dbgrid->item(2, 10)->text().isEmpty()); // a pending order has no balance
    EXPECT_EQ(tela.edttotal_pendente->text(), QStringLiteral("300,00"));
    EXPECT_EQ(tela.edttotal_descontado->text(), QStringLiteral("2.000,00"));
    EXPECT_EQ(tela.edtpercentual->text(), QStringLiteral("2,51"));

    const QStringList textos = textosImpressos(tela);
    // The heading has two spaces before the lot number, and the comparison is exact, so both are
    // needed here.
    for (const char* t : {"Mapa das Duplicatas Descontadas do Lote Nº  5", "Parcelas", "30,10", "Total Pendente ==> ",
                          "300,00", "Valor Descontado ==> ", "50,10", "% Descontado ==> ", "2,51"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
}

// This suite runs on the embedded engine alone, unlike the other two test suites that use a
// database and run on both.
INSTANTIATE_TEST_SUITE_P(Embutido, MapaDuplicataDescontadaBanco, ::testing::Values(::testsupport::Engine::Embedded),
                         ::testsupport::engineName);
