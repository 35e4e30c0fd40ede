// Items of a purchase entry on a real database: every store, change and
// delete moves the product's stock and purchase data, and the delete gives
// back exactly what the stores posted; a failure or a product held by
// another station leaves everything as it was.
#include "purchase_invoice/custo_compra_entrada.h"
#include "purchase_invoice/exclusao_nota_compra.h"
#include "purchase_invoice/itens_entrada.h"
#include "platform/ui/dialogs.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QRandomGenerator>

using namespace itens_entrada;

namespace {

// The station clock is pinned to this day, so the cost-change date expected as 2024-06-10 further
// down does not depend on the day the tests run.
const QDate HojeItens(2024, 6, 10);
// Differs from supplier 41, which the fixture writes in the products' earlier purchase, so a
// purchase column shows by its value which document it came from.
constexpr int FornecedorItens = 40;
constexpr int ProdutoA = 501, ProdutoB = 502, ProdutoCaixa = 503;
// Names the nature that SetUp stores with CONTROLA_ESTOQUE '2', under which items move the
// balance; the constant below has '1' there and its items leave the balance alone.
const QString ComEstoque = QStringLiteral("1.102");
const QString SemEstoque = QStringLiteral("1.949");

} // namespace

class ItensEntradaBanco : public TesteComModulo {
protected:
    // Builds the rows the tests share: a supplier, two natures, three units and three products
    // with 100 in stock and an older purchase. The base set-up comes first because the inserts
    // need its database and company.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(HojeItens, QTime(9, 0)); });
        // Short waits let the test with a product locked by another station end quickly. These are
        // globals that outlive the test, so TearDown puts them back.
        PrimeiraEsperaRegistroMs = 10;
        PrazoEsperaRegistroMs = 300;
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, :C, 'FORNECEDOR', '1')",
                 {{"E", EmpresaAtual}, {"C", FornecedorItens}});
        // In these flag columns '2' is yes and '1' is no, which the balance checks of the tests
        // depend on. The two natures differ in the three flags written here as well as in their
        // code.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, "
                 "GERA_FATURAMENTO_OPERACIONAL, INCIDE_ICMS) VALUES (:E, :C, 'COMPRA', '2', '2', '2')",
                 {{"E", EmpresaAtual}, {"C", ComEstoque}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, "
                 "GERA_FATURAMENTO_OPERACIONAL, INCIDE_ICMS) VALUES (:E, :C, 'OUTRA', '1', '1', '1')",
                 {{"E", EmpresaAtual}, {"C", SemEstoque}});
        // A factor of 0 leaves the quantity as typed, so 10 UN enter as 10, while CX multiplies by
        // 12, so 2 CX enter as 24. The statement updates a unit already registered instead of
        // failing on a duplicate key.
        for (const auto& [u, f] : {std::pair{"UN", 0.0}, std::pair{"KG", 0.0}, std::pair{"CX", 12.0}})
            executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, :U, :F)",
                     {{"E", EmpresaAtual}, {"U", QString::fromLatin1(u)}, {"F", f}});
        // A product bought before, with purchase data of another document.
        for (const auto& [p, unidade] : {std::pair{ProdutoA, "UN"}, std::pair{ProdutoB, "UN"},
                                         std::pair{ProdutoCaixa, "CX"}})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CONTROLA_ESTOQUE, SALDO, "
                     "COMPRA_QUANTIDADE, COMPRA_PRECO, COMPRA_TOTAL, COMPRA_DATA, COMPRA_ENTRADA, COMPRA_TIPO_ENTRADA, "
                     "COMPRA_NOTA, COMPRA_SERIE, COMPRA_SEQ, COMPRA_FORNECEDOR, COMPRA_ULTIMO_CUSTO, COMPRA_CUSTO_MEDIO, "
                     "COMPRA_VALOR_ICMS, COMPRA_FRETE) VALUES (:E, :P, 'ITEM', :U, '2', 100, 7, 4.1234, 28.86, "
                     "'2024-01-02', 9, 'NF', 900, '1', 3, 41, 4.5678, 4.4321, 0.1234, 0.5)",
                     {{"E", EmpresaAtual}, {"P", p}, {"U", QString::fromLatin1(unidade)}});
        // The loop above inserted this product with CX; its stock unit becomes UN here, so an item
        // bought in CX has to be converted before it reaches the balance.
        executar("UPDATE PRODUTO SET UNIDADE = 'UN' WHERE EMPRESA = :E AND CADASTRO = :P",
                 {{"E", EmpresaAtual}, {"P", ProdutoCaixa}});
        ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Nota Fiscal"));
    }
    // The fixed clock and the shortened waits are undone before the base class clears its part, so
    // tests of other suites in the same process do not inherit them.
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }

    // Writes a pending entry header directly, for invoice 1234, series 1, issued on 2024-06-05.
    // totalProduto is the base over which freight is shared: with freight 100 and a total of 1000,
    // an item of 200 takes 20. The import tests pass 0 so that the import has the total to fill
    // in.
    void entrada(int numero, double totalProduto = 1000, double frete = 0, double credito = 0)
    {
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, NATUREZA, "
                 "STATUS, TIPO_NOTA_FISCAL, ENTRADA_OPERACIONAL, TOTAL_PRODUTO, VALOR_FRETE, PERC_APROV_CREDITO_ICMS) "
                 "VALUES (:E, :N, :F, 1234, '1', '2024-06-05', '2024-06-06', :NAT, 'Pendente', 'Compra', '2', :TP, "
                 ":VF, :PC)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", FornecedorItens}, {"NAT", ComEstoque}, {"TP", totalProduto},
                  {"VF", frete}, {"PC", credito}});
    }

    // Gives the fields of an item as typed, with the quantity in the purchase unit and the line's
    // total. The unit price is left out because the store derives it: 60 for 12 units is read back
    // as 5.
    static QVariantMap item(int produto, double quantidade, double total, const QString& natureza = ComEstoque,
                            const QString& unidade = QStringLiteral("UN"))
    {
        return {{"MATERIA_PRIMA", produto}, {"UNIDADE", unidade},      {"QUANTIDADE_COMPRA", quantidade},
                {"TOTAL", total},           {"DESCONTO", 0.0},         {"NATUREZA_OPERACAO", natureza},
                {"VALOR_PIS", 0.0},         {"VALOR_COFINS", 0.0},     {"BASE_PIS", 0.0},
                {"BASE_COFINS", 0.0}};
    }

    // Stores an item in a transaction of its own and returns its sequence. With seq 0 the item is
    // a new line; another value changes that line. The map is taken by value, so adding SEQ does
    // not touch the caller's copy, and the commit makes the result visible to the reads that
    // follow.
    int gravar(int numero, QVariantMap i, int seq = 0)
    {
        if (seq)
            i.insert("SEQ", seq);
        db::Transaction tr(banco, db::readCommittedNoWait());
        const int s = GravarItemEntrada(tr, EmpresaAtual, numero, i, ParametrosItemEntrada::daEmpresaAtual());
        tr.commit();
        return s;
    }
    // Deletes one item in its own committed transaction, so the balance, the ledger and the
    // product can be read right after the call.
    void excluir(int numero, int seq)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirItemEntrada(tr, EmpresaAtual, numero, seq, ParametrosItemEntrada::daEmpresaAtual());
        tr.commit();
    }

    // The product as another station reads it: stock and every purchase column.
    QMap<QString, QString> produto(int p)
    {
        // The values are kept as text by column name, so one comparison of two maps covers the
        // whole product, and a failure prints the column that differs. Taken before the entry's
        // first item and again after the last deletion, the two maps must be equal.
        QMap<QString, QString> m;
        // SALDO is appended so that the comparison covers the stock too. The column name goes into
        // the SQL text because a bound parameter can stand for a value but not for an identifier.
        for (const QString& c : custo_entrada::ColunasProduto() + QStringList{QStringLiteral("SALDO")})
            m.insert(c, ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P").arg(c),
                            {{"E", EmpresaAtual}, {"P", p}}));
        return m;
    }
    double saldo(int p)
    {
        return ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P", {{"E", EmpresaAtual}, {"P", p}})
            .toDouble();
    }
    // The text goes into the SELECT as it is, so an expression works as well as a column name; the
    // standard cost test passes a CAST to read a date in a fixed format.
    QString coluna(int p, const char* c)
    {
        return ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P").arg(QLatin1String(c)),
                   {{"E", EmpresaAtual}, {"P", p}});
    }
    // The ledger's quantities for the product, in order (entries +, exits -).
    QStringList razao(int p)
    {
        // Reads the movements in the order of their number, so the list shows the history and not
        // just its sum. Two lists with the same sum, such as 10, 2, -12 and 12, -12, remain
        // distinguishable.
        db::Transaction tr(banco, db::readCommittedNoWait());
        db::Query q(tr, "SELECT ENTRADA, SAIDA FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND PRODUTO = :P ORDER BY "
                        "NUMERO");
        q.setInt("E", EmpresaAtual);
        q.setInt("P", p);
        QStringList l;
        // A movement fills either the entry or the exit side, so the difference is a signed
        // quantity: an exit of 12 is listed as -12.
        for (q.open(); !q.eof(); q.next())
            l << QString::number(q.field(0).asDouble() - q.field(1).asDouble());
        tr.commit();
        return l;
    }
    // Returns the differences found between the entry's totals and its items, as texts. An empty
    // list means that they agree.
    QStringList totaisConferidos(int numero)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const QStringList l = ConferirTotaisEntrada(tr, EmpresaAtual, numero);
        tr.commit();
        return l;
    }
};

// Follows one item through store, change and delete. The balance goes from 100 to 110, then 112,
// then back to 100, and the purchase columns return to the older document's values.
TEST_P(ItensEntradaBanco, StockFollowsStoreChangeAndDeleteAndTheProductReturnsToItsState)
{
    entrada(1);
    const auto antes = produto(ProdutoA);
    const int seq = gravar(1, item(ProdutoA, 10, 50));
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 110);
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_ENTRADA"), "1");
    EXPECT_EQ(ler("SELECT TOTAL_PRODUTO_LANCADO FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}),
              "50");
    // Passing seq changes the stored line instead of adding a second one. Only the difference from
    // what was posted moves the stock: 12 - 10 = 2, which takes the balance from 110 to 112.
    gravar(1, item(ProdutoA, 12, 60), seq);
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 112);
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_QUANTIDADE"), "12");
    // The unit price follows the changed figures: 60 / 12 = 5. The query names no SEQ because the
    // entry has this single line.
    EXPECT_EQ(ler("SELECT VALOR FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}), "5");
    excluir(1, seq);
    // Movements are added and not rewritten: the change left a row of 2 beside the first 10, and
    // the delete posts an exit of 12, the sum of both, instead of removing them.
    EXPECT_EQ(razao(ProdutoA), (QStringList{"10", "2", "-12"}));
    EXPECT_EQ(produto(ProdutoA), antes);
    EXPECT_EQ(ler("SELECT TOTAL_PRODUTO_LANCADO FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}),
              "0");
}

// The line keeps its nature's stock flag for the fiscal books, apart from
// whether this store posted stock: a change and a delete still take back
// exactly what was posted.
TEST_P(ItensEntradaBanco, TheLineCarriesItsNaturesStockFlagWhateverWasPosted)
{
    // Sets MOVIMENTA_ESTOQUE opposite to CONTROLA_ESTOQUE in both natures: the one that posts
    // stock gets '1' and the one that does not gets '2'. If the two columns were mixed up in the
    // code, either the line's flag or the balance would come out wrong.
    executar("UPDATE NATUREZA_OPERACAO SET MOVIMENTA_ESTOQUE = CASE CADASTRO WHEN :C THEN '1' ELSE '2' END "
             "WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}, {"C", ComEstoque}});
    entrada(1);
    const int posta = gravar(1, item(ProdutoA, 10, 50, ComEstoque));
    const int naoPosta = gravar(1, item(ProdutoA, 5, 20, SemEstoque));
    const auto flag = [&](int seq) {
        return ler("SELECT MOVIMENTA_ESTOQUE FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S",
                   {{"E", EmpresaAtual}, {"S", seq}});
    };
    EXPECT_EQ(flag(posta), "1");
    EXPECT_EQ(flag(naoPosta), "2");
    // Just the first line counts: 100 + 10 = 110. The 5 of the second line are not posted,
    // although that line carries '2' in MOVIMENTA_ESTOQUE.
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 110);
    gravar(1, item(ProdutoA, 12, 60, ComEstoque), posta);
    gravar(1, item(ProdutoA, 6, 24, SemEstoque), naoPosta);
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 112);
    // Deleting the line that posted nothing must not give stock back. It therefore leaves no
    // movement, and the ledger checked at the end holds just the three rows of the other line.
    excluir(1, naoPosta);
    excluir(1, posta);
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 100);
    EXPECT_EQ(razao(ProdutoA), (QStringList{"10", "2", "-12"}));
}

// The product was last bought by another document that carries the same
// number as this entry (the fixture's 9, invoice 900 of supplier 41): the
// entry's item takes its own purchase data and its deletion gives the other
// document's back, never merging into them nor emptying them.
TEST_P(ItensEntradaBanco, AnotherDocumentWithTheSameNumberIsNotThisEntrysPurchase)
{
    // The number matches COMPRA_ENTRADA in the fixture's product, but the invoice and the supplier
    // do not, so the number alone is not enough to recognise a purchase as this entry's.
    entrada(9);
    const auto antes = produto(ProdutoA);
    const int seq = gravar(9, item(ProdutoA, 10, 50));
    // The item's 10 replaces the other document's 7. Had that purchase been taken for this
    // entry's, the two would have been added and 17 would stand here.
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_QUANTIDADE"), "10");
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_NOTA"), "1234");
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_FORNECEDOR"), QString::number(FornecedorItens));
    // The replaced purchase is kept in the item's PRO_ columns, here quantity 7 and invoice 900.
    // The delete gives the product back from this snapshot, so it must be written before the
    // product's own columns are overwritten.
    EXPECT_EQ(ler("SELECT CAST(PRO_COMPRA_QUANTIDADE AS INTEGER) || '|' || PRO_COMPRA_NOTA FROM IT_ENTRADA WHERE "
                  "EMPRESA = :E AND NUMERO = 9 AND SEQ = :S",
                  {{"E", EmpresaAtual}, {"S", seq}}),
              "7|900");
    excluir(9, seq);
    EXPECT_EQ(produto(ProdutoA), antes);
}

// Changes what decides the posting, first the product and then the nature, and stores an item in a
// unit that needs conversion. In the end the three products must be back in their first state.
TEST_P(ItensEntradaBanco, ChangingProductNatureOrUnitMovesTheStockOnce)
{
    entrada(1);
    const auto antesA = produto(ProdutoA), antesB = produto(ProdutoB), antesCaixa = produto(ProdutoCaixa);
    // Product A -> B: A loses its 10, B gains 10; A's purchase data come back.
    const int s1 = gravar(1, item(ProdutoA, 10, 50));
    // The change has to undo the line on the old product before posting it on the new one: A goes
    // from 110 back to 100 with its older purchase, and B goes from 100 to 110.
    gravar(1, item(ProdutoB, 10, 50), s1);
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 100);
    EXPECT_DOUBLE_EQ(saldo(ProdutoB), 110);
    EXPECT_EQ(produto(ProdutoA), antesA);
    // A nature without stock control posts nothing; changed to one with it, the whole quantity.
    const int s2 = gravar(1, item(ProdutoA, 5, 20, SemEstoque));
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 100);
    EXPECT_EQ(produto(ProdutoA), antesA);
    // Nothing had been posted for this line, so there is no earlier quantity to subtract and the
    // full 5 enter: 100 + 5 = 105. Taking the line's previous 5 as already posted would leave the
    // balance at 100.
    gravar(1, item(ProdutoA, 5, 20, ComEstoque), s2);
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 105);
    // Two boxes of twelve enter as 24 units, priced per unit.
    const int s3 = gravar(1, item(ProdutoCaixa, 2, 48, ComEstoque, QStringLiteral("CX")));
    // 100 + 2 x 12 = 124. The item's QUANTIDADE holds the converted 24, while the quantity passed
    // in was 2.
    EXPECT_DOUBLE_EQ(saldo(ProdutoCaixa), 124);
    EXPECT_EQ(ler("SELECT QUANTIDADE FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S",
                  {{"E", EmpresaAtual}, {"S", s3}}),
              "24");
    // The price is per stock unit: 48 / 24 = 2. Divided by the boxes it would be 24.
    EXPECT_EQ(coluna(ProdutoCaixa, "COMPRA_PRECO"), "2");
    EXPECT_TRUE(totaisConferidos(1).isEmpty());
    for (int s : {s1, s2, s3})
        excluir(1, s);
    EXPECT_EQ(produto(ProdutoA), antesA);
    EXPECT_EQ(produto(ProdutoB), antesB);
    EXPECT_EQ(produto(ProdutoCaixa), antesCaixa);
}

// The product's purchase data add up the items the entry has for it, and the snapshot of the older
// purchase must survive until the last of them is deleted.
TEST_P(ItensEntradaBanco, TwoItemsOfOneProductShareThePurchaseAndDeletingThemRestoresIt)
{
    entrada(1);
    const auto antes = produto(ProdutoA);
    const int s1 = gravar(1, item(ProdutoA, 10, 50));
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_QUANTIDADE"), "10");
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_TOTAL"), "50");
    const int s2 = gravar(1, item(ProdutoA, 20, 160));
    // The second item is added to the first because the purchase on the product is already this
    // entry's: 10 + 20 = 30, and 50 + 160 = 210.
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_QUANTIDADE"), "30");
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_TOTAL"), "210");
    // Both items keep the product as it was before the entry.
    for (int s : {s1, s2})
        EXPECT_EQ(ler("SELECT PRO_COMPRA_PRECO FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S",
                      {{"E", EmpresaAtual}, {"S", s}}),
                  "4.1234");
    // The first deleted: its share out, the purchase still this entry's.
    excluir(1, s1);
    // Just the deleted item's share leaves: 30 - 10 = 20 and 210 - 50 = 160. The snapshot must not
    // be restored yet, since another item of the entry still holds the product.
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_QUANTIDADE"), "20");
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_TOTAL"), "160");
    // COMPRA_SEQ has to point to an item that still exists, so after the first is deleted it names
    // the one that remains.
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_SEQ"), QString::number(s2));
    // A third item still finds the snapshot through the item that remains.
    const int s3 = gravar(1, item(ProdutoA, 1, 5));
    // At this moment the product itself shows invoice 1234, this entry's own. The 900 must
    // therefore come from the remaining item's snapshot; a copy of the product's current columns
    // would lose the older purchase for good.
    EXPECT_EQ(ler("SELECT PRO_COMPRA_NOTA FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S",
                  {{"E", EmpresaAtual}, {"S", s3}}),
              "900");
    // The item stored last is now the last to go, so the older purchase comes back through the
    // snapshot it received from its sibling and not through one taken from the product.
    excluir(1, s2);
    excluir(1, s3);
    EXPECT_EQ(produto(ProdutoA), antes);
}

// With purchases setting the standard cost, the entry's items change it and
// deleting them gives back the one the product had, with its date.
TEST_P(ItensEntradaBanco, DeletingThePurchaseGivesTheStandardCostBack)
{
    // With '2' here, storing a purchase item also writes the product's standard cost; this test
    // checks that effect and its undoing.
    ParsisEmpresaAtual().definir(parsis::Coluna::ALTERA_PRECO_CUSTO_NOTA_COMPRA, QStringLiteral("2"));
    // Gives the product a known cost and a date well before the station's day, so the date of the
    // change and the date restored cannot be confused.
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 3.5, DATA_ALTERACAO_PRECO_CUSTO = '2024-01-02' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    entrada(1);
    const auto antes = produto(ProdutoA);
    const int s1 = gravar(1, item(ProdutoA, 10, 50));
    const int s2 = gravar(1, item(ProdutoA, 20, 160));
    // The standard cost takes the value of the last cost, and the change is dated with the
    // station's clock.
    EXPECT_EQ(coluna(ProdutoA, "PRECO_CUSTO"), coluna(ProdutoA, "COMPRA_ULTIMO_CUSTO"));
    EXPECT_EQ(coluna(ProdutoA, "CAST(DATA_ALTERACAO_PRECO_CUSTO AS VARCHAR(10))"), "2024-06-10");
    excluir(1, s1);
    excluir(1, s2);
    EXPECT_EQ(produto(ProdutoA), antes);
    // Cost and date are also checked by their values, so the test holds them to 3.5 and 2024-01-02
    // whatever columns the snapshot comparison covers.
    EXPECT_EQ(coluna(ProdutoA, "PRECO_CUSTO"), "3.5");
    EXPECT_EQ(coluna(ProdutoA, "CAST(DATA_ALTERACAO_PRECO_CUSTO AS VARCHAR(10))"), "2024-01-02");
}

TEST_P(ItensEntradaBanco, FreightShareAndIcmsCreditOnTheProduct)
{
    // Products 1000, freight 100 and a credit of 50 %. The product total is the entry's declared
    // one, not the sum of the items stored so far.
    entrada(1, 1000, 100, 50);
    QVariantMap i = item(ProdutoA, 10, 200);
    i.insert("ICMS", 12.0);
    gravar(1, i);
    // The item is 200 of 1000, so it takes 20 of the freight of 100. Over 10 units this gives 2
    // each, which is the figure the product keeps.
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_FRETE"), "2");
    // Last cost 20 + 2 of freight, half of it credited.
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_ULTIMO_CUSTO"), "11");
    // The 100 units on hand keep their 4.4321: (100 x 4.4321 + 10 x 11) / 110.
    EXPECT_EQ(coluna(ProdutoA, "COMPRA_CUSTO_MEDIO"), "5.029");
    // The line's own credit is 50 % of its 200. The freight share does not enter here, as 220
    // would give 110, though it does count in the product's last cost.
    EXPECT_EQ(ler("SELECT VALOR_APROV_CREDITO_ICMS FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              "100");
}

TEST_P(ItensEntradaBanco, AFailureAfterThePostingLeavesStockAndProductAsBefore)
{
    entrada(1);
    const auto antes = produto(ProdutoA);
    QVariantMap i = item(ProdutoA, 10, 50);
    i.insert("UNIDADE", QStringLiteral("UN"));
    i.insert("DESCRICAO", QString(500, QLatin1Char('X'))); // longer than its column: the row's write fails
    // The transaction belongs to the test, not to the store, so that the test decides what happens
    // to it after the failure.
    db::Transaction tr(banco, db::readCommittedNoWait());
    EXPECT_THROW(GravarItemEntrada(tr, EmpresaAtual, 1, i, ParametrosItemEntrada::daEmpresaAtual()), std::exception);
    // Commits after the failure on purpose: if the store had left a posting or a product change in
    // the transaction, the commit would make it visible to the checks below. A rollback here would
    // hide it, so the store has to undo its own partial work.
    tr.commit();
    EXPECT_EQ(produto(ProdutoA), antes);
    EXPECT_TRUE(razao(ProdutoA).isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}), "0");
}

TEST_P(ItensEntradaBanco, AProductHeldByAnotherStationRefusesTheStore)
{
    entrada(1);
    const auto antes = produto(ProdutoA);
    // A second connection stands for the other station, because a lock conflict needs two separate
    // transactions.
    db::Database outra = open();
    db::Transaction trava(outra, db::readCommittedNoWait());
    // Writing the description over itself changes nothing in the product but makes this
    // transaction hold the row until it ends.
    db::Query q(trava, "UPDATE PRODUTO SET DESCRICAO = DESCRICAO WHERE EMPRESA = :E AND CADASTRO = :P");
    q.setInt("E", EmpresaAtual);
    q.setInt("P", ProdutoA);
    q.execute();
    // The store may tell the user that the record is in use. The scripted answer closes that
    // message, so the test does not wait for a person, and its text can be checked afterwards.
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    db::Transaction tr(banco, db::readCommittedNoWait());
    bool recusado = false;
    try {
        GravarItemEntrada(tr, EmpresaAtual, 1, item(ProdutoA, 10, 50), ParametrosItemEntrada::daEmpresaAtual());
    } catch (const ui::SilentAbort&) {
        recusado = true;
    } catch (const ErroRegistroEmUso&) {
        recusado = true;
    }
    EXPECT_TRUE(recusado);
    // As in the failure test, the refused store's transaction is committed, so a change left
    // behind would show in the comparison. The other station's lock is released next, before the
    // product is read.
    tr.commit();
    trava.rollback();
    outra.detach();
    // Compares the first 30 characters, which is enough to recognise the message; what follows
    // them is not checked here.
    EXPECT_EQ(dialogos.lastText().left(30), MensagemRegistroEmUso.left(30));
    EXPECT_EQ(produto(ProdutoA), antes);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}), "0");
}

// Runs 30 mixed operations over three products in one entry, checks the totals after each step and
// finally deletes what is left. It reaches combinations the tests above do not spell out, such as
// a change of product, nature and quantity at once.
TEST_P(ItensEntradaBanco, RandomStoresChangesAndDeletesKeepTotalsAndUndoEverything)
{
    entrada(1);
    const int produtos[] = {ProdutoA, ProdutoB, ProdutoCaixa};
    QMap<int, QMap<QString, QString>> antes;
    for (int p : produtos)
        antes.insert(p, produto(p));
    // The fixed seed repeats the same sequence in each run of one build, so a failure can be
    // reproduced from the step number printed with it.
    QRandomGenerator rnd(77);
    QList<int> vivos;
    for (int passo = 0; passo < 30; ++passo) {
        const int acao = rnd.bounded(3);
        const int p = produtos[rnd.bounded(3)];
        // Draws a quantity from 1 to 20 and a total from 10 to 509, with a nature without stock
        // about once in four. The product held for CX is bought in that unit, so conversion takes
        // part in the sequence too.
        QVariantMap i = item(p, 1 + rnd.bounded(20), 10 + rnd.bounded(500),
                             rnd.bounded(4) == 0 ? SemEstoque : ComEstoque,
                             p == ProdutoCaixa ? QStringLiteral("CX") : QStringLiteral("UN"));
        i.insert("BASE_PIS", i.value("TOTAL"));
        // Rounds to cents as a document would: a total of 101 gives 166.65, rounded to 167, which
        // is 1.67. The totals compared are then sums of amounts in whole cents.
        i.insert("VALOR_PIS", std::round(i.value("TOTAL").toDouble() * 1.65) / 100);
        i.insert("VALOR_ICMS", std::round(i.value("TOTAL").toDouble() * 12) / 100);
        // With no item left, the step stores one whatever was drawn, because a change or a delete
        // would have nothing to pick from. The delete branch also takes the sequence out of the
        // list, so a deleted line is not used again.
        if (acao == 0 || vivos.isEmpty())
            vivos << gravar(1, i);
        else if (acao == 1)
            gravar(1, i, vivos[rnd.bounded(vivos.size())]);
        else
            excluir(1, vivos.takeAt(rnd.bounded(vivos.size())));
        // ASSERT stops at the first step whose totals disagree, since later steps would just
        // repeat the same difference.
        ASSERT_TRUE(totaisConferidos(1).isEmpty()) << passo << totaisConferidos(1).join("; ").toStdString();
    }
    // The remaining items go in the order they stand in the list, whichever of them was changed
    // last; the restored product must not depend on a particular order.
    for (int s : vivos)
        excluir(1, s);
    for (int p : produtos)
        EXPECT_EQ(produto(p), antes.value(p)) << p;
}

// Deletes the whole entry instead of its items one by one. With two items of the same product, the
// deletion has to take out 10 and 5 and still bring back the purchase from before the first.
TEST_P(ItensEntradaBanco, DeletingTheEntryGivesTheProductsBack)
{
    entrada(1);
    const auto antes = produto(ProdutoA);
    gravar(1, item(ProdutoA, 10, 50));
    gravar(1, item(ProdutoA, 5, 30));
    db::Transaction tr(banco, db::readCommittedNoWait());
    const auto n = LerNotaCompra(tr, EmpresaAtual, 1);
    ASSERT_TRUE(n);
    ExcluirNotaFiscalCompra(tr, *n, OrigemTitulosNotaCompra{});
    tr.commit();
    EXPECT_EQ(produto(ProdutoA), antes);
}

// Google Test applies an instantiation to the whole suite wherever the TEST_P stands, so the tests
// defined below this line run on both engines too.
KELMARIS_ON_BOTH_ENGINES(ItensEntradaBanco);

#include "purchase_invoice/detalhes_entrada.h"

TEST_P(ItensEntradaBanco, DetailRowsNumberedStoredAndDeleted)
{
    using namespace detalhes_entrada;
    entrada(1);
    executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_LANCAMENTO) VALUES (:E, 1, 'DIFERIMENTO', "
             "'Venda')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_LANCAMENTO) VALUES (:E, 2, 'CREDITO', "
             "'Compra')",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco, db::readCommittedNoWait());
    // Sequence 0 asks for the next free number in the entry, and the number given is returned. The
    // two rows are stored in one transaction, so the second must already count the first.
    const int v1 = GravarVencimentoEntrada(tr, EmpresaAtual, 1, 0, QDate(2024, 6, 5), QDate(2024, 7, 5), 30, 200, "nf");
    const int v2 = GravarVencimentoEntrada(tr, EmpresaAtual, 1, 0, QDate(2024, 6, 5), QDate(2024, 8, 4), 60, 200, "NF");
    EXPECT_EQ(v2, v1 + 1);
    // A sequence other than 0 replaces the row: the first instalment becomes 35 days, 2024-07-10,
    // and 250. With the second deleted, this is the single row read at the end.
    GravarVencimentoEntrada(tr, EmpresaAtual, 1, v1, QDate(2024, 6, 5), QDate(2024, 7, 10), 35, 250, "NF");
    ExcluirDetalheEntrada(tr, "IT_ENTRADA_VENCIMENTO", EmpresaAtual, 1, v2);
    // The result has three forms: no value when the code may be used on a purchase, a value with a
    // text when it is of the sales kind, and a value with an empty text when the code does not
    // exist, as for 9 below.
    EXPECT_EQ(ConferirLegislacao(tr, EmpresaAtual, 1)->mensagem,
              "A Legislação DIFERIMENTO\rÉ Utilizado somente nos Lançamentos de Venda. Verifique...");
    EXPECT_TRUE(ConferirLegislacao(tr, EmpresaAtual, 9)->mensagem.isEmpty());
    EXPECT_FALSE(ConferirLegislacao(tr, EmpresaAtual, 2).has_value());
    GravarLegislacaoEntrada(tr, EmpresaAtual, 1, 0, 2);
    GravarCentroCustoEntrada(tr, EmpresaAtual, 1, 0, 3, "30.10.20.00.001", 25, 250);
    // The table name is an argument, so the function accepts the detail tables and throws for
    // another name; with the header's table it must not delete anything.
    EXPECT_THROW(ExcluirDetalheEntrada(tr, "ENTRADA", EmpresaAtual, 1, 1), std::invalid_argument);
    tr.commit();
    const QVariantMap e{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || DIAS || ':' || CAST(VALOR AS INTEGER) || ':' || DOCUMENTO) FROM "
                  "IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 1",
                  e),
              "1:35:250:NF");
    EXPECT_EQ(ler("SELECT LEGISLACAO FROM IT_ENTRADA_LEGISLACAO WHERE EMPRESA = :E AND NUMERO = 1", e), "2");
    EXPECT_EQ(ler("SELECT CAST(VALOR AS INTEGER) FROM IT_ENTRADA_CENTRO_CUSTO WHERE EMPRESA = :E AND NUMERO = 1", e),
              "250");
}

#include "purchase_invoice/pedidos_entrada.h"

// Another station's change to the entry's header, committed while the order
// import waits for the header, is counted in the total the import writes.
TEST_P(ItensEntradaBanco, OrderImportWaitsForTheHeaderAndKeepsTheOtherStationsChange)
{
    using namespace pedidos_entrada;
    // A product total of 0 leaves the figure for the import to fill, so the total checked at the
    // end comes from the imported item and the other station's expense.
    entrada(5, 0);
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 126, :F, 'Liberado')",
             {{"E", EmpresaAtual}, {"F", FornecedorItens}});
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
             "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, STATUS) VALUES (:E, 126, 1, "
             ":P, 'ITEM', 'UN', 100, 100, 0, 5, 0, 'Pendente')",
             {{"E", EmpresaAtual}, {"P", ProdutoA}});
    const auto par = ParametrosItemEntrada::daEmpresaAtual();
    db::Transaction tr(banco, db::readCommittedNoWait());
    // The import works on a quantity chosen beforehand, and the choice is committed so that the
    // order line is free before the header comes into play.
    ASSERT_TRUE(EscolherItemPedido(tr, EmpresaAtual, {126, 1, 10}, "Parcial", 10));
    tr.commit();
    db::Database outraEstacao = open();
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    // The expense is written but not committed, so the other station holds the header and the
    // import cannot yet see the 7.
    db::Query despesa(trB, QStringLiteral("UPDATE ENTRADA SET VALOR_DESPESA = 7 WHERE EMPRESA = :E AND NUMERO = 5"));
    despesa.setInt(QStringLiteral("E"), EmpresaAtual);
    despesa.execute();
    {
        // Commits the other station's transaction a little later, while the import below is
        // already waiting. It has to be created before the import, which otherwise would find
        // nobody to release the header.
        testsupport::ConfirmacaoAtrasada commitB(trB);
        ASSERT_EQ(ImportarPedidosEntrada(tr, EmpresaAtual, 5, {{126, 1, 10}}, par).size(), 1);
        tr.commit();
        // Waits until the delayed commit has ended, so its transaction is finished before the
        // scope closes and the result is read.
        commitB.esperar();
    }
    // The item gives 10 x 5 = 50 and the other station's expense 7, so the total is 57. A header
    // read before the wait would have given 50.
    EXPECT_EQ(ler("SELECT CAST(VALOR_DESPESA AS INTEGER) || '|' || CAST(TOTAL_PRODUTO AS INTEGER) || '|' || "
                  "CAST(TOTAL AS INTEGER) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 5",
                  {{"E", EmpresaAtual}}),
              "7|50|57");
}

TEST_P(ItensEntradaBanco, OrderItemsChosenBilledLinkedAndComparedWithTheXml)
{
    using namespace pedidos_entrada;
    entrada(1);
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 123, :F, 'Liberado')",
             {{"E", EmpresaAtual}, {"F", FornecedorItens}});
    const struct {
        int seq, produto;
        double valor;
    } linhas[] = {{1, ProdutoA, 5.00}, {2, ProdutoB, 8.00}, {3, ProdutoA, 5.01}};
    for (const auto& l : linhas)
        executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
                 "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, STATUS) VALUES (:E, "
                 "123, :S, :P, 'ITEM', 'UN', 100, 100, 40, :V, 0, 'Pendente')",
                 {{"E", EmpresaAtual}, {"S", l.seq}, {"P", l.produto}, {"V", l.valor}});
    // The company takes up to 10 % beyond an order.
    ParsisEmpresaAtual().definir(parsis::Coluna::PERC_QUANTIDADE_PEDIDO_COMPRA, 10);
    const auto par = ParametrosItemEntrada::daEmpresaAtual();
    db::Transaction tr(banco, db::readCommittedNoWait());
    // The limit is 100 plus 10 %, less the 40 already billed: 110 - 40 = 70. So 71 is refused and
    // 70 is taken.
    EXPECT_FALSE(EscolherItemPedido(tr, EmpresaAtual, {123, 1, 71}, "Parcial", 10));
    EXPECT_TRUE(EscolherItemPedido(tr, EmpresaAtual, {123, 1, 70}, "Parcial", 10));
    EXPECT_TRUE(EscolherItemPedido(tr, EmpresaAtual, {123, 2, 10}, "Integral", 10));
    tr.commit();
    // Another station raises one choice before the import: that row is left alone.
    executar("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = 12 WHERE EMPRESA = :E AND NUMERO = 123 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    const QList<int> seqs = ImportarPedidosEntrada(tr, EmpresaAtual, 1, {{123, 1, 70}, {123, 2, 10}}, par);
    tr.commit();
    ASSERT_EQ(seqs.size(), 1);
    const QVariantMap e{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT NUMERO_PEDIDO || '|' || SEQ_PEDIDO || '|' || CAST(QUANTIDADE AS INTEGER) || '|' || "
                  "CAST(TOTAL AS INTEGER) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                  e),
              "123|1|70|350");
    // The imported line's quantity to bill is cleared, so it cannot be imported a second time,
    // while the other station's 12 stays.
    EXPECT_EQ(ler("SELECT LIST(CAST(A_FATURAR AS INTEGER), ',') FROM (SELECT A_FATURAR FROM IT_PEDIDO_COMPRA WHERE "
                  "EMPRESA = :E AND NUMERO = 123 AND SEQ < 3 ORDER BY SEQ)",
                  e),
              "0,12");
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 170);

    // A stored item of 10 at 5.00 against an order item at 5.01: not linked.
    const int avulso = gravar(1, item(ProdutoA, 100, 500));
    executar("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = 100 WHERE EMPRESA = :E AND NUMERO = 123 AND SEQ = 3",
             {{"E", EmpresaAtual}});
    // The answer is a text for the user, and an empty one means that the link was made. A refusal
    // comes back as a value and not as an exception, so the transaction is still open.
    EXPECT_EQ(VincularItemPedido(tr, EmpresaAtual, 1, avulso, {123, 3, 100}, par),
              "O Valor Digitado não Confere com o Valor do Item no Pedido de Compra. Verifique...");
    // The line was read under its lock: the screen commits before telling.
    tr.commit();
    executar("UPDATE IT_PEDIDO_COMPRA SET VALOR = 5 WHERE EMPRESA = :E AND NUMERO = 123 AND SEQ = 3",
             {{"E", EmpresaAtual}});
    EXPECT_EQ(VincularItemPedido(tr, EmpresaAtual, 1, avulso, {123, 3, 100}, par), "");
    tr.commit();
    EXPECT_EQ(ler("SELECT NUMERO_PEDIDO FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S",
                  {{"E", EmpresaAtual}, {"S", avulso}}),
              "123");
    // 170 + 100 = 270: the item posted its stock when it was stored, and linking it to the order
    // must not post it again.
    EXPECT_DOUBLE_EQ(saldo(ProdutoA), 270);

    // The XML's references against the orders.
    executar("UPDATE IT_ENTRADA SET XPED = 'PC-0123', NITEMPED = 1 WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S",
             {{"E", EmpresaAtual}, {"S", seqs[0]}});
    // The reference is free text from the supplier. 'PC-0123' is matched to order 123 by its
    // number, whereas 'PC-0999' leads to no order, and the message quotes it as it was written.
    executar("UPDATE IT_ENTRADA SET XPED = 'PC-0999', NITEMPED = 3 WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S",
             {{"E", EmpresaAtual}, {"S", avulso}});
    const auto xml = ConferirPedidosXml(tr, EmpresaAtual, 1);
    tr.commit();
    ASSERT_EQ(xml.size(), 2);
    EXPECT_EQ(xml[0].mensagem, "Quantidade inconsistente"); // 70 billed of an order of 100
    EXPECT_EQ(xml[1].mensagem, "Pedido de Compra \"PC-0999\" não encontrado");
}

// An order line a pending entry holds is refused by a second pending entry,
// at the choice and again at the import, naming the first; once the first
// lets it go, the second takes it.
TEST_P(ItensEntradaBanco, AnOrderLineOfAPendingEntryIsRefusedByAnotherNamingIt)
{
    using namespace pedidos_entrada;
    entrada(1);
    entrada(2);
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 125, :F, 'Liberado')",
             {{"E", EmpresaAtual}, {"F", FornecedorItens}});
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
             "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, STATUS) VALUES (:E, 125, 1, "
             ":P, 'ITEM', 'UN', 10, 10, 0, 5, 0, 'Pendente')",
             {{"E", EmpresaAtual}, {"P", ProdutoA}});
    const auto par = ParametrosItemEntrada::daEmpresaAtual();
    // The refusal names the order line, the entry that holds it and the quantity held. The choice
    // and the import must give the same text, so both are compared with this one.
    const QString retido = "O Item 1 do Pedido de Compra Nº 125 já se encontra na Nota Fiscal de Entrada Nº 1, ainda "
                           "não Lançada (10,000 a faturar). A quantidade a faturar deve ser menor ou igual a quantidade "
                           "ainda não faturada";
    db::Transaction tr(banco, db::readCommittedNoWait());
    ASSERT_TRUE(EscolherItemPedido(tr, EmpresaAtual, {125, 1, 10}, "Integral", 0));
    ASSERT_EQ(ImportarPedidosEntrada(tr, EmpresaAtual, 1, {{125, 1, 10}}, par).size(), 1);
    tr.commit();
    QString recusa;
    // Even 1 unit is refused: the order is for 10, entry 1 holds 10 and the tolerance is 0. The
    // reason comes back through the last argument.
    EXPECT_FALSE(EscolherItemPedido(tr, EmpresaAtual, {125, 1, 1}, "Parcial", 0, &recusa));
    EXPECT_EQ(recusa, retido);
    // A choice that got past a stale picker is refused by the import itself.
    executar("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = 10 WHERE EMPRESA = :E AND NUMERO = 125", {{"E", EmpresaAtual}});
    try {
        ImportarPedidosEntrada(tr, EmpresaAtual, 2, {{125, 1, 10}}, par);
        // Reached just when the import did not throw, which would mean that the same line was
        // billed in both entries.
        ADD_FAILURE() << "imported twice";
    } catch (const ErroItemEntrada& e) {
        EXPECT_EQ(e.mensagem(), retido);
    }
    // Drops whatever the refused import had begun and releases its locks before the rows are
    // counted.
    tr.rollback();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO_PEDIDO = '125'", {{"E", EmpresaAtual}}),
              "1");
    // The hold follows from the pending entry's item rows, not from a mark on the order. Removing
    // the rows with plain SQL is therefore enough to let the line be chosen again.
    executar("DELETE FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    EXPECT_TRUE(EscolherItemPedido(tr, EmpresaAtual, {125, 1, 10}, "Integral", 0));
    tr.commit();
}

#include "tests/support/confirmacao_atrasada.h"

// Two stations link items of two entries to the same order line: the second
// waits for the first and finds the line billed, so it is billed once.
TEST_P(ItensEntradaBanco, AnOrderLineLinkedByAnotherStationIsNotLinkedAgain)
{
    using namespace pedidos_entrada;
    entrada(1);
    entrada(2);
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 126, :F, 'Liberado')",
             {{"E", EmpresaAtual}, {"F", FornecedorItens}});
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
             "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, STATUS, A_FATURAR) VALUES "
             "(:E, 126, 1, :P, 'ITEM', 'UN', 100, 100, 0, 5, 0, 'Pendente', 100)",
             {{"E", EmpresaAtual}, {"P", ProdutoA}});
    const auto par = ParametrosItemEntrada::daEmpresaAtual();
    // Both items are stored and committed first, so the two stations compete for the order line
    // alone. Each has 100 at 5.00, which fits the line, so either could be linked by itself.
    const int primeiro = gravar(1, item(ProdutoA, 100, 500));
    const int segundo = gravar(2, item(ProdutoA, 100, 500));

    db::Transaction trOutra(outraEstacao(), db::readCommittedNoWait());
    // The first link stays uncommitted, so its transaction holds the order line when the second
    // station asks for it.
    ASSERT_EQ(VincularItemPedido(trOutra, EmpresaAtual, 1, primeiro, {126, 1, 100}, par), "");
    // Must exist before the second link starts: that call waits on the line, and this is what
    // commits the first transaction meanwhile.
    testsupport::ConfirmacaoAtrasada confirmacao(trOutra);
    db::Transaction tr(banco, db::readCommittedNoWait());
    // After the wait the line is read again, with nothing left to bill, and the link is refused.
    // Had the line been read before the wait, its 100 would still seem free.
    EXPECT_EQ(VincularItemPedido(tr, EmpresaAtual, 2, segundo, {126, 1, 100}, par),
              "Nenhum Pedido de Compra pendente foi localizado. Verifique...");
    tr.commit();
    confirmacao.esperar();
    EXPECT_EQ(ler("SELECT LIST(NUMERO, ',') FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO_PEDIDO = '126'",
                  {{"E", EmpresaAtual}}),
              "1");
}

#include "purchase_invoice/fechamento_nota_compra.h"
#include "purchase_invoice/tests/usuario_fechamento.h"

// Billed from an order, an entry's items carry the order's taxes for the
// quantity billed; the header takes the sums its items give and the order's
// freight, and the instalments follow the order's days; so the entry closes
// with no figure typed again. A header figure the user typed is kept.
TEST_P(ItensEntradaBanco, AnOrderBilledBringsItsTaxesTotalsAndInstalments)
{
    using namespace pedidos_entrada;
    const QVariantMap e{{"E", EmpresaAtual}};
    // The natures must generate instalments for the order's days to matter here; the fixture does
    // not set this column.
    executar("UPDATE NATUREZA_OPERACAO SET GERA_DUPLICATA = '2' WHERE EMPRESA = :E", e);
    // Two terms are filled in and the third is 0, which gives no instalment. The freight has an
    // odd cent, so the total cannot be split in equal halves.
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS, VALOR_FRETE, DIAS_01, DIAS_02, DIAS_03) "
             "VALUES (:E, 124, :F, 'Liberado', 15.01, 30, 60, 0)",
             {{"E", EmpresaAtual}, {"F", FornecedorItens}});
    // Line 1: ICMS 12 % and IPI 5 %; line 2: a rate the order did not charge
    // (its nature had no ICMS) and ST at 10 %.
    const struct {
        int seq, produto;
        double consumo, valor, aliquotaIcms, valorIcms, aliquotaIpi, valorIpi, aliquotaSt, valorSt;
    } linhas[] = {{1, ProdutoA, 10, 10, 12, 12, 5, 5, 0, 0}, {2, ProdutoB, 4, 25, 12, 0, 0, 0, 10, 10}};
    for (const auto& l : linhas)
        executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
                 "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, DESCONTO, TOTAL, ALIQUOTA_ICMS, "
                 "BASE_ICMS, VALOR_ICMS, ALIQUOTA_IPI, BASE_IPI, VALOR_IPI, ALIQUOTA_ST, BASE_ST, VALOR_ST, STATUS) "
                 "VALUES (:E, 124, :S, :P, 'ITEM', 'UN', :Q, :Q, 0, :V, 0, :Q * :V, :AI, :BI, :VI, :AP, :BP, :VP, :AS, "
                 ":BS, :VS, 'Pendente')",
                 {{"E", EmpresaAtual}, {"S", l.seq}, {"P", l.produto}, {"Q", l.consumo}, {"V", l.valor},
                  {"AI", l.aliquotaIcms}, {"BI", l.valorIcms > 0 ? 100.0 : 0.0}, {"VI", l.valorIcms},
                  {"AP", l.aliquotaIpi}, {"BP", l.valorIpi > 0 ? 100.0 : 0.0}, {"VP", l.valorIpi},
                  {"AS", l.aliquotaSt}, {"BS", l.valorSt > 0 ? 100.0 : 0.0}, {"VS", l.valorSt}});
    const auto par = ParametrosItemEntrada::daEmpresaAtual();
    const auto importar = [&](int numero) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        for (const EscolhaPedido& c : {EscolhaPedido{124, 1, 5}, EscolhaPedido{124, 2, 4}})
            ASSERT_TRUE(EscolherItemPedido(tr, EmpresaAtual, c, "Parcial", 0));
        ASSERT_EQ(ImportarPedidosEntrada(tr, EmpresaAtual, numero, {{124, 1, 5}, {124, 2, 4}}, par).size(), 2);
        tr.commit();
    };

    // A new entry, nothing typed in its totals.
    entrada(2, 0);
    importar(2);
    const QVariantMap e2{{"E", EmpresaAtual}, {"N", 2}};
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || CAST(TOTAL AS NUMERIC(15,2)) || ' ICMS ' || CAST(ICMS AS NUMERIC(15,2)) || "
                  "'/' || CAST(BASE_ICMS AS NUMERIC(15,2)) || '/' || CAST(VALOR_ICMS AS NUMERIC(15,2)) || ' IPI ' || "
                  "CAST(IPI AS NUMERIC(15,2)) || '/' || CAST(BASE_IPI AS NUMERIC(15,2)) || '/' || CAST(VALOR_IPI AS "
                  "NUMERIC(15,2)) || ' ST ' || CAST(SUBSTITUICAO AS NUMERIC(15,2)) || '/' || CAST(BASE_SUBSTITUICAO AS "
                  "NUMERIC(15,2)) || '/' || CAST(VALOR_SUBSTITUICAO AS NUMERIC(15,2)), ', ') FROM (SELECT * FROM "
                  "IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)",
                  e2),
              "1:50.00 ICMS 12.00/50.00/6.00 IPI 5.00/50.00/2.50 ST 0.00/0.00/0.00, "
              "2:100.00 ICMS 0.00/0.00/0.00 IPI 0.00/0.00/0.00 ST 10.00/100.00/10.00");
    // Joins the header's figures in one text, with two decimals fixed by the casts, so a single
    // comparison covers them and both entries can use the same query.
    const QString cabecalho =
        "SELECT CAST(BASE_ICMS AS NUMERIC(15,2)) || ' ' || CAST(VALOR_ICMS AS NUMERIC(15,2)) || ' ' || CAST(BASE_IPI AS "
        "NUMERIC(15,2)) || ' ' || CAST(VALOR_IPI AS NUMERIC(15,2)) || ' ' || CAST(BASE_SUBSTITUICAO AS NUMERIC(15,2)) "
        "|| ' ' || CAST(VALOR_SUBSTITUICAO AS NUMERIC(15,2)) || ' ' || CAST(TOTAL_PRODUTO AS NUMERIC(15,2)) || ' ' || "
        "CAST(VALOR_FRETE AS NUMERIC(15,2)) || ' ' || CAST(TOTAL AS NUMERIC(15,2)) FROM ENTRADA WHERE EMPRESA = :E AND "
        "NUMERO = :N";
    // Products 150.00 + IPI 2.50 + ST 10.00 + the order's freight 15.01.
    EXPECT_EQ(ler(cabecalho, e2), "50.00 6.00 50.00 2.50 100.00 10.00 150.00 15.01 177.51");
    const QString parcelas = "SELECT LIST(SEQ || ':' || DIAS || ':' || CAST(VENCIMENTO AS DATE) || ':' || CAST(VALOR "
                             "AS NUMERIC(15,2)) || ':' || DOCUMENTO, ', ') FROM (SELECT * FROM IT_ENTRADA_VENCIMENTO "
                             "WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)";
    // 177.51 / 2 = 88.755, so the first instalment is 88.76 and the last takes the remaining
    // 88.75, keeping the sum exact. The days count from the issue on 2024-06-05, not from the
    // receipt a day later.
    EXPECT_EQ(ler(parcelas, e2), "1:30:2024-07-05:88.76:NF, 2:60:2024-08-04:88.75:NF");

    // The entry closes without a figure typed again: checked items, then the
    // one question of closing and no difference told.
    executar("UPDATE IT_ENTRADA SET ITEM_CONFERIDO = '2' WHERE EMPRESA = :E AND NUMERO = :N", e2);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        auto c = fechamento_compra::LerContexto(tr, EmpresaAtual, 2, {});
        ASSERT_TRUE(c.has_value());
        // Plays the user during the check: it supplies the invoice number, which has to match the
        // entry's 1234, and records the questions and warnings it receives.
        fechamento_teste::Usuario u;
        u.numero = QStringLiteral("1234");
        const auto parada = fechamento_compra::Conferir(*c, u.interacao());
        // Just the checks are run, so the transaction is rolled back and the entry stays pending.
        tr.rollback();
        // The streamed part is evaluated when the expectation fails, that is, when parada holds a
        // value, so reading passo from it there is valid.
        EXPECT_FALSE(parada.has_value()) << qPrintable(parada->passo) << " " << qPrintable(u.avisos.join('|'))
                                         << qPrintable(u.perguntas.join('|'));
        EXPECT_EQ(u.perguntas, QStringList{"Deseja fechar o lançamento da Nota Fiscal?"});
        EXPECT_TRUE(u.avisos.isEmpty()) << qPrintable(u.avisos.join('|'));
    }

    // Another entry whose ICMS value and freight the user typed from the
    // supplier's document and whose due date was typed: those stay.
    entrada(3, 0, 20);
    const QVariantMap e3{{"E", EmpresaAtual}, {"N", 3}};
    // One cent away from the 6.00 that the items add up to, so the check below shows whether the
    // typed figure was kept or recalculated.
    executar("UPDATE ENTRADA SET VALOR_ICMS = 6.01 WHERE EMPRESA = :E AND NUMERO = :N", e3);
    executar("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, DOCUMENTO) "
             "VALUES (:E, :N, 1, '2024-06-05', '2024-06-25', 20, 100, 'NF')",
             e3);
    // Entry 2 was given up: its items no longer hold the order's lines.
    executar("DELETE FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", e2);
    // The order's lines can be chosen again since entry 2's items are gone; otherwise the choice
    // inside the lambda would be refused and the import not reached.
    importar(3);
    // The typed 6.01 and 20.00 stay, and the figures that were empty come from the items. The
    // total uses the typed freight: 150.00 + 2.50 + 10.00 + 20.00 = 182.50.
    EXPECT_EQ(ler(cabecalho, e3), "50.00 6.01 50.00 2.50 100.00 10.00 150.00 20.00 182.50");
    // An instalment already present keeps the order's days from being applied. Its 100.00 is left
    // as typed, even though the entry's total is now 182.50.
    EXPECT_EQ(ler(parcelas, e3), "1:20:2024-06-25:100.00:NF");
}
