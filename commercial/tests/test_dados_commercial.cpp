/*
 * Exercises the sales module against a real database: bulk price changes, copies of price lists,
 * tax substitution of list items, and the sales position with its drill-downs. Most tests store
 * rows through the fixture helpers, call the function under test and read the tables back. Two
 * others drive the price change form by typing, keys and clicks, with the dialog answers queued
 * before the action that asks for them. PosicaoVendaBanco extends the common fixture with a
 * December 2026 of invoices, internal controls and titles, and the figures its tests expect are
 * sums over those rows.
 */
#include "commercial/alteracao_preco_venda.h"
#include "tests/support/numero_tomado.h"
#include "commercial/lista_tabela_preco.h"
#include "commercial/posicao_venda.h"
#include "commercial/umov_alteracao_preco_venda_produto.h"
#include "frames/relatorio_base.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <stdexcept>

namespace {

class DadosCommercial : public TesteComModulo {
protected:
    // The text must carry %1 where the company number goes, since QString::arg replaces that
    // marker; other values are written directly in the SQL.
    void sql(const QString& texto) { executar(texto.arg(EmpresaAtual)); }
    // Returns a transaction already started. The caller owns it and must commit it when later
    // reads through ler or linhas, which are not given it, have to see its writes.
    std::unique_ptr<db::Transaction> transacao()
    {
        auto tr = std::make_unique<db::Transaction>(dm->Interbase);
        tr->start();
        return tr;
    }
    // Five products of group 1, subgroup 1: prices 10.00 to 50.00, cost 7.50, interval 8.
    void produtosGrupo()
    {
        // Two products break the pattern: 2 has interval 0 and 4 is inactive ('2'). The band 1 to
        // 2 and the profit 9 fit no price here, so a test can tell recalculated columns from
        // untouched ones.
        for (int i = 1; i <= 5; ++i)
            executar(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, GRUPO, SUBGRUPO, PRECO_VENDA, "
                                    "PRECO_CUSTO, INTERVALO, PRECO_MINIMO, PRECO_MAXIMO, LUCRO, INATIVO) VALUES "
                                    "(%1, %2, 'PECA %2', 'PC', 1, 1, %3, 7.5, %4, 1, 2, 9, '%5')")
                         .arg(EmpresaAtual)
                         .arg(i)
                         .arg(i * 10)
                         .arg(i == 2 ? 0 : 8)
                         .arg(i == 4 ? 2 : 1));
        // Another subgroup is never listed.
        sql(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, GRUPO, SUBGRUPO, PRECO_VENDA) "
                           "VALUES (%1, 9, 'OUTRA', 1, 2, 99)"));
    }
    // The column name goes into the SQL text because a name cannot be bound as a parameter;
    // company and product are bound. A NULL column reads as 0.
    double precoDe(int produto, const char* coluna = "PRECO_VENDA")
    {
        return ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P").arg(QLatin1String(coluna)),
                   {{QStringLiteral("E"), EmpresaAtual}, {QStringLiteral("P"), produto}})
            .toDouble();
    }
};

// Runs three saves over one listing: one that fails midway, one that meets a price changed
// elsewhere, and one with a negative price. The listing is kept in memory between them, so its
// rows still hold the prices read at the start, and that is what the second save compares with the
// table.
TEST_P(DadosCommercial, BulkPriceChangeIsOneTransactionAndSkipsPricesChangedMeanwhile)
{
    produtosGrupo();
    QList<LinhaAlteracaoPreco> linhas;
    {
        // The inner block ends the reading transaction before the saves, which are given the
        // database and not this transaction.
        auto tr = transacao();
        linhas = ListarProdutosAlteracaoPreco(*tr, EmpresaAtual, 1, 1, 12.5);
    }
    ASSERT_EQ(linhas.size(), 5); // the inactive one too, none of the other subgroup
    // 12.5 % on 10.00 gives 11.25.
    EXPECT_DOUBLE_EQ(linhas[0].novoPreco, 11.25);

    // A failure at the third product leaves every product as it was.
    EXPECT_THROW(GravarAlteracaoPrecoVenda(dm->Interbase, EmpresaAtual, linhas, QDate(2026, 12, 14), false,
                                           [](int i) {
                                               // The index counts from zero, so 2 is the third row.
                                               // Products 1 and 2 come before it, and the loop
                                               // below proves that their changes were undone as
                                               // well.
                                               if (i == 2)
                                                   throw std::runtime_error("falha");
                                           }),
                 std::runtime_error);
    for (int i = 1; i <= 5; ++i)
        EXPECT_DOUBLE_EQ(precoDe(i), i * 10) << i;

    // Another station changes product 3 after the listing: it is left alone.
    sql(QStringLiteral("UPDATE PRODUTO SET PRECO_VENDA = 31 WHERE EMPRESA = %1 AND CADASTRO = 3"));
    // Makes product 5 a row whose new price equals its current one, which must count neither as
    // changed nor as skipped.
    linhas[4].novoPreco = linhas[4].precoAtual; // unchanged row: nothing written
    const ResultadoAlteracaoPreco r =
        GravarAlteracaoPrecoVenda(dm->Interbase, EmpresaAtual, linhas, QDate(2026, 12, 14), true);
    // Of five rows, product 3 is skipped because the table holds 31 while the listing read 30, and
    // product 5 has no change. That leaves products 1, 2 and 4.
    EXPECT_EQ(r.alterados, 3);
    EXPECT_EQ(r.ignorados, QStringList{QStringLiteral("PECA 3 ( 3 )")});
    EXPECT_DOUBLE_EQ(precoDe(1), 11.25);
    // Profit is the new price over the cost: 11.25 / 7.50 = 1.5, which PERCENTUAL_LUCRO below
    // states as 50 %.
    EXPECT_DOUBLE_EQ(precoDe(1, "LUCRO"), 1.5);
    // Interval 8 puts the band 8 % to each side of the new price: 11.25 x 0.92 = 10.35 and 11.25 x
    // 1.08 = 12.15.
    EXPECT_DOUBLE_EQ(precoDe(1, "PRECO_MINIMO"), 10.35);
    EXPECT_DOUBLE_EQ(precoDe(1, "PRECO_MAXIMO"), 12.15);
    EXPECT_DOUBLE_EQ(precoDe(1, "PERCENTUAL_LUCRO"), 50);
    // Without an interval the band stays.
    EXPECT_DOUBLE_EQ(precoDe(2), 22.5);
    EXPECT_DOUBLE_EQ(precoDe(2, "PRECO_MINIMO"), 1);
    EXPECT_DOUBLE_EQ(precoDe(2, "PRECO_MAXIMO"), 2);
    EXPECT_DOUBLE_EQ(precoDe(3), 31);
    EXPECT_DOUBLE_EQ(precoDe(4), 45); // inactive: changed too
    EXPECT_DOUBLE_EQ(precoDe(5), 50);
    // The date is the one passed to the save, not today's. The cast drops any time of day before
    // the comparison as text.
    EXPECT_EQ(ler(QStringLiteral("SELECT CAST(DATA_ALTERACAO_PRECO_VENDA AS DATE) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 1"),
                  {{QStringLiteral("E"), EmpresaAtual}}),
              QStringLiteral("14/12/2026"));
    // One history row per product changed.
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E AND STATUS = 'Alteração'"),
                  {{QStringLiteral("E"), EmpresaAtual}}),
              QStringLiteral("3"));

    // A negative price is refused before anything is written.
    linhas[0].novoPreco = -1;
    // Set to the price now stored, so the row would pass the changed-meanwhile comparison and the
    // negative price is the one reason left to refuse it.
    linhas[0].precoAtual = 11.25;
    EXPECT_THROW(GravarAlteracaoPrecoVenda(dm->Interbase, EmpresaAtual, linhas, QDate(2026, 12, 14), false),
                 std::invalid_argument);
    EXPECT_DOUBLE_EQ(precoDe(1), 11.25);
}

// A subgroup typed that the group lacks is refused where it was typed,
// naming the field with F3's hint, the typing kept (emptied, the change would
// reach the whole group), and again by "Filtrar"; one of the group shows its
// name.
TEST_P(DadosCommercial, BulkPriceChangeRefusesASubgroupTheGroupLacks)
{
    sql(QStringLiteral("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'PECAS')"));
    sql(QStringLiteral("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (%1, 1, 1, 'FINAS')"));
    testsupport::ScriptedDialogs d;
    Tfrmmov_alteracao_preco_venda_produto t;
    telasteste::mostrar(t);
    telasteste::digitarESair(t.grupo->edit, QStringLiteral("1"), telasteste::Saida::Tab);
    EXPECT_EQ(t.grupo->nome->text(), QStringLiteral("PECAS"));
    // The answer is queued before the field is left, because the refusal appears while the Tab is
    // being handled.
    d.answerOk();
    telasteste::digitarESair(t.edtsubgrupo, QStringLiteral("99"), telasteste::Saida::Tab);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(),
              QString::fromUtf8("O código 99 não está cadastrado em SubGrupo. Verifique...\r\nF3 - Abre tela de cadastro"));
    // Focus back in the field and the text kept go together: the user corrects the code in place
    // and no empty subgroup can slip through.
    EXPECT_EQ(QApplication::focusWidget(), t.edtsubgrupo);
    EXPECT_EQ(t.edtsubgrupo->text(), QStringLiteral("99"));
    EXPECT_EQ(t.edtdescricao_subgrupo->text(), QString());
    // "Filtrar", the focus still in the field as the refusal left it, meets
    // the same refusal and lists nothing.
    const QString recusa = d.lastText();
    d.answerOk();
    telasteste::clicar(t.btnfiltrar);
    // Lets pending events run, so that a late focus change or a second message would show up in
    // the checks below.
    QApplication::processEvents();
    // Exactly one more message: leaving the field and the button's own check must not both report
    // the same code.
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.lastText(), recusa);
    EXPECT_EQ(QApplication::focusWidget(), t.edtsubgrupo);
    EXPECT_EQ(t.tbtemp->recordCount(), 0);
    telasteste::digitarESair(t.edtsubgrupo, QStringLiteral("1"), telasteste::Saida::Tab);
    EXPECT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(t.edtdescricao_subgrupo->text(), QStringLiteral("FINAS"));
}

// The list of the bulk change by keyboard: Enter through the two typed
// columns and on to "&Gravar", Up back to the header's percentage, Delete
// taking a product out of the change after the question.
TEST_P(DadosCommercial, BulkPriceChangeListByTheKeys)
{
    produtosGrupo();
    sql(QStringLiteral("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'PECAS')"));
    sql(QStringLiteral("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (%1, 1, 1, 'FINAS')"));
    testsupport::ScriptedDialogs d;
    Tfrmmov_alteracao_preco_venda_produto t;
    telasteste::mostrar(t);
    t.grupo->buscar(1);
    t.edtsubgrupo->setText(QStringLiteral("1"));
    // The exit handler and the filter are called directly, since this test is about the grid; the
    // typing of the subgroup is covered by the test before.
    t.edtsubgrupoExit();
    t.edtpercentual_reajuste->setText(QStringLiteral("10"));
    t.btnfiltrarClick();
    ASSERT_EQ(t.tbtemp->recordCount(), 5);
    QTableView* g = t.RxDBGrid1;
    // Reads the current cell afresh at each call, so the same lambda serves after every key.
    const auto celula = [g] { return std::pair{g->currentIndex().row(), g->currentIndex().column()}; };
    EXPECT_EQ(celula(), (std::pair{0, 4}));
    // A click on a column only read passes on to "% Reajuste".
    g->setCurrentIndex(g->model()->index(1, 1));
    // The move to column 4 may be deferred to the event loop, so events are processed before the
    // cell is read.
    QApplication::processEvents();
    EXPECT_EQ(celula(), (std::pair{1, 4}));
    // Enter goes from the percentage to the new price of the same row, then to the percentage of
    // the next row: (1,4), (1,5), (2,4).
    telasteste::tecla(g, Qt::Key_Return);
    EXPECT_EQ(celula(), (std::pair{1, 5}));
    telasteste::tecla(g, Qt::Key_Return);
    EXPECT_EQ(celula(), (std::pair{2, 4}));
    g->setCurrentIndex(g->model()->index(0, 4));
    // From the first row there is no row above, so Up leaves the grid for the percentage in the
    // header.
    telasteste::tecla(g, Qt::Key_Up);
    EXPECT_EQ(t.focusWidget(), t.edtpercentual_reajuste);

    // Delete: "Não" keeps the row, "Sim" takes it out of the list only.
    g->setFocus();
    // Row 1 holds product 2, as the rows follow the product codes; the later checks rely on this.
    g->setCurrentIndex(g->model()->index(1, 4));
    d.answer(ui::Button::No);
    telasteste::tecla(g, Qt::Key_Delete);
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão do Item do Produto ?"));
    EXPECT_EQ(t.tbtemp->recordCount(), 5);
    d.answer(ui::Button::Yes);
    telasteste::tecla(g, Qt::Key_Delete);
    ASSERT_EQ(t.tbtemp->recordCount(), 4);
    QStringList produtos;
    for (const LinhaAlteracaoPreco& l : t.linhasListadas())
        produtos << QString::number(l.produto);
    // Checks the list that the save works from, not just the number of rows in the grid.
    EXPECT_FALSE(produtos.contains(QStringLiteral("2"))) << produtos.join(',').toStdString();
    EXPECT_EQ(g, t.focusWidget());

    // Enter on the last row's new price goes to "&Gravar"; the save leaves the removed product as it was.
    g->setCurrentIndex(g->model()->index(3, 5));
    telasteste::tecla(g, Qt::Key_Return);
    EXPECT_EQ(t.focusWidget(), t.btnGravar);
    t.btnGravarClick();
    // Product 2 would be 22.00 had it stayed in the list. Product 3, still listed, goes from 30 to
    // 33, which shows that the save did run.
    EXPECT_DOUBLE_EQ(precoDe(2), 20);
    EXPECT_DOUBLE_EQ(precoDe(3), 33);
}

// Copies active list 4 while an inactive list 2 also exists. List 2 is stored after list 4, so the
// expected number 5 shows that the next number follows the highest one and not the latest row.
TEST_P(DadosCommercial, CopiedListHasTheNextNumberTheSameItemsAndIsTheActiveOne)
{
    sql(QStringLiteral("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, NUMERO_LISTA, DESCRICAO_LISTA, "
                       "DATA_INICIO_VIGENCIA, INATIVO, ESTADO, VALOR_EMBALAGEM, OBSERVACAO_14) "
                       "VALUES (%1, 4, 'L-4', 'LISTA QUATRO', '2026-01-01', '1', 'SP', 2.5, 'ULTIMA')"));
    sql(QStringLiteral("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, NUMERO_LISTA, DESCRICAO_LISTA, INATIVO) "
                       "VALUES (%1, 2, 'L-2', 'LISTA DOIS', '2')"));
    // The sequence has a gap on purpose: the copy must keep 1, 2, 5 and not renumber the items.
    for (int seq : {1, 2, 5})
        executar(QStringLiteral("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, SEQ, PRODUTO, PRECO_VENDA, VALOR_TOTAL_GERAL) "
                                "VALUES (:E, 4, :S, :P, :V, :T)"),
                 {{QStringLiteral("E"), EmpresaAtual}, {QStringLiteral("S"), seq}, {QStringLiteral("P"), seq * 10},
                  {QStringLiteral("V"), seq * 1.5}, {QStringLiteral("T"), seq * 2.0}});
    auto tr = transacao();
    // A list that does not exist returns 0 and uses up no number, as the copy after it still gets
    // 5.
    EXPECT_EQ(CopiarListaTabelaPreco(*tr, EmpresaAtual, 99), 0);
    const int novo = CopiarListaTabelaPreco(*tr, EmpresaAtual, 4);
    tr->commit();
    EXPECT_EQ(novo, 5);
    const QVariantMap e{{QStringLiteral("E"), EmpresaAtual}};
    // The ordered subselect feeds LIST the items by SEQ, and the casts fix two decimals, so the
    // text can be compared whole: item 5 gives 5:50:7.50:10.00.
    EXPECT_EQ(ler(QStringLiteral("SELECT LIST(SEQ || ':' || PRODUTO || ':' || CAST(PRECO_VENDA AS NUMERIC(9, 2)) || ':' || CAST(VALOR_TOTAL_GERAL AS NUMERIC(9, 2)), ' ') "
                                 "FROM (SELECT * FROM IT_LISTA_TABELA_PRECO WHERE EMPRESA = :E AND NUMERO = 5 ORDER BY SEQ)"),
                  e),
              QStringLiteral("1:10:1.50:2.00 2:20:3.00:4.00 5:50:7.50:10.00"));
    // The columns checked reach from the status to OBSERVACAO_14, so a column left out of the copy
    // along the way is more likely to be noticed.
    EXPECT_EQ(ler(QStringLiteral("SELECT INATIVO || NUMERO_LISTA || ESTADO || CAST(VALOR_EMBALAGEM AS NUMERIC(9, 2)) || OBSERVACAO_14 "
                                 "FROM LISTA_TABELA_PRECO WHERE EMPRESA = :E AND NUMERO = 5"),
                  e),
              QStringLiteral("1L-4SP2.50ULTIMA"));
    // The source takes '2', the value list 2 was stored with, while the copy above has '1'.
    // Copying therefore changes the source's status, but its three items stay.
    EXPECT_EQ(ler(QStringLiteral("SELECT INATIVO FROM LISTA_TABELA_PRECO WHERE EMPRESA = :E AND NUMERO = 4"), e),
              QStringLiteral("2"));
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM IT_LISTA_TABELA_PRECO WHERE EMPRESA = :E AND NUMERO = 4"), e),
              QStringLiteral("3"));
}

// Another station stores the list number the copy is about to write under:
// the copy, with its items, goes under the next one, and that station's list
// keeps no item of it.
TEST_P(DadosCommercial, ListCopyPassesOverTheNumberAnotherStationTakes)
{
    sql(QStringLiteral("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, NUMERO_LISTA) VALUES (%1, 4, 'L-4')"));
    sql(QStringLiteral("INSERT INTO IT_LISTA_TABELA_PRECO (EMPRESA, NUMERO, SEQ, PRODUTO) VALUES (%1, 4, 1, 10)"));
    // Must exist before the copy starts. The callback receives the number about to be used and
    // stores a foreign list under it, so that number is already occupied when the copy writes its
    // own.
    NumeroTomadoPorOutraEstacao outra([this](int numero) {
        executar(QStringLiteral("INSERT INTO LISTA_TABELA_PRECO (EMPRESA, NUMERO, NUMERO_LISTA) VALUES (:E, :N, 'OUTRA')"),
                 {{QStringLiteral("E"), EmpresaAtual}, {QStringLiteral("N"), numero}});
    });
    auto tr = transacao();
    // The first choice is 5, the highest number plus one; with 5 taken the copy moves on to 6.
    EXPECT_EQ(CopiarListaTabelaPreco(*tr, EmpresaAtual, 4), 6);
    tr->commit();
    // One number taken means the copy was disturbed once and succeeded at its second attempt.
    EXPECT_EQ(outra.tomados(), QList<int>{5});
    const QVariantMap e{{QStringLiteral("E"), EmpresaAtual}};
    // The third column counts the items of each list. The 0 beside list 5 shows that no item of
    // the copy was left under the other station's number.
    EXPECT_EQ(linhas(QStringLiteral("SELECT L.NUMERO, L.NUMERO_LISTA, (SELECT COUNT(*) FROM IT_LISTA_TABELA_PRECO I "
                                    "WHERE I.EMPRESA = L.EMPRESA AND I.NUMERO = L.NUMERO) FROM LISTA_TABELA_PRECO L "
                                    "WHERE L.EMPRESA = :E ORDER BY L.NUMERO"),
                     e),
              (QStringList{QStringLiteral("4|L-4|1"), QStringLiteral("5|OUTRA|0"), QStringLiteral("6|L-4|1")}));
}

TEST_P(DadosCommercial, ItemTaxDataComesFromTheProductsNcmAndTheListsState)
{
    sql(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CLASSIFICACAO_FISCAL) VALUES (%1, 1, 'A', '3923.10.00')"));
    sql(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 2, 'SEM NCM')"));
    sql(QStringLiteral("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, MVA, ICMS_ST) "
                       "VALUES (%1, '3923.10.00', 1, 'MG', 40, 18)"));
    // An upsert, because the company may already have rows for these states.
    sql(QStringLiteral("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_DESTINO_ESTADO) VALUES (%1, 'MG', 12)"));
    sql(QStringLiteral("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_DESTINO_ESTADO) VALUES (%1, 'RJ', 12)"));
    auto tr = transacao();
    // The base is 100 plus the 40 % margin, 140; 18 % of it is 25.20, less the 12 % of the state
    // on 100, 12.00, which leaves 13.20. The tolerance absorbs binary rounding.
    EXPECT_NEAR(SubstituicaoListaPreco(100, LerTributacaoItemLista(*tr, EmpresaAtual, QStringLiteral("MG"), 1)), 13.2, 1e-9);
    // Three ways to get zero: RJ has a state rate but no row for this NCM, an empty state matches
    // nothing, and product 2 has no NCM.
    EXPECT_EQ(SubstituicaoListaPreco(100, LerTributacaoItemLista(*tr, EmpresaAtual, QStringLiteral("RJ"), 1)), 0);
    EXPECT_EQ(SubstituicaoListaPreco(100, LerTributacaoItemLista(*tr, EmpresaAtual, QString(), 1)), 0);
    EXPECT_EQ(SubstituicaoListaPreco(100, LerTributacaoItemLista(*tr, EmpresaAtual, QStringLiteral("MG"), 2)), 0);
}

// Two natures, one that counts as billing; invoices and internal controls
// of December 2026, one of each outside the period.
class PosicaoVendaBanco : public DadosCommercial {
protected:
    // Invoices 1 and 2 lie on the first and last day of December, so both ends of the period are
    // tested as inclusive. Invoice 3 is cancelled, 4 has the nature that does not bill, and 5
    // falls on the day after the period. Control 2 falls on the day before it.
    void SetUp() override
    {
        DadosCommercial::SetUp();
        sql(QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '5101', '2')"));
        sql(QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, GERA_FATURAMENTO_OPERACIONAL) VALUES (%1, '5949', '1')"));
        sql(QStringLiteral("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (%1, 'R1', 'REF UM')"));
        // Product 1 has no reference, and its control items below carry descriptions of their own,
        // PARAFUSO and PORCA. The drill-down depends on telling them apart by that text.
        sql(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO) VALUES (%1, 1, 'DIVERSOS', NULL, '2')"));
        sql(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO) VALUES (%1, 10, 'CADEIRA', 'R1', '2')"));
        sql(QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (%1, 7, 'CLIENTE SETE')"));
        nota(1, "Faturada", "5101", "2026-12-01", 5, 1000, 1100, 50, 30);
        nota(2, "NFE Autorizada", "5101", "2026-12-31", 0, 500, 500, 10, 0);
        nota(3, "Cancelada", "5101", "2026-12-10", 5, 900, 900, 90, 9);
        nota(4, "Faturada", "5949", "2026-12-10", 10, 300, 300, 20, 3);
        nota(5, "Faturada", "5101", "2027-01-01", 5, 700, 700, 70, 7);
        item(1, 1, 10, "R1", 2, 600, 10);
        item(1, 2, 10, "R1", 1.5, 400, 0);
        item(2, 1, 10, "R1", 1, 500, 0);
        item(3, 1, 10, "R1", 9, 900, 0);
        item(4, 1, 10, "R1", 3, 300, 0);
        controle(1, "2026-12-05", 200, 180, 10);
        controle(2, "2026-11-30", 999, 999, 10);
        sql(QStringLiteral("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL) "
                           "VALUES (%1, 1, 1, 10, 'CADEIRA', 'PC', 4, 100)"));
        sql(QStringLiteral("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL) "
                           "VALUES (%1, 1, 2, 1, 'PARAFUSO', 'PC', 10, 50)"));
        sql(QStringLiteral("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL) "
                           "VALUES (%1, 1, 3, 1, 'PORCA', 'PC', 5, 30)"));
        sql(QStringLiteral("INSERT INTO IT_CONTROLE_INTERNO (EMPRESA, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL) "
                           "VALUES (%1, 2, 1, 10, 'CADEIRA', 'PC', 99, 999)"));
        // Titles: 1000.00 in 30 days, 2000.00 in 60 days.
        sql(QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR) "
                           "VALUES (%1, 'NF', 7, 1, 1, 1, '2026-12-01', '2026-12-31', 1000)"));
        sql(QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR) "
                           "VALUES (%1, 'CI', 7, 1, 0, 1, '2026-12-05', '2027-02-03', 2000)"));
    }
    // The commission argument is a percentage, not an amount. The customer name stored in the
    // invoice differs from the one in CLIENTE, so a test can see which of the two is shown.
    void nota(int numero, const char* status, const char* natureza, const char* emissao, double comissao,
              double produtos, double total, double icms, double ipi)
    {
        executar(QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA, EMISSAO, CLIENTE, NOME_CLIENTE, "
                                "NATUREZA_OPERACAO, COMISSAO, TOTAL_PRODUTO, TOTAL, VALOR_ICMS, VALOR_IPI) VALUES "
                                "(:E, 1, :N, :S, '1', :D, 7, 'CLIENTE DA NOTA', :NAT, :C, :P, :T, :I, :IPI)"),
                 {{QStringLiteral("E"), EmpresaAtual}, {QStringLiteral("N"), numero},
                  {QStringLiteral("S"), QString::fromUtf8(status)}, {QStringLiteral("D"), QDate::fromString(QString::fromLatin1(emissao), Qt::ISODate)},
                  {QStringLiteral("NAT"), QString::fromLatin1(natureza)}, {QStringLiteral("C"), comissao},
                  {QStringLiteral("P"), produtos}, {QStringLiteral("T"), total}, {QStringLiteral("I"), icms},
                  {QStringLiteral("IPI"), ipi}});
    }
    // The discount is kept apart from the total and not taken off here; the queries subtract it,
    // as 600 with 10 counts as 590.
    void item(int nota, int seq, int produto, const char* referencia, double quantidade, double total, double desconto)
    {
        executar(QStringLiteral("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, REFERENCIA, "
                                "QUANTIDADE, TOTAL, DESCONTO_ICMS) VALUES (:E, 1, :N, :S, :P, 'CADEIRA', 'PC', :R, :Q, :T, :D)"),
                 {{QStringLiteral("E"), EmpresaAtual}, {QStringLiteral("N"), nota}, {QStringLiteral("S"), seq},
                  {QStringLiteral("P"), produto}, {QStringLiteral("R"), QString::fromLatin1(referencia)},
                  {QStringLiteral("Q"), quantidade}, {QStringLiteral("T"), total}, {QStringLiteral("D"), desconto}});
    }
    // A control stores no customer name, so whoever lists it has to get the name through client 7.
    void controle(int numero, const char* emissao, double produtos, double total, double comissao)
    {
        executar(QStringLiteral("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, EMISSAO, CLIENTE, TOTAL_PRODUTO, TOTAL, COMISSAO) "
                                "VALUES (:E, :N, :D, 7, :P, :T, :C)"),
                 {{QStringLiteral("E"), EmpresaAtual}, {QStringLiteral("N"), numero},
                  {QStringLiteral("D"), QDate::fromString(QString::fromLatin1(emissao), Qt::ISODate)},
                  {QStringLiteral("P"), produtos}, {QStringLiteral("T"), total}, {QStringLiteral("C"), comissao}});
    }
};

// The conditions differ from figure to figure: invoice 4 stays out of the billing totals because
// of its nature, yet counts in ICMS, IPI and commission. The cancelled invoice and the documents
// outside December count in none of them.
TEST_P(PosicaoVendaBanco, PeriodFiguresFollowEachDocumentsConditions)
{
    auto tr = transacao();
    const PosicaoVenda p = CalcularPosicaoVenda(*tr, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31));
    const TotaisPosicaoVenda& t = p.totais;
    // 1000 + 500; the totals on the next line are 1100 + 500.
    EXPECT_DOUBLE_EQ(t.produtoNota01, 1500); // invoices 1 and 2: not cancelled, not the other nature
    EXPECT_DOUBLE_EQ(t.totalNota01, 1600);
    // Invoices 1, 2 and 4: 50 + 10 + 20 = 80, and for IPI 30 + 0 + 3 = 33.
    EXPECT_DOUBLE_EQ(t.icms, 80);            // the other nature counts here
    EXPECT_DOUBLE_EQ(t.ipi, 33);
    EXPECT_DOUBLE_EQ(t.produtoNota02, 200);
    EXPECT_DOUBLE_EQ(t.totalNota02, 180);
    // The bases differ: invoices use the product value, 1000 and not 1100, while controls use the
    // total, 180 and not 200. Invoice 2 has a rate of 0 and adds nothing.
    EXPECT_DOUBLE_EQ(t.comissao, 50 + 30 + 18); // 5 % of 1000, 10 % of 300, 10 % of the control's 180
    // Invoices and controls together: 1500 + 200 in products, and 1600 + 180 in billing.
    EXPECT_DOUBLE_EQ(t.totalProdutos, 1700);
    EXPECT_DOUBLE_EQ(t.faturamento, 1780);
    // The term is weighted by value: (1000 x 30 + 2000 x 60) / 3000 = 50 days.
    EXPECT_EQ(t.prazoMedio, QStringLiteral("50.00"));
    ASSERT_EQ(p.referencias.size(), 2);
    EXPECT_EQ(p.referencias[0].referencia, QString()); // product 1 has no reference
    // PARAFUSO and PORCA are added up under the empty reference: 10 + 5 pieces and 50 + 30 in
    // value.
    EXPECT_DOUBLE_EQ(p.referencias[0].quantidadeCi, 15);
    EXPECT_DOUBLE_EQ(p.referencias[0].totalCi, 80);
    EXPECT_EQ(p.referencias[1].referencia, QStringLiteral("R1"));
    EXPECT_EQ(p.referencias[1].descricao, QStringLiteral("REF UM"));
    // Items of invoices 1 and 2 only: 2 + 1.5 + 1 = 4.5. The 3 pieces of invoice 4 are left out,
    // as its nature does not bill.
    EXPECT_DOUBLE_EQ(p.referencias[1].quantidadeNf, 4.5);
    // 600 + 400 + 500 less the discount of 10.
    EXPECT_DOUBLE_EQ(p.referencias[1].totalNf, 1490); // less the ICMS relief
    EXPECT_DOUBLE_EQ(p.referencias[1].quantidadeCi, 4);
    EXPECT_DOUBLE_EQ(p.referencias[1].totalCi, 100);

    // Run twice: the same figures.
    const PosicaoVenda outra = CalcularPosicaoVenda(*tr, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31));
    EXPECT_DOUBLE_EQ(outra.referencias[1].totalNf, 1490);
    // No titles in the period: "0".
    EXPECT_EQ(CalcularPosicaoVenda(*tr, EmpresaAtual, QDate(2025, 1, 1), QDate(2025, 1, 31)).totais.prazoMedio,
              QStringLiteral("0"));
}

// Goes down two levels: a reference gives product rows, and a product row is passed back as it
// came to get its documents. The row is thus the key of the second query, including its
// description.
TEST_P(PosicaoVendaBanco, DrillDownListsProductsAndTheirDocuments)
{
    auto tr = transacao();
    const QList<LinhaProdutoPosicao> r1 =
        ProdutosPosicaoVenda(*tr, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("R1"));
    ASSERT_EQ(r1.size(), 1);
    EXPECT_DOUBLE_EQ(r1[0].quantidadeNf, 4.5);
    EXPECT_DOUBLE_EQ(r1[0].totalNf, 1490);
    EXPECT_DOUBLE_EQ(r1[0].quantidadeCi, 4);
    const QList<LinhaDocumentoPosicao> docs = DocumentosPosicaoVenda(*tr, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31), r1[0]);
    // The two items of invoice 1 are merged into one row of 600 - 10 + 400 = 990, and the
    // documents come in date order: 1, 5 and 31 December.
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(docs[0].documento + QString::number(docs[0].numero) + docs[0].nome, QStringLiteral("NF1CLIENTE DA NOTA"));
    EXPECT_DOUBLE_EQ(docs[0].total, 990);
    // The control shows the name from CLIENTE, while the invoice above shows the name stored in
    // the invoice itself.
    EXPECT_EQ(docs[1].documento + QString::number(docs[1].numero) + docs[1].nome, QStringLiteral("CI1CLIENTE SETE"));
    EXPECT_EQ(docs[2].documento + QString::number(docs[2].numero), QStringLiteral("NF2"));

    // Items without reference: product 1 by each description, apart.
    const QList<LinhaProdutoPosicao> sem =
        ProdutosPosicaoVenda(*tr, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("  "));
    ASSERT_EQ(sem.size(), 2);
    EXPECT_EQ(sem[0].descricao, QStringLiteral("PARAFUSO"));
    // The product code is null in these rows: the description identifies them, since both items
    // share product 1.
    EXPECT_TRUE(sem[0].produto.isNull());
    EXPECT_EQ(sem[1].descricao, QStringLiteral("PORCA"));
    const QList<LinhaDocumentoPosicao> porca = DocumentosPosicaoVenda(*tr, EmpresaAtual, QDate(2026, 12, 1), QDate(2026, 12, 31), sem[1]);
    ASSERT_EQ(porca.size(), 1);
    // Only the 5 pieces of PORCA, not the 15 of product 1 as a whole, so the description did
    // narrow the documents.
    EXPECT_DOUBLE_EQ(porca[0].quantidade, 5);
    EXPECT_DOUBLE_EQ(porca[0].total, 30);
}

// The first index is the month from 0 and the second the year, with column 5 for the year asked:
// for 2026, column 0 is 2021 and column 2 is 2023. Invoice 7 is of 2020, before the first column.
TEST_P(PosicaoVendaBanco, PhysicalStatementPutsEachYearInItsColumn)
{
    // Three years back, and one more than five years back (left out).
    nota(6, "Faturada", "5101", "2023-03-15", 0, 1, 1, 0, 0);
    item(6, 1, 10, "R1", 2.5, 1, 0);
    nota(7, "Faturada", "5101", "2020-03-15", 0, 1, 1, 0, 0);
    item(7, 1, 10, "R1", 100, 1, 0);
    auto tr = transacao();
    const DemonstrativoFisico d = CalcularDemonstrativoFisico(*tr, EmpresaAtual, true, QStringLiteral("R1"), 2026);
    // The cancelled invoice's 9 pieces and the 3 of the non-billing nature are not in the 4.5.
    EXPECT_DOUBLE_EQ(d.quantidades[11][5], 4.5 + 4); // December: invoices and the internal control together
    EXPECT_DOUBLE_EQ(d.quantidades[0][5], 0);        // the January 2027 invoice has no items yet
    EXPECT_DOUBLE_EQ(d.quantidades[10][5], 99);      // the November control
    EXPECT_DOUBLE_EQ(d.quantidades[2][2], 2.5);      // 2023 in the third column
    EXPECT_DOUBLE_EQ(d.totais[2], 2.5);
    // Column 0 stays at zero, so the 100 pieces of 2020 were dropped and not gathered into the
    // oldest year.
    EXPECT_DOUBLE_EQ(d.totais[0], 0);
    // A sale dated after the current year counts in the current year's column.
    item(5, 1, 10, "R1", 7, 700, 0);
    // Ends the transaction used for the first statement, so the second one does not read on in a
    // view begun before the new item was stored.
    tr->commit();
    // Here the flag is false and the key is the product code 10, where the first call passed true
    // and a reference.
    const DemonstrativoFisico futuro = CalcularDemonstrativoFisico(*tr, EmpresaAtual, false, QStringLiteral("10"), 2026);
    // The January 2027 pieces land in the January row of the 2026 column, the month being kept and
    // the year brought back.
    EXPECT_DOUBLE_EQ(futuro.quantidades[0][5], 7);
    // December 8.5, the November control's 99 and the 7 just added make 114.5.
    EXPECT_DOUBLE_EQ(futuro.totais[5], 8.5 + 99 + 7);
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(DadosCommercial);
// The derived fixture is a suite of its own and needs its own instantiation; the line above does
// not cover its tests.
KELMARIS_ON_BOTH_ENGINES(PosicaoVendaBanco);
