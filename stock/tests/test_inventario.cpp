// Physical inventories: the header total is the sum of the positive item
// values whatever the path (typed, edited, deleted, imported), and nothing
// of it touches stock.
#include "stock/inventario.h"
#include "stock/tests/estoque_teste.h"
#include "tests/support/dinheiro_teste.h"

namespace {

// The tests drive the real rules, DeclaracaoInventario() and RegrasInventario(), against stored
// rows; each helper that writes opens and commits a transaction of its own, so the reads that
// follow see committed data.
class Inventario : public TesteEstoque {
protected:
    // The header starts with TOTAL 0, so a total other than zero in a test can only come from the
    // item functions.
    void inventario(int numero)
    {
        executar("INSERT INTO INVENTARIO (EMPRESA, NUMERO, REFERENCIA, TOTAL) VALUES (:E, :N, 'ANUAL', 0)",
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    // The item goes in by reference because it carries state from one call to the next: saving the
    // same object again updates its row instead of adding one. A refusal comes back as a result
    // and still reaches the commit; an exception skips it.
    ResultadoItemMovimento gravar(ItemMovimento& i)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoItemMovimento r = GravarItemMovimento(tr, DeclaracaoInventario(), i, RegrasInventario());
        tr.commit();
        return r;
    }
    // Only the three typed columns are filled in. The value of the item is left to the rules,
    // which get it from quantity and cost.
    ItemMovimento novo(int numero, int produto, double quantidade, double custo)
    {
        ItemMovimento i;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        i.valores = {{"PRODUTO", produto}, {"QUANTIDADE", quantidade}, {"CUSTO_MEDIO", custo}};
        return i;
    }
    // progresso runs inside the transaction, so an exception thrown from it leaves before the
    // commit and takes the whole import with it.
    int importar(int numero, const FiltroInventario& f, const std::function<void(int, int)>& progresso = {})
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const int n = ImportarInventario(tr, EmpresaAtual, numero, f, progresso);
        tr.commit();
        return n;
    }
    double total(int numero)
    {
        return numero_("SELECT TOTAL FROM INVENTARIO WHERE EMPRESA = :E AND NUMERO = :N", numero);
    }
    // A member called numero would hide the one used here, hence the underscore. Only N is passed;
    // the company for :E comes from the called helper.
    double numero_(const char* sql, int n) { return numero(QString::fromLatin1(sql), {{"N", n}}); }
    // The header total recomputed here from the stored items.
    double somaItens(int numero)
    {
        double s = 0;
        db::Transaction tr(banco, db::readCommitted());
        // Reads quantity and cost rather than the stored item TOTAL, so the check doesn't lean on
        // a value the tested code worked out.
        db::Query q(tr, "SELECT QUANTIDADE, CUSTO_MEDIO FROM IT_INVENTARIO WHERE EMPRESA = :E AND NUMERO = :N");
        q.setInt("E", EmpresaAtual);
        q.setInt("N", numero);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // Each item is rounded to cents before it is added. Two items of 1 x 0.125 give 0.13 +
            // 0.13 = 0.26, where rounding only the sum would give 0.25.
            const double v = os::roundHalfAway(q.field(0).asDouble() * q.field(1).asDouble(), 2);
            if (v > 0)
                s += v;
        }
        tr.commit();
        // Clears the binary residue of adding doubles, so that the tests can compare with
        // EXPECT_EQ.
        return os::roundHalfAway(s, 2);
    }
};

} // namespace

TEST_P(Inventario, TypedItemsKeepTheHeaderTotal)
{
    item(1, QStringLiteral("LINHA"), "M", 5);
    item(2, QStringLiteral("CAMISA"), "P", 5);
    inventario(1);
    // Taken after the products are seeded, so that later differences could only come from the
    // inventory itself.
    const QStringList razaoAntes = testedinheiro::retratoEmpresa(banco, {"MOVIMENTACAO_ESTOQUE"}, EmpresaAtual);
    ItemMovimento a = novo(1, 1, 10, 2);
    ASSERT_EQ(gravar(a).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(total(1), 20);
    // The same object is saved again: 12 x 2 = 24 replaces the earlier 20 in the header instead of
    // being added to it.
    a.valores["QUANTIDADE"] = 12.0;
    ASSERT_EQ(gravar(a).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(total(1), 24);
    // The same item once more is refused.
    ItemMovimento b = novo(1, 1, 1, 1);
    const ResultadoItemMovimento dup = gravar(b);
    EXPECT_EQ(dup.situacao, SituacaoItemMovimento::Recusado);
    EXPECT_EQ(dup.mensagem, QStringLiteral("O Produto  LINHA  já se Encontra Lançado no Inventário. Verifique..."));
    struct Recusa {
        double quantidade, custo;
        const char* mensagem;
    };
    // Product 2 isn't in the inventory yet, so the duplicate check can't be what refuses these
    // rows. One value is wrong at a time: quantity 0 with a good cost, then cost -1 with a good
    // quantity.
    for (const Recusa& r : {Recusa{0, 1, "Quantidade do Produto não Informado ou Inválido. Verifique..."},
                            Recusa{1, -1, "Custo Médio do Produto não Informado ou Inválido. Verifique..."}}) {
        ItemMovimento c = novo(1, 2, r.quantidade, r.custo);
        EXPECT_EQ(gravar(c).mensagem, QString::fromUtf8(r.mensagem));
    }
    ItemMovimento c = novo(1, 2, 3, 1.5);
    ASSERT_EQ(gravar(c).situacao, SituacaoItemMovimento::Gravado);
    // 24 for product 1 plus 3 x 1.5 = 4.5 for product 2, so 28.5 on both sides.
    EXPECT_EQ(total(1), somaItens(1));
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // Deleting has to take the 24 of product 1 out of the header as well, leaving the 4.5
        // checked below.
        ExcluirItemMovimento(tr, DeclaracaoInventario(), a, RegrasInventario());
        tr.commit();
    }
    EXPECT_EQ(total(1), 4.5);
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, {"MOVIMENTACAO_ESTOQUE"}, EmpresaAtual), razaoAntes);
    EXPECT_EQ(saldo(1), 5);
}

TEST_P(Inventario, ImportAddsTheMissingItemsAndSumsThePositiveValues)
{
    // With a price of zero the cost falls back to the average, 1.5, and the item is worth 10 x 1.5
    // = 15.
    item(1, QStringLiteral("LINHA"), "M", 10, {{"PRECO_CUSTO", 0.0}, {"COMPRA_CUSTO_MEDIO", 1.5}});
    item(2, QStringLiteral("CAMISA"), "P", 4, {{"PRECO_CUSTO", 3.0}, {"COMPRA_CUSTO_MEDIO", 9.0}});
    item(3, QStringLiteral("TECIDO"), "M", -2, {{"PRECO_CUSTO", 5.0}});
    item(4, QStringLiteral("BOTAO"), "P", 0);
    item(5, QStringLiteral("VELHO"), "P", 7, {{"INATIVO", "2"}});
    item(6, QStringLiteral("SERVICO"), "P", 7, {{"CONTROLA_ESTOQUE", "1"}});
    inventario(1);
    // An item already counted keeps its quantity.
    ItemMovimento contado = novo(1, 2, 1, 3);
    ASSERT_EQ(gravar(contado).situacao, SituacaoItemMovimento::Gravado);
    FiltroInventario todos;
    todos.positivo = todos.zerado = todos.negativo = true;
    const QStringList razaoAntes = testedinheiro::retratoEmpresa(banco, {"MOVIMENTACAO_ESTOQUE"}, EmpresaAtual);
    // Products 1, 3 and 4 come in. Product 2 is there already, and 5 and 6 are left out by INATIVO
    // and CONTROLA_ESTOQUE.
    EXPECT_EQ(importar(1, todos), 3);
    EXPECT_EQ(numero_("SELECT QUANTIDADE FROM IT_INVENTARIO WHERE EMPRESA = :E AND NUMERO = :N AND PRODUTO = 2", 1), 1);
    EXPECT_EQ(numero_("SELECT CUSTO_MEDIO FROM IT_INVENTARIO WHERE EMPRESA = :E AND NUMERO = :N AND PRODUTO = 1", 1), 1.5);
    // The item keeps its negative value, -2 x 5 = -10; only the header sum passes over it.
    EXPECT_EQ(numero_("SELECT TOTAL FROM IT_INVENTARIO WHERE EMPRESA = :E AND NUMERO = :N AND PRODUTO = 3", 1), -10);
    // 15 (LINHA) + 3 (the counted CAMISA); TECIDO's -10 is not added.
    EXPECT_EQ(total(1), 18);
    EXPECT_EQ(total(1), somaItens(1));
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, {"MOVIMENTACAO_ESTOQUE"}, EmpresaAtual), razaoAntes);
    // A second import adds nothing.
    EXPECT_EQ(importar(1, todos), 0);

    // An import stopped half-way leaves nothing.
    inventario(2);
    const QStringList antes = testedinheiro::retratoEmpresa(banco, {"INVENTARIO", "IT_INVENTARIO"}, EmpresaAtual);
    // Inventory 2 is empty, so four products are due and the exception at the second one falls in
    // the middle of the work.
    EXPECT_THROW(importar(2, todos, [](int feitos, int) {
                     if (feitos == 2)
                         throw std::runtime_error("cancelled");
                 }),
                 std::runtime_error);
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, {"INVENTARIO", "IT_INVENTARIO"}, EmpresaAtual), antes);
}

TEST_P(Inventario, ImportFilter)
{
    item(1, QStringLiteral("POSITIVO"), "M", 10, {{"TIPO_ITEM_PRODUTO", 1}});
    item(2, QStringLiteral("ZERO"), "M", 0, {{"TIPO_ITEM_PRODUTO", 1}});
    // A balance that is null, not zero; the cases below expect it to be selected together with the
    // zero ones.
    item(3, QStringLiteral("NULO"), "M", 0, {{"TIPO_ITEM_PRODUTO", 4}, {"SALDO", QVariant()}});
    item(4, QStringLiteral("NEGATIVO"), "M", -3, {{"TIPO_ITEM_PRODUTO", 4}});
    struct Caso {
        std::optional<int> tipo;
        bool positivo, zerado, negativo;
        QList<int> itens;
    };
    // An empty tipo lets every item type through. With the three balance flags off there is no
    // balance filter at all, so the fourth case expects all four products.
    const Caso casos[] = {
        {{}, true, false, false, {1}},
        {{}, false, true, false, {2, 3}},
        {{}, false, false, true, {4}},
        {{}, false, false, false, {1, 2, 3, 4}},
        {4, true, true, true, {3, 4}},
        {1, false, true, false, {2}},
    };
    int numero = 0;
    for (const Caso& c : casos) {
        // Each case gets an inventory of its own, because an import skips products the inventory
        // already holds.
        inventario(++numero);
        FiltroInventario f;
        f.tipoItem = c.tipo;
        f.positivo = c.positivo;
        f.zerado = c.zerado;
        f.negativo = c.negativo;
        importar(numero, f);
        QList<int> itens;
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT PRODUTO FROM IT_INVENTARIO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY PRODUTO");
        q.setInt("E", EmpresaAtual);
        q.setInt("N", numero);
        q.open();
        for (q.first(); !q.eof(); q.next())
            itens << q.field(0).asInt();
        tr.commit();
        EXPECT_EQ(itens, c.itens) << numero;
    }
}

// Type "2" takes the price first and type "1" the average, each falling back to the other when its
// first choice is zero. Only zero triggers the fallback: a price of -1 with an average of 0 stays
// -1.
TEST(CustoInventario, CostFallback)
{
    struct Caso {
        const char* tipo;
        double preco, medio, custo;
    };
    for (const Caso& c : {Caso{"2", 3, 9, 3}, Caso{"2", 0, 9, 9}, Caso{"1", 3, 9, 9}, Caso{"1", 3, 0, 3},
                          Caso{"2", -1, 0, -1}, Caso{"2", 0, 0, 0}})
        EXPECT_EQ(CustoInventario(QString::fromLatin1(c.tipo), c.preco, c.medio), c.custo)
            << c.tipo << " " << c.preco << " " << c.medio;
}

KELMARIS_ON_BOTH_ENGINES(Inventario);
