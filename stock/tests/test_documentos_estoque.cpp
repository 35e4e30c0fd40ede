// The stock documents' items stored with their postings: each case ends with
// the ledger closing on the item's balance.
#include "frames/formularios.h"
#include "stock/itens_entrada_produto.h"
#include "stock/regras_estoque.h"
#include "stock/tests/estoque_teste.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/estacoes_paralelas.h"

#include <mutex>

namespace {

// Fixture for saving and deleting item rows under a stock document. Tests build a row with novo(),
// save it through gravar() and then compare three things that must agree: the stored row, the
// item's balance and its ledger. Seeding an item with a balance writes an opening ledger line, so
// the postings under test begin at index 1.
class DocumentosEstoque : public TesteEstoque {
protected:
    // Creates the bare document header that the items hang on. A table name cannot be a bound
    // parameter, so it is put into the text; callers pass fixed names.
    void documento(const char* tabela, int numero)
    {
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, NUMERO) VALUES (:E, :N)").arg(QString::fromLatin1(tabela)),
                 {{"E", EmpresaAtual}, {"N", numero}});
    }
    // The sequence is left unset. Saving fills it in and clears the novo flag on the same object,
    // so saving that object again changes the stored row instead of adding another.
    ItemMovimento novo(int numero, const QVariantMap& valores)
    {
        ItemMovimento i;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        i.valores = valores;
        return i;
    }
    // Commits whatever the outcome, including a refusal. A test that then finds no row and no
    // posting has therefore shown that the refused save itself left nothing, and not that a
    // rollback removed it.
    ResultadoItemMovimento gravar(const DeclaracaoMovimento& d, const RegrasItemMovimento& r, ItemMovimento& item)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ResultadoItemMovimento res = GravarItemMovimento(tr, d, item, r);
        tr.commit();
        return res;
    }
    void excluirDocumento(const DeclaracaoMovimento& d, const RegrasItemMovimento& r, int numero)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ExcluirDocumentoMovimento(tr, d, EmpresaAtual, numero, r);
        tr.commit();
    }
    // Ledger lines as "text quantity", signed by their effect on the stock: an issue of 5 reads -5
    // and its reversal reads 5. The second argument skips leading lines, usually 1 for the opening
    // balance.
    QStringList historicos(int produto, int desde = 0)
    {
        QStringList r;
        const auto linhas = razao(produto);
        for (size_t i = static_cast<size_t>(desde); i < linhas.size(); ++i) {
            const LinhaRazao& l = linhas[i];
            r << QStringLiteral("%1 %2").arg(l.historico).arg(l.entrada > 0 ? l.entrada : -l.saida);
        }
        return r;
    }
    // The clock is fixed, so postings do not depend on when the test runs.
    ParametrosBaixaProduto baixa(bool verifica)
    {
        ParametrosBaixaProduto p;
        p.verificaSaldo = verifica;
        p.agora = [] { return AgoraTeste; };
        return p;
    }
};

const QString SaidaBaixa = QStringLiteral("Saida - Baixa do Estoque dos Produtos");
const QString EstornoBaixa = QStringLiteral("Estorno Saida - Baixa do Estoque dos Produtos");

} // namespace

// Three new rows: 5 against a balance of 3 is refused when checked, the same 5 goes through
// unchecked and leaves -2, and 5 against 5 passes and leaves 0. Asking for exactly the balance is
// allowed.
TEST_P(DocumentosEstoque, ProductIssueChecksTheBalanceOnlyForANewOrReplacedProduct)
{
    const DeclaracaoMovimento d = DeclaracaoBaixaProduto();
    struct Caso {
        bool verifica;
        double saldo, quantidade;
        bool guardado;
        double saldoFinal;
    };
    for (const Caso c : {Caso{true, 3, 5, false, 3}, Caso{false, 3, 5, true, -2}, Caso{true, 5, 5, true, 0}}) {
        // Gives the cases different products, 14, 13 and 16, so no ledger is shared. The same
        // value serves as document number and bar code.
        const int produto = 10 + static_cast<int>(c.verifica) + static_cast<int>(c.saldo);
        item(produto, QStringLiteral("CAMISA"), "P", c.saldo);
        const int numero = produto;
        documento("BAIXA_ESTOQUE_PRODUTO", numero);
        ItemMovimento i = novo(numero, {{"PRODUTO", produto}, {"CODIGO_BARRA", QString::number(produto)},
                                        {"QUANTIDADE", c.quantidade}});
        const ResultadoItemMovimento r = gravar(d, RegrasBaixaProduto(baixa(c.verifica)), i);
        EXPECT_EQ(r.situacao == SituacaoItemMovimento::Gravado, c.guardado) << c.verifica << " " << c.saldo;
        if (!c.guardado)
            EXPECT_EQ(r.mensagem, QStringLiteral("Quantidade a ser Baixada é maior do que o Saldo do Produto. Verifique"));
        EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E AND NUMERO = :N",
                         {{"N", numero}}),
                  c.guardado ? 1 : 0);
        EXPECT_EQ(saldo(produto), c.saldoFinal);
        // One line is the opening balance; a second appears when the issue was stored.
        EXPECT_EQ(razao(produto).size(), c.guardado ? 2u : 1u);
        EXPECT_TRUE(razaoFecha(produto));
    }
}

// Follows one row through a raise, a cut, a change of product and a removal. The ledger receives
// the difference from the stored quantity while the product stays the same, and whole quantities
// when it changes.
TEST_P(DocumentosEstoque, ProductIssueRowsMoveOnlyTheirDifference)
{
    const DeclaracaoMovimento d = DeclaracaoBaixaProduto();
    const RegrasItemMovimento r = RegrasBaixaProduto(baixa(true));
    item(1, QStringLiteral("CAMISA"), "P", 6);
    item(2, QStringLiteral("CALCA"), "P", 20);
    item(3, QStringLiteral("BRINDE"), "P", 4, {{"CONTROLA_ESTOQUE", "1"}});
    documento("BAIXA_ESTOQUE_PRODUTO", 1);
    ItemMovimento i = novo(1, {{"PRODUTO", 1}, {"CODIGO_BARRA", "1"}, {"QUANTIDADE", 5.0}});
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    // After the first save the object stands for stored row 1, which makes the following calls
    // updates.
    EXPECT_FALSE(i.novo);
    EXPECT_EQ(i.seq, 1);
    // Raising a kept product is not tested against its balance (1 left).
    i.valores["QUANTIDADE"] = 8.0;
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    i.valores["QUANTIDADE"] = 6.0;
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    // Quantities 5, 8 and 6 give movements of -5, -3 and +2. From 6 the balance runs 1, -2, 0; the
    // dip below zero is accepted although checking is on.
    EXPECT_EQ(historicos(1, 1), (QStringList{SaidaBaixa + " -5", SaidaBaixa + " -3", EstornoBaixa + " 2"}));
    EXPECT_EQ(saldo(1), 0);
    // A -> B: A gets its 6 back, B gives 6.
    i.valores["PRODUTO"] = 2;
    i.valores["CODIGO_BARRA"] = "2";
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(1), 6);
    EXPECT_EQ(saldo(2), 14);
    // An item whose stock is not kept is issued without any movement.
    ItemMovimento b = novo(1, {{"PRODUTO", 3}, {"CODIGO_BARRA", "3"}, {"QUANTIDADE", 9.0}});
    ASSERT_EQ(gravar(d, r, b).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(3), 4);
    EXPECT_EQ(razao(3).size(), 1u);
    // Saved at quantity 0, the stored row goes with its reversal.
    i.valores["QUANTIDADE"] = 0.0;
    // The result is Removido with a message, not a plain refusal: the stored row is deleted and
    // product 2 goes from 14 back to 20.
    const ResultadoItemMovimento zero = gravar(d, r, i);
    EXPECT_EQ(zero.situacao, SituacaoItemMovimento::Removido);
    EXPECT_EQ(zero.mensagem, QStringLiteral("Quantidade do Produto não informado. Verifique..."));
    EXPECT_EQ(saldo(2), 20);
    // The row that is left belongs to product 3.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E"), 1);
    for (int p : {1, 2})
        EXPECT_TRUE(razaoFecha(p)) << p;
}

// With stock kept by bar code, a row moves the balance of its code as well as that of the product.
TEST_P(DocumentosEstoque, ProductIssueKeepsTheBarCodeBalances)
{
    // The value "2" turns on balances by bar code, and it has to be set before the rows are saved.
    parametro("UTILIZA_MULTIPLO_CODIGO_BARRA", "2");
    item(1, QStringLiteral("CAMISA"), "P", 10);
    // The codes hold 4 and 6, together the product's 10.
    codigoBarra(1, 1, QStringLiteral("789A"), 4);
    codigoBarra(1, 2, QStringLiteral("789B"), 6);
    const DeclaracaoMovimento d = DeclaracaoBaixaProduto();
    const RegrasItemMovimento r = RegrasBaixaProduto(baixa(false));
    documento("BAIXA_ESTOQUE_PRODUTO", 1);
    db::Transaction tr(banco);
    // The row is built from what the identification returns, product and code together, so the
    // code that was read is also the one whose balance moves.
    const ItemIdentificado achado = IdentificarItemMovimento(tr, EmpresaAtual, ModoIdentificacao::CodigoBarra,
                                                             QStringLiteral("789B"), TipoItemExigido::Produto);
    tr.commit();
    ASSERT_TRUE(achado.aceito);
    ItemMovimento i = novo(1, {{"PRODUTO", achado.produto}, {"CODIGO_BARRA", achado.codigo}, {"QUANTIDADE", 2.0}});
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldoCodigo("789B"), 4);
    i.valores["CODIGO_BARRA"] = "789A";
    // The product and the quantity are the same, but the code changed: 789B gets its 2 back (4 to
    // 6) and 789A gives 2 (4 to 2).
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldoCodigo("789A"), 2);
    EXPECT_EQ(saldoCodigo("789B"), 6);
    EXPECT_TRUE(razaoFecha(1));
}

// The company's stock by bar code switched while lines stand: a line's
// change or deletion takes back what its save moved on the bar code's
// balance, and nothing it did not move, on entries and issues alike.
TEST_P(DocumentosEstoque, BarCodeBalancesAreUndoneByWhatTheLineMovedNotByTodaysSwitch)
{
    ParametrosEntradaProduto entrada;
    entrada.agora = [] { return AgoraTeste; };
    // The same steps run for an entry and for an issue; the sign turns the expected balances
    // around, so one body covers both.
    struct Caso {
        const char* nome;
        DeclaracaoMovimento d;
        RegrasItemMovimento r;
        const char* tabela;
        double sinal; // +1 an entry, -1 an issue
    };
    const Caso casos[] = {
        {"entry", DeclaracaoEntradaProduto(), RegrasEntradaProduto(entrada), "ENTRADA_ESTOQUE_PRODUTO", 1},
        {"issue", DeclaracaoBaixaProduto(), RegrasBaixaProduto(baixa(false)), "BAIXA_ESTOQUE_PRODUTO", -1},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++n;
        // Products 41 and 42 with codes 7901 and 7902 keep the two cases apart within one
        // database.
        const int produto = 40 + n;
        const QString codigo = QStringLiteral("790%1").arg(n);
        // The product starts at 50 and its code at 20, so a movement on the wrong balance shows up
        // at once.
        item(produto, QStringLiteral("CAMISA"), "P", 50);
        codigoBarra(produto, 1, codigo, 20);
        documento(c.tabela, produto);
        // A deletion that succeeds answers Gravado; Removido is the answer of a save that dropped
        // its row.
        const auto excluir = [&](const ItemMovimento& i) {
            db::Transaction tr(banco, db::readCommittedNoWait());
            EXPECT_EQ(ExcluirItemMovimento(tr, c.d, i, c.r).situacao, SituacaoItemMovimento::Gravado);
            tr.commit();
        };
        // Saved by code, deleted without.
        parametro("UTILIZA_MULTIPLO_CODIGO_BARRA", "2");
        ItemMovimento a = novo(produto, {{"PRODUTO", produto}, {"CODIGO_BARRA", codigo}, {"QUANTIDADE", 3.0}});
        ASSERT_EQ(gravar(c.d, c.r, a).situacao, SituacaoItemMovimento::Gravado);
        // An entry of 3 brings the code to 23 and an issue brings it to 17. Both must return to 20
        // below, although the switch is off by then.
        EXPECT_EQ(saldoCodigo(codigo), 20 + c.sinal * 3);
        parametro("UTILIZA_MULTIPLO_CODIGO_BARRA", "1");
        excluir(a);
        EXPECT_EQ(saldoCodigo(codigo), 20);
        EXPECT_EQ(saldo(produto), 50);
        // Saved without, deleted by code.
        ItemMovimento b = novo(produto, {{"PRODUTO", produto}, {"CODIGO_BARRA", codigo}, {"QUANTIDADE", 2.0}});
        ASSERT_EQ(gravar(c.d, c.r, b).situacao, SituacaoItemMovimento::Gravado);
        EXPECT_EQ(saldoCodigo(codigo), 20);
        parametro("UTILIZA_MULTIPLO_CODIGO_BARRA", "2");
        // Going by the current switch, this deletion would move the code by 2, to 18 for the entry
        // or 22 for the issue. The save had not touched the code, so it has to stay at 20.
        excluir(b);
        EXPECT_EQ(saldoCodigo(codigo), 20);
        EXPECT_EQ(saldo(produto), 50);
        // Saved by code, changed without: the code gets its units back and
        // the product keeps the line's new quantity.
        ItemMovimento e = novo(produto, {{"PRODUTO", produto}, {"CODIGO_BARRA", codigo}, {"QUANTIDADE", 3.0}});
        ASSERT_EQ(gravar(c.d, c.r, e).situacao, SituacaoItemMovimento::Gravado);
        parametro("UTILIZA_MULTIPLO_CODIGO_BARRA", "1");
        e.valores["QUANTIDADE"] = 5.0;
        // The code's 3 units are undone and no new ones are posted to it, while the product moves
        // on to the full 5: 55 for the entry and 45 for the issue.
        ASSERT_EQ(gravar(c.d, c.r, e).situacao, SituacaoItemMovimento::Gravado);
        EXPECT_EQ(saldoCodigo(codigo), 20);
        EXPECT_EQ(saldo(produto), 50 + c.sinal * 5);
    }
}

// Reads items by code, bar code and reference. An item that is found but unsuitable is still
// returned with its product, code and a message, with aceito false; a text that matches nothing
// gives no item and an empty message.
TEST_P(DocumentosEstoque, ACodeNamesItsItemWithOneSetOfChecksOnEveryPath)
{
    item(1, QStringLiteral("CAMISA"), "P", 0, {{"REFERENCIA", "REF-A"}});
    // The same reference as item 1 but a material, which makes REF-A ambiguous between the two
    // types.
    item(2, QStringLiteral("LINHA"), "M", 0, {{"REFERENCIA", "REF-A"}});
    item(3, QStringLiteral("BOTAO"), "P", 0, {{"INATIVO", "2"}});
    // The reference 12 belongs to item 4 and no item has code 12. Reading "12" as a reference must
    // give item 4 with code "12", while "4" is no reference and reaches the same item by its code.
    item(4, QStringLiteral("TECIDO"), "M", 0, {{"REFERENCIA", "12"}});
    codigoBarra(2, 1, QStringLiteral("555"), 0);
    codigoBarra(3, 1, QStringLiteral("777"), 0);
    // In the table, escolha 0 means that no lookup may open. The message "material" is shorthand
    // for the long text declared below.
    struct Caso {
        ModoIdentificacao modo;
        const char* texto;
        TipoItemExigido tipo;
        int produto; // 0: nothing named
        bool aceito;
        const char* codigo;
        const char* mensagem;
        int escolha = 0; // the item the user chooses in the lookup of a shared reference
    };
    // The carriage return is part of the message, and texts are compared exactly. The same goes
    // for the inactive message, expected with "inativo" when a type is demanded and "Inativo" when
    // any type will do.
    const QString material = QStringLiteral("O Item  LINHA\restá configurado somente como Material. Para utilizá-lo, "
                                            "configure-o para Produto.");
    const Caso casos[] = {
        {ModoIdentificacao::Codigo, "1", TipoItemExigido::Produto, 1, true, "1", ""},
        {ModoIdentificacao::Codigo, "2", TipoItemExigido::Produto, 2, false, "2", "material"},
        {ModoIdentificacao::Codigo, "3", TipoItemExigido::Produto, 3, false, "3", "O Item  BOTAO  está inativo."},
        {ModoIdentificacao::Codigo, "9", TipoItemExigido::Produto, 0, false, "", ""},
        {ModoIdentificacao::Codigo, "1", TipoItemExigido::Material, 1, false, "1",
         "O Item  CAMISA\restá configurado somente como Produto. Para utilizá-lo, configure-o para Matéria-Prima."},
        // The bar-code path makes the same checks.
        {ModoIdentificacao::CodigoBarra, "555", TipoItemExigido::Produto, 2, false, "555", "material"},
        {ModoIdentificacao::CodigoBarra, "777", TipoItemExigido::Produto, 3, false, "777", "O Item  BOTAO  está inativo."},
        {ModoIdentificacao::CodigoBarra, "XYZ", TipoItemExigido::Produto, 0, false, "", ""},
        // A shared reference (lower case read in upper case) opens the lookup
        // of its items: the one the user chooses is named, with its checks.
        {ModoIdentificacao::Referencia, "ref-a", TipoItemExigido::Produto, 1, true, "REF-A", "", 1},
        {ModoIdentificacao::Referencia, "REF-A", TipoItemExigido::Material, 2, true, "REF-A", "", 2},
        {ModoIdentificacao::Referencia, "REF-A", TipoItemExigido::Material, 1, false, "REF-A",
         "O Item  CAMISA\restá configurado somente como Produto. Para utilizá-lo, configure-o para Matéria-Prima.", 1},
        // An unknown reference is tried as a code; one that is no number names nothing.
        {ModoIdentificacao::Referencia, "4", TipoItemExigido::Material, 4, true, "4", ""},
        {ModoIdentificacao::Referencia, "12", TipoItemExigido::Material, 4, true, "12", ""},
        {ModoIdentificacao::Referencia, "XPTO", TipoItemExigido::Material, 0, false, "", ""},
        {ModoIdentificacao::Codigo, "3", TipoItemExigido::Qualquer, 3, false, "3", "O Item  BOTAO  está Inativo."},
    };
    // Scripted forms take the place of the product and material lookups, which would otherwise
    // wait for a user. Both are needed because the cases demand both types.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_produto"));
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_materia_prima"));
    db::Transaction tr(banco);
    for (const Caso& c : casos) {
        // These fields are static and keep their values between cases. Clearing the received
        // filter makes it possible to see whether this case opened a lookup.
        ConsultaRoteirizada::escolher = c.escolha;
        ConsultaRoteirizada::filtroRecebido = QVariant();
        const ItemIdentificado r =
            IdentificarItemMovimento(tr, EmpresaAtual, c.modo, QString::fromUtf8(c.texto), c.tipo);
        SCOPED_TRACE(c.texto);
        // A filter arrives only when a lookup opened, and then in upper case even for "ref-a". An
        // empty one shows that the text was settled without asking the user.
        EXPECT_EQ(ConsultaRoteirizada::filtroRecebido.toString(), c.escolha ? QStringLiteral("REF-A") : QString());
        // Product and code are read only when an item was found.
        EXPECT_EQ(r.encontrado ? r.produto : 0, c.produto);
        EXPECT_EQ(r.aceito, c.aceito);
        EXPECT_EQ(r.encontrado ? r.codigo : QString(), QString::fromUtf8(c.codigo));
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem) == QLatin1String("material") ? material
                                                                                         : QString::fromUtf8(c.mensagem));
    }
    tr.commit();
    // The registration is not tied to this test, so both names are reset to no form before it
    // ends.
    RegistrarFormulario(QStringLiteral("Tfrmcons_produto"), nullptr);
    RegistrarFormulario(QStringLiteral("Tfrmcons_materia_prima"), nullptr);
}

// Three issues of 1, 2 and 3 units under document 7 are reversed by one call, in a transaction
// that the caller commits.
TEST_P(DocumentosEstoque, DeletingADocumentReversesEveryItemInOneCommit)
{
    const DeclaracaoMovimento d = DeclaracaoBaixaProduto();
    const RegrasItemMovimento r = RegrasBaixaProduto(baixa(false));
    documento("BAIXA_ESTOQUE_PRODUTO", 7);
    for (int p = 1; p <= 3; ++p) {
        item(p, QStringLiteral("ITEM %1").arg(p), "P", 10);
        ItemMovimento i = novo(7, {{"PRODUTO", p}, {"CODIGO_BARRA", QString::number(p)}, {"QUANTIDADE", 1.0 * p}});
        ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    }
    {
        // Nothing of it shows until the commit.
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The return value is the number of items removed.
        EXPECT_EQ(ExcluirDocumentoMovimento(tr, d, EmpresaAtual, 7, r), 3);
        // Read outside the deleting transaction, so it still sees 10 - 3 = 7 before the commit.
        EXPECT_EQ(saldo(3), 7);
        tr.commit();
    }
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(saldo(p), 10);
        // Skips the opening line and the issue; what is left must be exactly one reversal of the
        // full quantity.
        EXPECT_EQ(historicos(p, 2), (QStringList{EstornoBaixa + QStringLiteral(" %1").arg(p)}));
        EXPECT_TRUE(razaoFecha(p));
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_BAIXA_ESTOQUE_PRODUTO WHERE EMPRESA = :E"), 0);
}

// Covers the refusal without a cost centre, the cost price an entry writes to the item, and a row
// that is cut, saved unchanged, moved to another material and deleted with its document.
TEST_P(DocumentosEstoque, MaterialEntryPostsChecksTheCostCentreFirstAndSetsTheCostPrice)
{
    ParametrosEntradaMaterial p;
    p.centroCustoObrigatorio = true;
    p.precoEntrada = true;
    // A date of its own, because the price change is stamped with this clock and compared with
    // 2024-05-02 further down.
    p.agora = [] { return QDateTime(QDate(2024, 5, 2), QTime(8, 0)); };
    const DeclaracaoMovimento d = DeclaracaoEntradaMaterial();
    const RegrasItemMovimento r = RegrasEntradaMaterial(p);
    item(1, QStringLiteral("LINHA"), "M", 10, {{"COMPRA_ULTIMO_CUSTO", 1.5}});
    item(2, QStringLiteral("TECIDO"), "M", 0);
    centroCusto(1, QStringLiteral("COSTURA"));
    documento("ENTRADA_ESTOQUE_MATERIAL", 1);
    // A missing cost centre stores nothing and posts nothing.
    ItemMovimento semCentro = novo(1, {{"MATERIA_PRIMA", 1}, {"QUANTIDADE", 5.0}, {"CENTRO_CUSTO", 9}});
    const ResultadoItemMovimento recusa = gravar(d, r, semCentro);
    EXPECT_EQ(recusa.situacao, SituacaoItemMovimento::Removido);
    EXPECT_EQ(recusa.mensagem, QStringLiteral("Centro de Custo não informado. Verifique..."));
    EXPECT_EQ(razao(1).size(), 1u);
    EXPECT_EQ(saldo(1), 10);

    ItemMovimento i = novo(1, {{"MATERIA_PRIMA", 1}, {"QUANTIDADE", 5.0}, {"CENTRO_CUSTO", 1},
                               {"ULTIMO_CUSTO", 1.5}, {"VALOR", 12.5}});
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(1), 15);
    // Quantity times last cost: 5 x 1.5 = 7.5. The VALOR of 12.5 plays no part in it and goes to
    // the item's cost price instead.
    EXPECT_EQ(numero("SELECT TOTAL_ULTIMO_CUSTO FROM IT_ENTRADA_ESTOQUE_MATERIAL WHERE EMPRESA = :E"), 7.5);
    EXPECT_EQ(numero("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 1"), 12.5);
    {
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT DATA_ALTERACAO_PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 1");
        q.setInt("E", EmpresaAtual);
        q.open();
        EXPECT_EQ(q.field(0).asDate(), QDate(2024, 5, 2));
        tr.commit();
    }
    i.valores["QUANTIDADE"] = 3.0;
    // A VALOR of zero must leave the cost price alone: the check for 12.5 at the end would also
    // fail if this save had overwritten it.
    i.valores["VALOR"] = 0.0;
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    // Saved again unchanged: nothing moves.
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    i.valores["MATERIA_PRIMA"] = 2;
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    // The entry of 5, the cut to 3 (-2) and the move to the other material (-3). The unchanged
    // save has no line, and the balance is 10 + 5 - 2 - 3 = 10.
    EXPECT_EQ(historicos(1, 1), (QStringList{"Entrada - Entrada do Estoque dos Materiais 5",
                                             "Estorno Entrada - Entrada do Estoque dos Materiais -2",
                                             "Estorno Entrada - Entrada do Estoque dos Materiais -3"}));
    EXPECT_EQ(saldo(1), 10);
    EXPECT_EQ(saldo(2), 3);
    // The cost price a value set stays when its item goes.
    excluirDocumento(d, r, 1);
    // The row now belongs to material 2, so deleting the document takes its 3 units back from
    // there.
    EXPECT_EQ(saldo(2), 0);
    EXPECT_EQ(numero("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 1"), 12.5);
    for (int m : {1, 2})
        EXPECT_TRUE(razaoFecha(m)) << m;
}

// After each save or deletion the header's TOTAL must equal the sum of quantity times price over
// the stored rows, while the ledger follows quantities alone.
TEST_P(DocumentosEstoque, RequisitionTotalFollowsTheStoredItems)
{
    ParametrosRequisicaoCliente p;
    p.verificaSaldo = false;
    p.agora = [] { return AgoraTeste; };
    const DeclaracaoMovimento d = DeclaracaoRequisicaoCliente();
    const RegrasItemMovimento r = RegrasRequisicaoCliente(p);
    item(1, QStringLiteral("CABO"), "M", 20);
    documento("REQUISICAO_MATERIAL_CLIENTE", 1);
    const auto total = [this] {
        return numero("SELECT TOTAL FROM REQUISICAO_MATERIAL_CLIENTE WHERE EMPRESA = :E AND NUMERO = 1");
    };
    // The description is typed in lower case and read back in upper case after the save.
    ItemMovimento i = novo(1, {{"MATERIA_PRIMA", 1}, {"DESCRICAO", "cabo"}, {"QUANTIDADE", 4.0},
                               {"PRECO", 2.5}});
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(total(), 10.0);
    EXPECT_EQ(ler("SELECT DESCRICAO FROM IT_REQUISICAO_MATERIAL_CLIENTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("CABO"));
    i.valores["QUANTIDADE"] = 6.0;
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(total(), 15.0);
    i.valores["QUANTIDADE"] = 1.0;
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    // Remembered before the price changes, so the check below does not depend on how many postings
    // came earlier.
    const size_t linhas = razao(1).size();
    // A price change moves no stock.
    i.valores["PRECO"] = 4.0;
    ASSERT_EQ(gravar(d, r, i).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(razao(1).size(), linhas);
    EXPECT_EQ(total(), 4.0);
    // The quantities 4, 6 and 1 give -4, -2 and +5.
    EXPECT_EQ(historicos(1, 1), (QStringList{"Saida - Requisição de Materiais por Cliente -4",
                                             "Saida - Requisição de Materiais por Cliente -2",
                                             "Estorno Saida - Requisição de Materiais por Cliente 5"}));
    // A second item, then the first goes: the total is what stays stored.
    ItemMovimento j = novo(1, {{"MATERIA_PRIMA", 1}, {"DESCRICAO", "CABO"}, {"QUANTIDADE", 2.0}, {"PRECO", 1.25}});
    ASSERT_EQ(gravar(d, r, j).situacao, SituacaoItemMovimento::Gravado);
    // One unit at 4.00 plus two at 1.25 make 6.50; when the first row goes, 2.50 remains.
    EXPECT_EQ(total(), 6.5);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_EQ(ExcluirItemMovimento(tr, d, i, r).situacao, SituacaoItemMovimento::Gravado);
        tr.commit();
    }
    EXPECT_EQ(total(), 2.5);
    // What is still issued is the second row's 2 units, so 20 - 2 = 18.
    EXPECT_EQ(saldo(1), 18);
    EXPECT_TRUE(razaoFecha(1));
}

// Unlike the product issue, the requisition answers a shortage with the material's name, and a
// refusal has to leave both the old and the new material as they were.
TEST_P(DocumentosEstoque, RequisitionBalanceCheckCountsTheWholeQuantityOfANewMaterial)
{
    ParametrosRequisicaoCliente p;
    p.verificaSaldo = true;
    p.agora = [] { return AgoraTeste; };
    const DeclaracaoMovimento d = DeclaracaoRequisicaoCliente();
    const RegrasItemMovimento r = RegrasRequisicaoCliente(p);
    item(1, QStringLiteral("CABO"), "M", 3);
    item(2, QStringLiteral("FIO"), "M", 3);
    item(3, QStringLiteral("CHAPA"), "M", 2);
    documento("REQUISICAO_MATERIAL_CLIENTE", 1);
    // A thousandth over the balance of 3 is already refused, while exactly 3 passes and leaves 0.
    ItemMovimento a = novo(1, {{"MATERIA_PRIMA", 1}, {"DESCRICAO", "CABO"}, {"QUANTIDADE", 3.001}, {"PRECO", 1.0}});
    const ResultadoItemMovimento recusa = gravar(d, r, a);
    EXPECT_EQ(recusa.situacao, SituacaoItemMovimento::Recusado);
    EXPECT_EQ(recusa.mensagem, QStringLiteral("O Material CABO está com Saldo Negativo. Verifique..."));
    a.valores["QUANTIDADE"] = 3.0;
    ASSERT_EQ(gravar(d, r, a).situacao, SituacaoItemMovimento::Gravado);
    EXPECT_EQ(saldo(1), 0);
    ItemMovimento b = novo(1, {{"MATERIA_PRIMA", 2}, {"DESCRICAO", "FIO"}, {"QUANTIDADE", 2.0}, {"PRECO", 1.0}});
    ASSERT_EQ(gravar(d, r, b).situacao, SituacaoItemMovimento::Gravado);
    // FIO -> CHAPA with 3: CHAPA holds 2, so its whole 3 is refused, FIO keeps its exit.
    b.valores["MATERIA_PRIMA"] = 3;
    b.valores["QUANTIDADE"] = 3.0;
    // The quantity rises from 2 to 3, and that difference of 1 would fit into CHAPA's balance of
    // 2. The material is new to the row, though, so the full 3 is compared and refused.
    EXPECT_EQ(gravar(d, r, b).situacao, SituacaoItemMovimento::Recusado);
    EXPECT_EQ(saldo(2), 1);
    EXPECT_EQ(saldo(3), 2);
    // A quantity of nothing is refused before anything is posted.
    ItemMovimento c = novo(1, {{"MATERIA_PRIMA", 3}, {"DESCRICAO", "CHAPA"}, {"QUANTIDADE", 0.0}});
    EXPECT_EQ(gravar(d, r, c).mensagem,
              QStringLiteral("Quantidade do Material não Informado ou Inválido. Verifique..."));
    for (int m : {1, 2, 3})
        EXPECT_TRUE(razaoFecha(m)) << m;
}

// Compares the two balance rules on plain values, without a database, which is why it is a TEST
// and not a TEST_P.
TEST(SaldoEstoque, BalanceChecks)
{
    struct Caso {
        SaldoConferido s;
        bool baixa, requisicao;
    };
    // The issue skips a kept product; the requisition compares the increase, so from 5 to 8 needs
    // 3: refused with balance 1, accepted with 3. An unchanged 5 is still refused when the balance
    // is -1, since 0 exceeds it. Where the item does not control stock, the issue lets it pass and
    // the requisition does not. The last row is short by 0.0004, which counts for the issue but
    // not for the requisition.
    const Caso casos[] = {
        // controls, verifies, balance, quantity, stored, same item
        {{true, true, 3, 5, 0, false}, true, true},
        {{true, false, 3, 5, 0, false}, false, false},
        {{true, true, 3, 3, 0, false}, false, false},
        {{false, true, 3, 5, 0, false}, false, true},
        {{true, true, 1, 8, 5, true}, false, true},
        {{true, true, 3, 8, 5, true}, false, false},
        {{true, true, -1, 5, 5, true}, false, true},
        {{true, true, 0.0004, 0.0008, 0, false}, true, false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(SaldoInsuficienteBaixa(c.s), c.baixa) << c.s.saldo << " " << c.s.quantidade;
        EXPECT_EQ(SaldoInsuficienteRequisicao(c.s), c.requisicao) << c.s.saldo << " " << c.s.quantidade;
    }
}

// Two connections each issue 5 units of a product that has 5. Whichever comes second must see what
// the first one did, both in the check and in the balance it writes.
TEST_P(DocumentosEstoque, TwoStationsIssuingTheLastUnits)
{
    if (engine() != testsupport::Engine::Server)
        GTEST_SKIP() << "two stations meet on the server";
    for (const bool verifica : {true, false}) {
        // Each round has its own product, and each station its own document (10 and 11, then 20
        // and 21), so the product is what the two compete for.
        const int produto = verifica ? 1 : 2;
        item(produto, QStringLiteral("CAMISA"), "P", 5);
        documento("BAIXA_ESTOQUE_PRODUTO", produto * 10);
        documento("BAIXA_ESTOQUE_PRODUTO", produto * 10 + 1);
        const DeclaracaoMovimento d = DeclaracaoBaixaProduto();
        const RegrasItemMovimento r = RegrasBaixaProduto(baixa(verifica));
        std::mutex m;
        int guardados = 0;
        // The body runs once per station with that station's connection. The fixture's own
        // connection is not used inside it.
        testeparalelo::emParalelo(2, [&](int e, const db::Database& conexao) {
            db::Transaction tr(conexao, db::readCommittedNoWait());
            ItemMovimento i = novo(produto * 10 + e,
                                   {{"PRODUTO", produto}, {"CODIGO_BARRA", QString::number(produto)}, {"QUANTIDADE", 5.0}});
            const ResultadoItemMovimento res = GravarItemMovimento(tr, d, i, r);
            tr.commit();
            // The lock protects the counter alone and is taken after the commit, so it does not
            // put the two saves in sequence and hide the competition.
            std::lock_guard<std::mutex> l(m);
            guardados += res.situacao == SituacaoItemMovimento::Gravado ? 1 : 0;
        });
        // With the check one save is refused and the balance ends at 0. Without it both are stored
        // and 5 - 5 - 5 = -5; a balance of 0 there would mean that one station had overwritten the
        // other's movement.
        EXPECT_EQ(guardados, verifica ? 1 : 2);
        EXPECT_EQ(saldo(produto), verifica ? 0 : -5);
        EXPECT_TRUE(razaoFecha(produto));
    }
}

// Runs the TEST_P cases above for the engines; the two-station case skips itself wherever the
// engine is not the server.
KELMARIS_ON_BOTH_ENGINES(DocumentosEstoque);
