// Sales orders billed into the invoice on a real database: new or extended
// invoice, the header taken from the orders, one taxed item per picked row,
// the orders' billed quantities, and the refusals before anything changes.
#include "invoice/chave_acesso.h"
#include "invoice/importacao_nota.h"
#include "invoice/tests/importacao_f12_teste.h"
#include "invoice/umov_nota_fiscal_venda.h"
#include "invoice_flow/importacao_controle_interno.h"
#include "invoice_flow/importacao_pedido_venda.h"
#include "invoice_flow/importacao_remessa.h"
#include "invoice_flow/telas_invoice_flow.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_pedido_venda.h"
#include "services/importacao_documentos.h"
#include "services/mensagens.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/registro_livre.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace {

// Fixture that runs an order import without the screen. pedido() and item() store orders, nota()
// opens a new invoice, importar() goes through the picker's list and the import, and the readers
// check what reached the database.
class ImportacaoPedidoNota : public TesteComModulo {
protected:
    // Settings go two ways: `cfg` to the invoice object, and `p` to the import alone. A test
    // changes `p` before calling importar().
    ConfiguracaoNota cfg;
    ParametrosImportacaoNota p;
    // Agrees to every question by default. importar() copies it on each call, so a test can change
    // the answer between two imports.
    std::function<bool(const QString&)> confirmacao = [](const QString&) { return true; };

    void SetUp() override
    {
        TesteComModulo::SetUp();
        // nota() and itens() look in series 1, so the invoices have to be issued in it.
        cfg.serieNota = 1;
        cfg.estado = QStringLiteral("SC");
        p.estado = QStringLiteral("SC");
        // One nature for each destination: 5102 inside the state, 6102 outside it and 7101 for
        // exports, the last marked by its own flag.
        inserirNaEmpresa("NATUREZA_OPERACAO", {{"CADASTRO", "5102"}, {"DESCRICAO", "VENDA"}});
        inserirNaEmpresa("NATUREZA_OPERACAO", {{"CADASTRO", "6102"}, {"DESCRICAO", "VENDA FORA"}});
        inserirNaEmpresa("NATUREZA_OPERACAO", {{"CADASTRO", "7101"}, {"DESCRICAO", "EXPORTACAO"}, {"NOTA_FISCAL_EXPORTACAO", "2"}});
        inserirNaEmpresa("REPRESENTANTE_VENDA", {{"CADASTRO", 1}, {"NOME", "REP"}, {"COMISSAO", 0}, {"TIPO_COMISSAO", "Fatura"},
                                                 {"INATIVO", "1"}});
        // Two customers with the same settings, so that a test with both differs only in whose
        // order is billed. The delivery CNPJ is filled in the register to see when an import takes
        // it over.
        for (int c : {1, 2})
            inserirNaEmpresa("CLIENTE", {{"CADASTRO", c}, {"NOME", QStringLiteral("CLIENTE %1").arg(c)}, {"ESTADO", "SC"},
                                         {"INATIVO", "1"}, {"NATUREZA", "5102"}, {"VENDEDOR", 1},
                                         {"CNPJ_CPF_ENTREGA", "11.111.111/0001-11"}});
        // A gross weight of 2 per unit makes the items' weights easy to check: 6 units weigh 12.
        inserirNaEmpresa("PRODUTO", {{"CADASTRO", 10}, {"DESCRICAO", "P10"}, {"PESO_BRUTO", 2}, {"PESO_LIQUIDO", 1.5}});
    }
    // Stores an order with small, distinct charges (discount 10, insurance 1, expenses 2), so that
    // sums and shares show in the results. NUMERO_PEDIDO is made from the number: order 15 gets
    // OC15.
    void pedido(int numero, int cliente, QVariantMap extra = {})
    {
        QVariantMap v{{"NUMERO", numero}, {"CLIENTE", cliente}, {"EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(9, 0))},
                      {"STATUS", "Pendente"}, {"NUMERO_PEDIDO", QStringLiteral("OC%1").arg(numero)},
                      {"NATUREZA_OPERACAO", "5102"}, {"REPRESENTANTE", 1}, {"VALOR_DESCONTO", 10},
                      {"VALOR_SEGURO", 1}, {"VALOR_DESPESA", 2}, {"DIAS_01", 30}, {"DIAS_11", 99}};
        // Inserting under an existing key replaces the value, so `extra` can override any default
        // as well as add columns.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            v.insert(it.key(), it.value());
        inserirNaEmpresa("PEDIDO_VENDA", v);
    }
    // The arguments after SEQ are the ordered quantity, the quantity billed before, the unit value
    // and two percentage discounts, which apply one after the other.
    void item(int numero, int seq, double quantidade, double faturada, double valor, double d1 = 0, double d2 = 0)
    {
        inserirNaEmpresa("IT_PEDIDO_VENDA", {{"NUMERO", numero}, {"SEQ", seq}, {"PRODUTO", 10}, {"DESCRICAO_PRODUTO", "P10"},
                                             {"UNIDADE_PRODUTO", "UN"}, {"QUANTIDADE", quantidade},
                                             {"QUANTIDADE_FATURADA", faturada}, {"VALOR", valor},
                                             {"PERCENTUAL_DESCONTO_01", d1}, {"PERCENTUAL_DESCONTO_02", d2},
                                             {"NATUREZA_OPERACAO", "5102"}, {"MVA_SUBSTITUICAO_TRIBUTARIA", 40}});
    }
    // Limpar() puts a new invoice on the object, already numbered: tests read NUMERO right after
    // this call. The overload with a column name reads a stored invoice instead.
    std::unique_ptr<NotaFiscalVenda> nota()
    {
        auto n = std::make_unique<NotaFiscalVenda>(banco, EmpresaAtual, cfg, 1);
        n->Limpar();
        return n;
    }
    // Picks every item of the orders (by number, or by period for several).
    bool importar(NotaFiscalVenda& n, const QList<int>& numeros, int cliente = 1)
    {
        // Goes through the picker's real list, so quantities and checks are those a user would
        // meet.
        ListaImportacaoPedido l(banco, EmpresaAtual, {});
        // With several orders the numbers are not passed on: the period takes every 2026 order of
        // `cliente` that can be billed, so a test must list them all. With a single number
        // `cliente` plays no part.
        if (numeros.size() == 1)
            EXPECT_EQ(l.FiltrarPorNumero(numeros.first()), QString());
        else
            EXPECT_EQ(l.FiltrarPorPeriodo(QDate(2026, 1, 1), QDate(2026, 12, 31), cliente), QString());
        // The chosen rows are kept outside the list object and shared by the process, so a new
        // selection has to be started before Importar() fills it.
        importacao::IniciarSelecao();
        EXPECT_TRUE(l.Importar());
        DialogosImportacaoNota d;
        d.confirmar = confirmacao;
        // Typed with a decimal comma, as a user would; it is stored as 5.25.
        d.pedirTaxaDolar = [] { return std::optional<QString>(QStringLiteral("5,25")); };
        // ImportarProdutosNota raises this flag around an import. As it is bypassed here, the
        // helper raises and lowers it itself.
        n.EmImportacao = true;
        const bool r = ImportaPedidoVenda(n, *importacao::RegistrosEscolhidos(), importacao::PedidosSelecionados(), p, d);
        n.EmImportacao = false;
        return r;
    }
    QString nota(const char* coluna, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // The items' columns (";" between columns, "|" between items).
    QString itens(const QString& colunas, int numero)
    {
        // Reads over a connection of its own, not the one the import works on.
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, QStringLiteral("SELECT %1 FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N "
                                       "ORDER BY SEQ")
                            .arg(colunas));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i)
                l << q.field(i).asString();
            r << l.join(QLatin1Char(';'));
        }
        return r.join(QLatin1Char('|'));
    }
    // The order line's billed quantity, which an import has to raise along with the item it
    // stores.
    QString faturado(int numero, int seq)
    {
        return ler("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                   {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}});
    }
};

// Four of the ten units were billed before, so this import bills the rest of the order.
TEST_P(ImportacaoPedidoNota, NewInvoiceTakesTheOrderAndBillsItsItems)
{
    ScriptedDialogs dialogos;
    // With this set, the item's value takes in the order line's two percentage discounts: 10 x
    // 0.90 x 0.95 = 8.55.
    p.usaDescontoItemPedido = true;
    pedido(15, 1, {{"MARCA", "MX"}});
    item(15, 1, 10, 4, 10, 10, 5);
    auto n = nota();
    ASSERT_EQ(n->query1.field("NUMERO").asInt(), 1);
    ASSERT_TRUE(importar(*n, {15}));
    EXPECT_EQ(nota("CLIENTE", 1), "1");
    EXPECT_EQ(nota("NATUREZA_OPERACAO", 1), "5102");
    // The text is made of the order's number, the customer's order number and the mark. Orders
    // without a mark leave that last part out.
    EXPECT_EQ(nota("OBSERVACAO_EXTRA_01", 1), "PEDIDO 15  OC OC15  MARCA: MX");
    EXPECT_EQ(nota("NUMERO_PEDIDO", 1), "15");
    EXPECT_EQ(nota("ORDEM_COMPRA_PEDIDO", 1), "OC15");
    EXPECT_EQ(nota("MARKS_NUMBERS_EXPORTACAO", 1), "MX");
    EXPECT_EQ(nota("CNPJ_CPF_ENTREGA", 1), "11.111.111/0001-11");
    // Four of the ten were billed before: the last six take the rest of the discount.
    EXPECT_EQ(nota("VALOR_DESCONTO", 1), "6");
    EXPECT_EQ(nota("DIAS_01", 1) + "/" + nota("DIAS_11", 1), "30/99");
    // 51.30 for 6 after 10 % and 5 %: 8.55 each.
    EXPECT_EQ(itens("QUANTIDADE, VALOR, NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA, PEDIDO_NUMERO, NUMERO_PEDIDO, PESO_BRUTO", 1),
              "6;8.55;15;1;15;OC15;12");
    // The 4 billed before plus the 6 of this invoice; the line is now complete.
    EXPECT_EQ(faturado(15, 1), "10");
    // Back to 0: the invoice on screen is a stored one and no longer an inclusion.
    EXPECT_EQ(n->ModoInclusao, 0);
}

// Two clerks pick the same order line: the first import bills it, the
// second, read before that, is refused naming the first invoice, and the
// line is billed once. The refused line is not left locked while the second
// invoice stays open: another station changes it at once. The second clerk
// goes through the invoice screen: F12, "Pedido de Venda", the order
// filtered by its number, and "Importar" pressed after the first billed it.
TEST_P(ImportacaoPedidoNota, AnOrderLineBilledSinceThePickerReadItIsRefused)
{
    // FORMA_FATURAMENTO_NOTA_FISCAL is set because the option dialog's first choice is expected to
    // read "Pedido de Venda".
    executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE, ESTADO, FORMA_FATURAMENTO_NOTA_FISCAL) "
             "VALUES (:E, 1, 'SC', 'Pedido Cliente')",
             {{"E", EmpresaAtual}});
    // The pickers are opened by class name, so they must be registered before F12 is pressed.
    RegistrarTelasInvoiceFlow();
    concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda_importacao_pedido_venda")});
    pedido(15, 1);
    item(15, 1, 10, 4, 10);
    Tfrmmov_nota_fiscal_venda t;
    telasteste::mostrar(t);
    ScriptedDialogs dialogos;
    // Filled inside the dialog callbacks and checked after the whole F12 run has returned.
    bool livreNaMensagem = false;
    int primeira = 0;
    // The two lambdas act as the user while the modal screens are open: the first picks the
    // option, the second works the picker. They run nested inside this call, so it returns only
    // when the import is over.
    const QStringList abertas = importacaof12teste::importarPorF12<Tfrmmov_nota_fiscal_venda_importacao_pedido_venda>(
        [](Tfrmmov_nota_fiscal_venda_opcao_impressao& opcao) {
            EXPECT_EQ(opcao.rbprimeira->text().toStdString(), "Pedido de Venda");
            QTest::mouseClick(opcao.btnselecionar, Qt::LeftButton);
        },
        [&](Tfrmmov_nota_fiscal_venda_importacao_pedido_venda& picker) {
            telasteste::digitarESair(picker.edtnumero_pedido, QStringLiteral("15"), telasteste::Saida::Tab);
            QTest::mouseClick(picker.btnfiltrar_numero, Qt::LeftButton);
            QApplication::processEvents();
            // The row is read with 6 units open. The rest of the test relies on the picker holding
            // this by now outdated row.
            EXPECT_EQ(picker.dbitens->rowCount(), 1);
            // The other clerk, on another station, bills the line now.
            NotaFiscalVenda outra(outraEstacao(), EmpresaAtual, cfg, 1);
            outra.Limpar();
            // Taken before the import because the refusal further down has to name this very
            // invoice.
            primeira = outra.query1.field("NUMERO").asInt();
            EXPECT_TRUE(importar(outra, {15}));
            EXPECT_EQ(faturado(15, 1), "10");
            // Two dialogs will follow, so two answers are queued before the click: the
            // confirmation here, then the refusal.
            dialogos.answer(ui::Button::Yes); // "Deseja realmente importar os itens selecionados?"
            // Nor while the refusal is read.
            dialogos.answer(ui::Button::Ok, [&] {
                // Runs while the refusal is on screen. The update sets VALOR to itself, so it
                // needs the row's lock but changes nothing.
                livreNaMensagem = testsupport::RegistroLivre(
                    outraEstacao(),
                    QStringLiteral("UPDATE IT_PEDIDO_VENDA SET VALOR = VALOR WHERE EMPRESA = :E AND NUMERO = 15 AND SEQ = 1"),
                    {{QStringLiteral("E"), EmpresaAtual}});
            });
            // Pressed after the other clerk's import, so the picker goes on with what it had read
            // before.
            QTest::mouseClick(picker.btnImportar, Qt::LeftButton);
        });
    EXPECT_EQ(abertas, (QStringList{"Tfrmmov_nota_fiscal_venda_opcao_impressao",
                                    "Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"}));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Item 1 do Pedido de Venda Nº 15 foi faturado pela Nota Fiscal Nº %1 "
                                                  "depois de escolhido. Escolha os itens do pedido novamente. Verifique...")
                                       .arg(primeira));
    EXPECT_TRUE(livreNaMensagem) << "the refused order line stays locked while its refusal is read";
    // Still 10: billing the outdated 6 again would have made it 16.
    EXPECT_EQ(faturado(15, 1), "10");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA WHERE EMPRESA = :E AND NUMERO_PEDIDO_VENDA = 15", {{"E", EmpresaAtual}}),
              "1");
    // A short lock timeout, so that a lock still held ends in an error the test can report and not
    // in a hang.
    db::Transaction tr(outraEstacao(), db::readCommittedLockTimeout(1));
    db::Query q(tr, "UPDATE IT_PEDIDO_VENDA SET VALOR = VALOR WHERE EMPRESA = :E AND NUMERO = 15 AND SEQ = 1");
    q.setInt("E", EmpresaAtual);
    try {
        q.execute();
    } catch (const db::Error& e) {
        ADD_FAILURE() << "the refused order line stays locked by the open invoice: " << e.what();
    }
    // The update was only a probe for the lock, so it is taken back.
    tr.rollback();
    // Closed only now: the check above has to run while the second invoice is still open.
    t.close();
}

// The same setting that applies the order line's discounts also decides how many units share the
// fumigation cost.
TEST_P(ImportacaoPedidoNota, TheFumigationOfTheExportDocumentIsSharedOverTheUnits)
{
    ScriptedDialogs dialogos;
    // 2 containers x 15 of fumigation = 30 over 10 ordered, of which 4 are billed.
    struct Caso {
        int pedido;
        bool descontoItem;
        const char* esperado;
    };
    // With the setting, the 30 are divided over the 6 units to bill: 10 + 5 = 15. Without it they
    // are divided over the 10 ordered: 10 + 3 = 13.
    for (const Caso& c : {Caso{15, true, "6;15"}, Caso{16, false, "6;13"}}) {
        SCOPED_TRACE(c.pedido);
        p.usaDescontoItemPedido = c.descontoItem;
        pedido(c.pedido, 1);
        item(c.pedido, 1, 10, 4, 10);
        // The export document is tied to the order by PEDIDO_VENDA; having the same number is only
        // for convenience.
        inserirNaEmpresa("DOCUMENTO_EXPORTACAO", {{"NUMERO", c.pedido}, {"PEDIDO_VENDA", c.pedido}, {"CONTAINER_QUANTIDADE", 2},
                                                  {"FUMIGATION", 15}});
        auto n = nota();
        ASSERT_TRUE(importar(*n, {c.pedido}));
        // Each case starts another invoice, so the number is read from the object and not assumed.
        const int numero = n->query1.field("NUMERO").asInt();
        // The unit value after the order's discounts (10) plus 30 / 6 to bill, or 30 / 10 ordered.
        EXPECT_EQ(itens("QUANTIDADE, VALOR", numero), c.esperado);
    }
}

// An order billed in several invoices: each invoice takes the order's
// discount, freight, insurance and expenses (and each item its line's shares)
// by the part of the goods it bills, the last one the remainder, so each is
// given or charged once in all.
TEST_P(ImportacaoPedidoNota, AnOrderBilledInPartsSharesItsChargesOnce)
{
    ScriptedDialogs dialogos;
    // Without this the test would have no freight to share out.
    p.somaFrete = true;
    struct Caso {
        const char* nome;
        QList<QPair<double, double>> itens;      // quantity, total of each line (SEQ 1, 2, ...)
        QList<QMap<int, double>> faturas;        // quantity billed of each SEQ, invoice by invoice
        QStringList cabecalhos;                  // discount/freight/insurance/expenses of each invoice
        QStringList rateados;                    // each item's order line;freight;insurance;expenses
    };
    const Caso casos[] = {
        {"thirds: the last invoice takes the remainder", {{3, 300}}, {{{1, 1}}, {{1, 1}}, {{1, 1}}},
         {"33.33/16.67/3.33/6.67", "33.34/16.66/3.34/6.66", "33.33/16.67/3.33/6.67"},
         {"1;16.67;3.33;6.67", "1;16.66;3.34;6.66", "1;16.67;3.33;6.67"}},
        {"by the value billed, not the count of units", {{9, 900}, {1, 100}}, {{{2, 1}}, {{1, 9}}},
         {"10/5/1/2", "90/45/9/18"}, {"2;0;0;0", "1;50;10;20"}},
    };
    int numeroPedido = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new order for each case, so billed quantities from one do not reach the next.
        const int numero = numeroPedido++;
        pedido(numero, 1, {{"VALOR_DESCONTO", 100}, {"VALOR_FRETE", 50}, {"VALOR_SEGURO", 10}, {"VALOR_DESPESA", 20}});
        for (int i = 0; i < c.itens.size(); ++i)
            inserirNaEmpresa("IT_PEDIDO_VENDA",
                             {{"NUMERO", numero}, {"SEQ", i + 1}, {"PRODUTO", 10}, {"DESCRICAO_PRODUTO", "P10"},
                              {"UNIDADE_PRODUTO", "UN"}, {"QUANTIDADE", c.itens[i].first},
                              {"VALOR", c.itens[i].second / c.itens[i].first}, {"TOTAL", c.itens[i].second},
                              {"NATUREZA_OPERACAO", "5102"}, {"VALOR_FRETE_RATEADO", i == 0 ? 50 : 0},
                              {"VALOR_SEGURO_RATEADO", i == 0 ? 10 : 0}, {"VALOR_DESPESA_RATEADO", i == 0 ? 20 : 0}});
        double descontos = 0, fretes = 0;
        for (int k = 0; k < c.faturas.size(); ++k) {
            // The list is read anew for each invoice, because what is left to bill changed with
            // the one before.
            ListaImportacaoPedido l(banco, EmpresaAtual, {});
            ASSERT_EQ(l.FiltrarPorNumero(numero), QString());
            for (int linha = 0; linha < l.lista->recordCount(); ++linha) {
                // The list counts its records from 1, while DefinirAFaturar takes the row from 0.
                l.lista->setRecNo(linha + 1);
                const int seq = l.lista->field(QStringLiteral("SEQ")).asInt();
                // A SEQ missing from the map gives 0, so a line this invoice should not bill is
                // explicitly set to nothing.
                EXPECT_EQ(l.DefinirAFaturar(linha, c.faturas[k].value(seq)), QString());
            }
            importacao::IniciarSelecao();
            ASSERT_TRUE(l.Importar());
            DialogosImportacaoNota d;
            d.confirmar = confirmacao;
            auto n = nota();
            n->EmImportacao = true;
            ASSERT_TRUE(ImportaPedidoVenda(*n, *importacao::RegistrosEscolhidos(), importacao::PedidosSelecionados(), p, d));
            n->EmImportacao = false;
            const int nf = n->query1.field("NUMERO").asInt();
            EXPECT_EQ(nota("VALOR_DESCONTO", nf) + "/" + nota("VALOR_FRETE", nf) + "/" + nota("VALOR_SEGURO", nf) + "/" +
                          nota("VALOR_DESPESA", nf),
                      c.cabecalhos[k]);
            EXPECT_EQ(itens("SEQ_PEDIDO_VENDA, VALOR_FRETE_RATEADO, VALOR_SEGURO_RATEADO, VALOR_DESPESA_RATEADO", nf),
                      c.rateados[k]);
            descontos += nota("VALOR_DESCONTO", nf).toDouble();
            fretes += nota("VALOR_FRETE", nf).toDouble();
        }
        // Compared with a tolerance, because the sums are of binary doubles and 33.33 + 33.34 +
        // 33.33 need not give exactly 100.
        EXPECT_NEAR(descontos, 100, 1e-9);
        EXPECT_NEAR(fretes, 50, 1e-9);
    }
}

// The invoice on screen belongs to customer 2. Importing an order of customer 1 must leave it
// alone and open the next number.
TEST_P(ImportacaoPedidoNota, OrderOfAnotherCustomerStartsTheNextInvoice)
{
    ScriptedDialogs dialogos;
    pedido(15, 1);
    item(15, 1, 2, 0, 10);
    pedido(16, 2);
    item(16, 1, 3, 0, 10);
    auto n = nota();
    ASSERT_TRUE(importar(*n, {16}));
    ASSERT_EQ(n->query1.field("NUMERO").asInt(), 1);
    // Unsaved header changes are dropped only when the user agrees.
    n->query1.field("CONTATO").setString(QStringLiteral("DIGITADO"));
    bool perguntou = false;
    // Records whether the right question was asked, then declines.
    confirmacao = [&](const QString& t) {
        perguntou = t.contains(QStringLiteral("não foram gravadas"));
        return false;
    };
    EXPECT_FALSE(importar(*n, {15}));
    EXPECT_TRUE(perguntou);
    // After a "no" the screen is as it was, typing included.
    EXPECT_EQ(n->query1.field("CONTATO").asString(), QStringLiteral("DIGITADO"));
    confirmacao = [](const QString&) { return true; };
    ASSERT_TRUE(importar(*n, {15}));
    EXPECT_EQ(n->query1.field("NUMERO").asInt(), 2);
    // Invoice 1 still holds only customer 2's item, so the second import did not add to it.
    EXPECT_EQ(nota("CLIENTE", 1) + "/" + itens("QUANTIDADE", 1), "2/3");
    EXPECT_EQ(nota("CLIENTE", 2) + "/" + itens("QUANTIDADE", 2), "1/2");
}

TEST_P(ImportacaoPedidoNota, ThreeOrdersAddUpAndEachItemKeepsItsOwnOrder)
{
    ScriptedDialogs dialogos;
    p.importaObservacao = true;
    // A customer of its own, because the import of several orders takes everything the period
    // finds for that customer.
    inserirNaEmpresa("CLIENTE", {{"CADASTRO", 3}, {"NOME", "MINEIRO"}, {"ESTADO", "SC"}, {"INATIVO", "1"}, {"VENDEDOR", 1}});
    // The blanks around " A " and the empty second line show that texts are trimmed and empty ones
    // skipped when the remarks are joined.
    pedido(12, 3, {{"VENDA_A_CONSUMIDOR_FINAL", "2"}, {"OBSERVACAO_01", " A "}, {"OBSERVACAO_03", "B"},
                   {"OBSERVACAO", "X"}});
    item(12, 1, 1, 0, 10);
    pedido(15, 3, {{"OBSERVACAO_02", "C"}});
    item(15, 1, 1, 0, 10);
    pedido(20, 3, {{"OBSERVACAO", "Y"}});
    item(20, 1, 1, 0, 10);
    auto n = nota();
    ASSERT_TRUE(importar(*n, {12, 15, 20}, 3));
    // Three times the order's defaults of 10, 1 and 2, as each order is billed in full.
    EXPECT_EQ(nota("VALOR_DESCONTO", 1) + "/" + nota("VALOR_SEGURO", 1) + "/" + nota("VALOR_DESPESA", 1), "30/3/6");
    EXPECT_EQ(nota("OBSERVACAO_EXTRA_01", 1), "PEDIDO 12  OC OC12,  PEDIDO 15  OC OC15,  PEDIDO 20  OC OC20");
    EXPECT_EQ(itens("NUMERO_PEDIDO_VENDA, NUMERO_PEDIDO", 1), "12;OC12|15;OC15|20;OC20");
    // The orders' remark lines two blanks apart, their remarks one.
    EXPECT_EQ(nota("OBSERVACAO_EXTRA_04", 1), "A  B  C");
    // Order 15 has no remark, and it leaves no extra blank between X and Y.
    EXPECT_EQ(nota("OBSERVACAO_PEDIDO", 1), "X Y");
}

// Two orders with their three remark lines full: the invoice's three lines
// take the text one after the other, nothing twice, and what passes them
// follows in the orders' remarks.
TEST_P(ImportacaoPedidoNota, RemarkLinesPastTheInvoicesThreeLinesAreKeptWhole)
{
    ScriptedDialogs dialogos;
    p.importaObservacao = true;
    // Lines of 67 equal letters: the letter and its count show where the text was cut.
    const auto linha = [](char c) { return QString(67, QLatin1Char(c)); };
    pedido(30, 1, {{"OBSERVACAO_01", linha('A')}, {"OBSERVACAO_02", linha('B')}, {"OBSERVACAO_03", linha('C')},
                   {"OBSERVACAO", "ENTREGAR PELA MANHA"}});
    item(30, 1, 1, 0, 10);
    pedido(31, 1, {{"OBSERVACAO_01", linha('D')}, {"OBSERVACAO_02", linha('E')}, {"OBSERVACAO_03", linha('F')}});
    item(31, 1, 1, 0, 10);
    auto n = nota();
    ASSERT_TRUE(importar(*n, {30, 31}));
    // Six lines of 67 with two blanks between them make 6 x 67 + 5 x 2 = 412 characters.
    const QString todas = QStringList{linha('A'), linha('B'), linha('C'), linha('D'), linha('E'), linha('F')}.join("  ");
    QStringList guardadas;
    for (const char* c : {"OBSERVACAO_EXTRA_04", "OBSERVACAO_EXTRA_05", "OBSERVACAO_EXTRA_06"})
        guardadas << nota(c, 1);
    // Each invoice line takes 70 characters: 67 A, two blanks and 1 B; then 66 B, two blanks and 2
    // C; then 65 C, two blanks and 3 D. Breaks fall wherever the 70 are reached, even inside a
    // word.
    EXPECT_EQ(guardadas, (QStringList{linha('A') + "  B", QString(66, 'B') + "  " + QString(2, 'C'),
                                      QString(65, 'C') + "  " + QString(3, 'D')}));
    // The three lines used up 210 characters. The rest starts exactly there, after the order's own
    // remark and one blank.
    EXPECT_EQ(nota("OBSERVACAO_PEDIDO", 1), "ENTREGAR PELA MANHA " + todas.mid(210));
}

// The rate is the "5,25" that importar() gives when asked.
TEST_P(ImportacaoPedidoNota, DollarRateMultipliesEveryValue)
{
    ScriptedDialogs dialogos;
    p.usaTaxaDolar = true;
    // State EX and the export nature 7101 go together here; the order brings both to the invoice.
    inserirNaEmpresa("CLIENTE", {{"CADASTRO", 5}, {"NOME", "FOREIGN"}, {"ESTADO", "EX"}, {"INATIVO", "1"}, {"VENDEDOR", 1}});
    pedido(15, 5, {{"NATUREZA_OPERACAO", "7101"}, {"VALOR_DESCONTO", 100}});
    // Inserted directly because item() fixes the nature at 5102 and has no place for the line's
    // share of expenses.
    inserirNaEmpresa("IT_PEDIDO_VENDA", {{"NUMERO", 15}, {"SEQ", 1}, {"PRODUTO", 10}, {"QUANTIDADE", 2}, {"VALOR", 10},
                                         {"NATUREZA_OPERACAO", "7101"}, {"VALOR_DESPESA_RATEADO", 1}});
    auto n = nota();
    ASSERT_TRUE(importar(*n, {15}, 5));
    // 100 x 5.25 = 525, with the rate itself stored next to it.
    EXPECT_EQ(nota("VALOR_DESCONTO", 1) + "/" + nota("TAXA_CONVERSAO_DOLAR", 1), "525/5.25");
    // The unit value 10 gives 52.5 and the share of 1 gives 5.25: shares are converted like
    // prices.
    EXPECT_EQ(itens("VALOR, VALOR_DESPESA_RATEADO", 1), "52.5;5.25");
}

TEST_P(ImportacaoPedidoNota, NatureClashIsRefusedBeforeAnythingChanges)
{
    ScriptedDialogs dialogos;
    pedido(15, 1);
    item(15, 1, 2, 0, 10);
    // The discount of 77 would show on the invoice if the header were added up before the natures
    // are compared.
    pedido(16, 1, {{"NATUREZA_OPERACAO", "6102"}, {"VALOR_DESCONTO", 77}});
    item(16, 1, 2, 0, 10);
    auto n = nota();
    ASSERT_TRUE(importar(*n, {15}));
    dialogos.answerOk();
    EXPECT_FALSE(importar(*n, {16}));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Natureza de Operação do Pedido 16 difere da Natureza da Nota "
                                                  "Fiscal. Importe o pedido em uma nova Nota Fiscal."));
    // Read from the record in memory, so a refused change still waiting to be saved would be
    // caught too.
    EXPECT_EQ(n->query1.field("VALOR_DESCONTO").asDouble(), 10);
    EXPECT_EQ(n->query1.field("NATUREZA_OPERACAO").asString(), "5102");
    EXPECT_EQ(itens("NUMERO_PEDIDO_VENDA", 1), "15");
    // The refused order stays entirely open and can be billed in an invoice of its own.
    EXPECT_EQ(faturado(16, 1), "0");
}

TEST_P(ImportacaoPedidoNota, LockedInvoiceIgnoresTheImportAction)
{
    ScriptedDialogs dialogos;
    auto n = nota();
    n->NotaEditavel = false;
    QStringList abertas;
    TelasImportacaoNota telas;
    telas.abrirModal = [&](const QString& classe) { abertas << classe; };
    // An invoice that cannot be edited ends the action before any screen is opened.
    EXPECT_FALSE(ImportarProdutosNota(*n, telas, {}, p));
    EXPECT_TRUE(abertas.isEmpty());
    EXPECT_FALSE(n->EmImportacao);

    // Editable: the option dialog, then the picker of the chosen kind; a
    // picker left without rows imports nothing.
    n->NotaEditavel = true;
    telas.abrirModal = [&](const QString& classe) {
        abertas << classe;
        // The flag is already up while the option dialog is open, not only once rows are being
        // imported.
        EXPECT_TRUE(n->EmImportacao);
        if (classe.endsWith(QLatin1String("opcao_impressao")))
            importacao::DefinirOpcaoImportacao(importacao::OpcaoPedidoVenda);
    };
    // The picker callback chooses nothing, so there are no rows to import and the action answers
    // false.
    EXPECT_FALSE(ImportarProdutosNota(*n, telas, {}, p));
    EXPECT_EQ(abertas, (QStringList{"Tfrmmov_nota_fiscal_venda_opcao_impressao",
                                    "Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"}));
    // Lowered again on this way out as well; left up, the invoice would go on as if an import were
    // running.
    EXPECT_FALSE(n->EmImportacao);
}

TEST_P(ImportacaoPedidoNota, RemittanceNeedsCustomerDateAndNatureAndAReturnAlwaysClearsTheScreen)
{
    ScriptedDialogs dialogos;
    struct Caso {
        int cliente;
        bool emissao;
        const char* natureza;
        const char* mensagem;
        CampoNota foco;
    };
    // In each row exactly one of the three fields is missing, so the message and the focused field
    // point to that one alone.
    const Caso casos[] = {
        {0, true, "5102", "Cliente da Nota Fiscal não informado. Preencha o campo para poder salvar o registro...",
         CampoNota::Cliente},
        {1, false, "5102", "Data da Emissão não Informada ou Inválida. Verifique...", CampoNota::Emissao},
        {1, true, "", "Natureza de Operação da Nota Fiscal não informado. Preencha o campo para poder salvar o "
                      "registro...",
         CampoNota::Natureza},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        auto n = nota();
        n->query1.field("CLIENTE").setInt(c.cliente);
        if (!c.emissao)
            n->query1.field("EMISSAO").setNull();
        n->query1.field("NATUREZA_OPERACAO").setString(QString::fromUtf8(c.natureza));
        QStringList abertas;
        // Optional, so that a focus that was never set is told apart from a focus on the wrong
        // field.
        std::optional<CampoNota> focado;
        TelasImportacaoNota telas;
        telas.abrirModal = [&](const QString& classe) {
            abertas << classe;
            importacao::DefinirOpcaoImportacao(importacao::OpcaoRemessa);
        };
        telas.focar = [&](CampoNota campo) { focado = campo; };
        // Each refusal opens one dialog, so one answer is queued per case.
        dialogos.answerOk();
        EXPECT_FALSE(ImportarProdutosNota(*n, telas, {}, p));
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(focado, c.foco);
        // The check comes after the option dialog, because these fields are needed for a
        // remittance but not for the other kinds.
        EXPECT_EQ(abertas, QStringList{"Tfrmmov_nota_fiscal_venda_opcao_impressao"}) << "no picker opens";
        EXPECT_FALSE(n->EmImportacao);
    }
    // A return dialog left without importing: the screen is cleared all the same.
    auto n = nota();
    bool limpou = false;
    TelasImportacaoNota telas;
    // Chooses the return and then does nothing when its dialog opens, like a user who closes it.
    telas.abrirModal = [](const QString& classe) {
        if (classe.endsWith(QLatin1String("opcao_impressao")))
            importacao::DefinirOpcaoImportacao(importacao::OpcaoDevolucao);
    };
    telas.limpar = [&] { limpou = true; };
    // True here although nothing was imported and the invoice has no customer: a return does not
    // ask for the fields a remittance needs.
    EXPECT_TRUE(ImportarProdutosNota(*n, telas, {}, p));
    EXPECT_TRUE(limpou);
}

// Internal control documents: always a new invoice, its header from the
// document of the first chosen row and the customer's register, one item per
// chosen row linked to its document item; a document can be billed again.
class ImportacaoControleNota : public ImportacaoPedidoNota {
protected:
    // Issued at 18:00, so a document of the period's last day is found only if the filter reaches
    // to the end of that day.
    void controle(int numero, const QDate& emissao, QVariantMap extra)
    {
        QVariantMap v{{"NUMERO", numero}, {"CLIENTE", 1}, {"EMISSAO", QDateTime(emissao, QTime(18, 0))},
                      {"REPRESENTANTE", 1}, {"COMISSAO", 3}, {"TRANSPORTADORA", 1}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            v.insert(it.key(), it.value());
        inserirNaEmpresa("CONTROLE_INTERNO", v);
    }
    // TOTAL is the bare product and is not rounded here, so rounding seen on the invoice was done
    // by the import.
    void itemControle(int numero, int seq, const char* descricao, double quantidade, double valor)
    {
        inserirNaEmpresa("IT_CONTROLE_INTERNO", {{"NUMERO", numero}, {"SEQ", seq}, {"PRODUTO", 10}, {"DESCRICAO", descricao},
                                                 {"UNIDADE", "UN"}, {"QUANTIDADE", quantidade}, {"VALOR", valor},
                                                 {"TOTAL", quantidade * valor}, {"PERCENTUAL_COMISSAO", 1.5}});
    }
    // The internal-control picker as the import action opens it.
    TelasImportacaoNota telasPicker(std::function<void(ListaImportacaoControleInterno&)> filtrar)
    {
        TelasImportacaoNota telas;
        // Takes `filtrar` by value, because the callback is kept in `telas` and runs after this
        // function has returned.
        telas.abrirModal = [this, filtrar](const QString& classe) {
            if (classe.endsWith(QLatin1String("opcao_impressao"))) {
                importacao::DefinirOpcaoImportacao(importacao::OpcaoControleInterno);
                return;
            }
            // A failed ASSERT leaves only this lambda; the import then goes on with nothing
            // chosen.
            ASSERT_EQ(classe, QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_controle_interno"));
            ListaImportacaoControleInterno l(banco, EmpresaAtual);
            filtrar(l);
            // Leaves the chosen rows in the shared selection, where the import action looks for
            // them once the modal callback returns.
            EXPECT_TRUE(l.Importar());
        };
        return telas;
    }
    DialogosImportacaoNota dialogosControle()
    {
        DialogosImportacaoNota d;
        // Reaches for `confirmacao` when a question is asked, so a test may replace it even after
        // this object was built.
        d.confirmar = [this](const QString& t) { return confirmacao(t); };
        return d;
    }
};

// Documents 30 and 31 of customer 1 fall in the period. Document 32 falls in it too but belongs to
// customer 7, and must stay out.
TEST_P(ImportacaoControleNota, DocumentsOfAPeriodBecomeOneNewInvoice)
{
    ScriptedDialogs dialogos;
    p.somaFrete = true;
    inserirNaEmpresa("TRANSPORTADORA", {{"CADASTRO", 1}, {"NOME", "TRANSP"}, {"PLACA", "ABC1234"}, {"ESTADO_PLACA", "SC"}});
    inserirNaEmpresa("CLIENTE", {{"CADASTRO", 7}, {"NOME", "OUTRO"}, {"ESTADO", "SC"}, {"INATIVO", "1"}, {"NATUREZA", "6102"},
                                 {"VENDEDOR", 1}});
    controle(30, QDate(2026, 5, 1), {{"CONTATO", "ANA"}, {"VALOR_DESCONTO", 5}, {"VALOR_FRETE", 8}, {"DIAS_01", 30}});
    itemControle(30, 1, "PARAFUSO", 2, 10);
    // 1.0004 x 3.456 is about 3.457. It is expected on the invoice as quantity 1, value 3.46 and
    // total 3.46.
    itemControle(30, 2, "ARRUELA", 1.0004, 3.456);
    // Its item comes first in description order: the header is this document's.
    controle(31, QDate(2026, 5, 31), {{"CONTATO", "BIA"}, {"VALOR_DESCONTO", 1.005}, {"VALOR_SEGURO", 2},
                                      {"VALOR_DESPESA", 3}, {"VALOR_FRETE", 4}, {"DIAS_01", 45}, {"DIAS_10", 100}});
    itemControle(31, 1, "ALICATE", 4, 2);
    inserirNaEmpresa("CONTROLE_INTERNO", {{"NUMERO", 32}, {"CLIENTE", 7}, {"EMISSAO", QDateTime(QDate(2026, 5, 10), QTime())}});
    itemControle(32, 1, "AAA", 1, 1);

    auto n = nota();
    // Neither document fills DIAS_11, so the new invoice's own value is noted to check that it is
    // left alone.
    const QString dias11Novo = n->query1.field("DIAS_11").asString();
    // Something typed on the screen's new invoice before the import is dropped.
    n->query1.field("CLIENTE").setInt(7);
    ASSERT_TRUE(ImportarProdutosNota(*n, telasPicker([](ListaImportacaoControleInterno& l) {
                                         EXPECT_EQ(l.FiltrarPorPeriodo(QDate(2026, 5, 1), QDate(2026, 5, 31), 1), QString());
                                     }),
                                     dialogosControle(), p));
    EXPECT_FALSE(n->EmImportacao);
    // BIA is document 31's contact: ALICATE is the first row by description, and the header
    // follows the first row, not the lowest number. The nature comes from the customer's register.
    EXPECT_EQ(nota("CLIENTE", 1) + "/" + nota("NATUREZA_OPERACAO", 1) + "/" + nota("CONTATO", 1), "1/5102/BIA");
    EXPECT_EQ(nota("DESCRICAO_NATUREZA_OPERACAO", 1), "VENDA");
    EXPECT_EQ(nota("REPRESENTANTE", 1) + "/" + nota("NOME_REPRESENTANTE", 1) + "/" + nota("COMISSAO", 1), "1/REP/3");
    // No delivery address: no delivery CNPJ, whatever the register's delivery field holds.
    EXPECT_EQ(nota("CNPJ_CPF_ENTREGA", 1), "<null>");
    // Document 31's charges alone. Adding both would give a freight of 12, not 4; the discount
    // 1.005 is rounded to 1.01.
    EXPECT_EQ(nota("VALOR_DESCONTO", 1) + "/" + nota("VALOR_SEGURO", 1) + "/" + nota("VALOR_DESPESA", 1) + "/" +
                  nota("VALOR_FRETE", 1),
              "1.01/2/3/4");
    EXPECT_EQ(nota("DIAS_01", 1) + "/" + nota("DIAS_10", 1), "45/100");
    EXPECT_EQ(n->query1.field("DIAS_11").asString(), dias11Novo);
    EXPECT_EQ(nota("NOME_TRANSPORTADORA", 1) + "/" + nota("PLACA", 1) + "/" + nota("UF_PLACA", 1), "TRANSP/ABC1234/SC");
    EXPECT_EQ(nota("OBSERVACAO_EXTRA_01", 1), QString()); // no order lines
    // The items run by description over both documents, each tied to its own document and SEQ. The
    // weights are quantity x 2, and the last column is empty because no sales order is involved.
    EXPECT_EQ(itens("NUMERO_CONTROLE_INTERNO, SEQ_CONTROLE_INTERNO, DESCRICAO, QUANTIDADE, VALOR, TOTAL, "
                    "PERCENTUAL_COMISSAO, PESO_BRUTO, NUMERO_PEDIDO_VENDA",
                    1).toStdString(),
              "31;1;ALICATE;4;2;8;1.5;8;|30;2;ARRUELA;1;3.46;3.46;1.5;2;|30;1;PARAFUSO;2;10;20;1.5;4;");
    EXPECT_EQ(n->query1.field("NUMERO").asInt(), 1);
    EXPECT_EQ(n->ModoInclusao, 0);
}

TEST_P(ImportacaoControleNota, ADeliveryAddressGivesTheCustomersOwnCnpjForTheDelivery)
{
    ScriptedDialogs dialogos;
    // The register still holds the other delivery CNPJ set by the fixture. With a delivery address
    // given, the customer's own number has to be used instead.
    executar("UPDATE CLIENTE SET CNPJ_CPF = '22.222.222/0001-22', ENDERECO_ENTREGA = 'RUA DA OBRA' "
             "WHERE EMPRESA = :E AND CADASTRO = 1",
             {{"E", EmpresaAtual}});
    controle(30, QDate(2026, 5, 1), {});
    itemControle(30, 1, "PARAFUSO", 2, 10);
    auto n = nota();
    ASSERT_TRUE(ImportarProdutosNota(
        *n, telasPicker([](ListaImportacaoControleInterno& l) { EXPECT_EQ(l.FiltrarPorNumero(30), QString()); }),
        dialogosControle(), p));
    EXPECT_EQ(nota("ENDERECO_ENTREGA", 1) + "/" + nota("CNPJ_CPF_ENTREGA", 1), "RUA DA OBRA/22.222.222/0001-22");
}

TEST_P(ImportacaoControleNota, BillingADocumentAgainGivesAnotherInvoiceWithTheSameItems)
{
    ScriptedDialogs dialogos;
    controle(30, QDate(2026, 5, 1), {});
    itemControle(30, 1, "PARAFUSO", 2, 10);
    itemControle(30, 2, "ARRUELA", 1, 3);
    auto n = nota();
    // Kept in a variable and used for both imports, so both make the very same choice.
    const auto porNumero = telasPicker([](ListaImportacaoControleInterno& l) { EXPECT_EQ(l.FiltrarPorNumero(30), QString()); });
    ASSERT_TRUE(ImportarProdutosNota(*n, porNumero, dialogosControle(), p));
    QStringList perguntas;
    // Any question would be noted and declined, so a warning about billing the document twice
    // would stop the second import and show in the list.
    confirmacao = [&](const QString& t) {
        perguntas << t;
        return false;
    };
    ASSERT_TRUE(ImportarProdutosNota(*n, porNumero, dialogosControle(), p));
    EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join(QLatin1Char('|')).toStdString();
    // The invoice on screen was already stored as 1, and the second import starts number 2 rather
    // than adding to it.
    EXPECT_EQ(n->query1.field("NUMERO").asInt(), 2);
    const QString colunas = QStringLiteral("NUMERO_CONTROLE_INTERNO, SEQ_CONTROLE_INTERNO, DESCRICAO, QUANTIDADE, TOTAL");
    // Invoice 1 is read again as well, so the comparison also fails if the second import changed
    // it.
    EXPECT_EQ(itens(colunas, 2), itens(colunas, 1));
    EXPECT_EQ(itens(colunas, 2), "30;2;ARRUELA;1;3|30;1;PARAFUSO;2;20");
}

// Industrialisation remittances: a new invoice for the customer, nature and
// representative on screen, one item per chosen material at the
// remittance's value, one reference per entry key.
class ImportacaoRemessaNota : public ImportacaoPedidoNota {
protected:
    void SetUp() override
    {
        // The base SetUp comes first: the natures, customers, representative and product 10 used
        // below come from it.
        ImportacaoPedidoNota::SetUp();
        // This table has no company column and is shared, so the row may already be there; a plain
        // insert could then fail on the key.
        executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('55', 'NF-e') "
                 "MATCHING (CADASTRO)");
        // Product 11 has a sale price and no weight: it serves the case of an entry without a
        // value, and its items weigh 0.
        inserirNaEmpresa("PRODUTO", {{"CADASTRO", 11}, {"DESCRICAO", "P11"}, {"PRECO_VENDA", 3}});
        inserirNaEmpresa("FORNECEDOR", {{"CADASTRO", 1}, {"NOME", "REMETENTE"}});
    }
    // The number goes in twice, as the document's number and as its numeric code, so each entry
    // number gives a key of its own.
    static QString chave(int numero)
    {
        return MontarChaveAcesso(42, QStringLiteral("2605"), QStringLiteral("99999999000100"), QStringLiteral("55"), 1,
                                 numero, 1, numero);
    }
    // A posted purchase entry of May with its materials (code, quantity, unit value).
    void remessa(int numero, const QString& chaveEntrada, const QList<std::tuple<int, double, double>>& materiais)
    {
        // `chaveEntrada` may be empty, for an entry that has no key to be referenced.
        inserirNaEmpresa("ENTRADA", {{"NUMERO", numero}, {"SERIE", "1"}, {"FORNECEDOR", 1},
                                     {"RECEBIMENTO", QDateTime(QDate(2026, 5, 10), QTime(8, 0))},
                                     {"STATUS", QStringLiteral("Lançada")}, {"TIPO_NOTA_FISCAL", "Compra"},
                                     {"IDENTIFICACAO_XML", chaveEntrada}});
        // Counted up before use, so the first material gets SEQ 1.
        int seq = 0;
        for (const auto& [material, quantidade, valor] : materiais)
            inserirNaEmpresa("IT_ENTRADA", {{"NUMERO", numero}, {"SEQ", ++seq}, {"MATERIA_PRIMA", material},
                                            {"QUANTIDADE", quantidade}, {"VALOR", valor}});
    }
    // The screen with a customer, representative and nature typed.
    std::unique_ptr<NotaFiscalVenda> notaRemessa(int cliente, const char* natureza = "5102")
    {
        // These are the three header fields a remittance takes from the screen. Only the
        // representative is the same in every test.
        auto n = nota();
        n->query1.field("CLIENTE").setInt(cliente);
        n->query1.field("REPRESENTANTE").setInt(1);
        n->query1.field("NATUREZA_OPERACAO").setString(QString::fromLatin1(natureza));
        return n;
    }
    // Every row of May with something left to bill, picked and imported.
    bool importarRemessas(NotaFiscalVenda& n, std::optional<QString> taxa = std::nullopt)
    {
        // The filter brings whatever is still open in May, including entries left over by a
        // refused import earlier in the same test.
        ListaImportacaoRemessa l(banco, EmpresaAtual, false);
        EXPECT_EQ(l.Filtrar(QDate(2026, 5, 1), QDate(2026, 5, 31)), QString());
        importacao::IniciarSelecao();
        EXPECT_TRUE(l.Importar());
        DialogosImportacaoNota d;
        d.confirmar = confirmacao;
        // An empty optional stands for the question left without an answer.
        d.pedirTaxaDolar = [taxa] { return taxa; };
        n.EmImportacao = true;
        const bool r = ImportaRemessaIndustrializacao(n, *importacao::RegistrosEscolhidos(), p, d);
        n.EmImportacao = false;
        return r;
    }
    // The keys in SEQ order, so both a missing reference and a doubled one show in the text.
    QString referencias(int numero)
    {
        QStringList r;
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, QStringLiteral("SELECT IDENTIFICACAO_ARQUIVO_XML FROM IT_NOTA_REFERENCIADA WHERE EMPRESA = :E "
                                       "AND SERIE = 1 AND NUMERO = :N ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("N"), numero);
        for (q.open(); !q.eof(); q.next())
            r << q.field(0).asString();
        return r.join(QLatin1Char('|'));
    }
    // Used before and after a refused import, to see that no header was left behind.
    QString contarNotas() { return ler("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}); }
};

TEST_P(ImportacaoRemessaNota, TypedNumberKeptStoredInvoiceLeftAndOneReferencePerEntry)
{
    ScriptedDialogs dialogos;
    // Two materials of entry 100 and one of 101 at their own values; entry
    // 102 has no key and no value (the product's sale price).
    remessa(100, chave(100), {{10, 3, 4.5}, {11, 2, 4.5}});
    remessa(101, chave(101), {{10, 1, 4.25}});
    remessa(102, QString(), {{11, 4, 0}});
    auto n = notaRemessa(1);
    // A number typed over the proposed one, to check that the import stores the invoice under it.
    n->query1.field("NUMERO").setInt(7);
    ASSERT_TRUE(importarRemessas(*n));
    EXPECT_EQ(n->query1.field("NUMERO").asInt(), 7);
    EXPECT_EQ(n->ModoInclusao, 0);
    EXPECT_EQ(nota("CLIENTE", 7) + "/" + nota("NOME_CLIENTE", 7) + "/" + nota("NATUREZA_OPERACAO", 7) + "/" +
                  nota("DESCRICAO_NATUREZA_OPERACAO", 7),
              "1/CLIENTE 1/5102/VENDA");
    EXPECT_EQ(nota("REPRESENTANTE", 7) + "/" + nota("NOME_REPRESENTANTE", 7) + "/" + nota("TIPO_COMISSAO", 7), "1/REP/Fatura");
    EXPECT_EQ(nota("MODELO_NOTA_REFERENCIADA", 7) + "/" + nota("UTILIZA_PRECO_CUSTO", 7) + "/" +
                  nota("TAXA_CONVERSAO_DOLAR", 7),
              "55/1/1");
    // Sorted by product and then by entry. Entry 102 has no value, so it takes product 11's sale
    // price: 4 x 3 = 12. Product 10 weighs 2 per unit, so 3 units give 6 and 1 unit gives 2.
    EXPECT_EQ(itens("PRO_COMPRA_NOTA, PRODUTO, QUANTIDADE, VALOR, TOTAL, BONIFICADO, PESO_BRUTO", 7).toStdString(),
              "100;10;3;4.5;13.5;Não;6|101;10;1;4.25;4.25;Não;2|100;11;2;4.5;9;Não;0|102;11;4;3;12;Não;0");
    // One reference per keyed entry; the entry without a key adds none.
    EXPECT_EQ(referencias(7), chave(100) + "|" + chave(101));

    // The stored invoice on screen, its customer typed over: the next
    // remittance goes to a new invoice and invoice 7 stays as it was.
    remessa(103, chave(103), {{10, 2, 5}});
    // The invoice on screen is stored by now. Typing another customer must serve the new invoice
    // without being saved into this one.
    n->query1.field("CLIENTE").setInt(2);
    ASSERT_TRUE(importarRemessas(*n));
    const int nova = n->query1.field("NUMERO").asInt();
    // The test asks only for a different number, not for a particular one.
    EXPECT_NE(nova, 7);
    EXPECT_EQ(nota("CLIENTE", nova) + "/" + itens("PRO_COMPRA_NOTA, QUANTIDADE", nova) + "/" + referencias(nova),
              "2/103;2/" + chave(103));
    EXPECT_EQ(nota("CLIENTE", 7), "1");
    // The items of invoice 7 are those of the first import; entry 103 was not added to them.
    EXPECT_EQ(itens("PRO_COMPRA_NOTA", 7), "100|101|100|102");
}

TEST_P(ImportacaoRemessaNota, DollarRateOfAnExportNature)
{
    ScriptedDialogs dialogos;
    p.usaTaxaDolar = true;
    inserirNaEmpresa("CLIENTE", {{"CADASTRO", 5}, {"NOME", "FOREIGN"}, {"ESTADO", "EX"}, {"INATIVO", "1"}, {"VENDEDOR", 1}});
    // The accepted rates come first on purpose. A refused import leaves its entry open, and a
    // later accepted one would pick it up as a second item and spoil the expected value.
    const struct {
        std::optional<QString> resposta;
        const char* taxa;   // the stored rate and its copy on screen; empty: refused
        const char* valor;  // the item's value, three decimals
    } casos[] = {{QStringLiteral("5,1234"), "5.1234", "23.055"},
                 {QStringLiteral("5,123456"), "5.1235", "23.056"},
                 {QStringLiteral("abc"), "", ""},
                 {std::nullopt, "", ""}};
    int entrada = 200;
    for (const auto& c : casos) {
        // A new entry for each case, as the accepted imports use theirs up.
        remessa(++entrada, chave(entrada), {{10, 1, 4.5}});
        auto n = notaRemessa(5, "7101");
        const QString antes = contarNotas();
        // An empty rate marks the refused cases: a text that is no number and a question left
        // without an answer end in the same message.
        if (QString::fromLatin1(c.taxa).isEmpty()) {
            dialogos.answerOk();
            EXPECT_FALSE(importarRemessas(*n, c.resposta));
            EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Taxa de Conversão do Dólar Informada é Inválida. Verifique..."));
            EXPECT_EQ(contarNotas(), antes) << "nothing stored";
            // The invoice keeps its neutral rate of 1, so a refused answer cannot multiply later
            // values.
            EXPECT_EQ(n->TaxaConversaoDolar, 1);
            continue;
        }
        ASSERT_TRUE(importarRemessas(*n, c.resposta));
        const int numero = n->query1.field("NUMERO").asInt();
        // arg() fills both %1 with the same text, since the stored rate and the one on screen must
        // agree. A rate typed with six decimals is kept with four: 5,123456 becomes 5.1235.
        EXPECT_EQ(nota("TAXA_CONVERSAO_DOLAR", numero) + "/" + n->query1.field("TAXA_CONVERSAO_DOLAR_NOVA").asString(),
                  QStringLiteral("%1/%1").arg(QString::fromLatin1(c.taxa)));
        // 4.5 x 5.1234 = 23.0553 is stored as 23.055, and 4.5 x 5.1235 = 23.05575 as 23.056.
        EXPECT_EQ(itens("VALOR", numero), QString::fromLatin1(c.valor));
    }
}

TEST_P(ImportacaoRemessaNota, PlatesOnlyInsideTheStateOrAbroad)
{
    ScriptedDialogs dialogos;
    inserirNaEmpresa("TRANSPORTADORA", {{"CADASTRO", 1}, {"NOME", "TRANSP"}, {"PLACA", "ABC1234"}, {"ESTADO_PLACA", "SC"}});
    inserirNaEmpresa("TRANSPORTADORA", {{"CADASTRO", 2}, {"NOME", "REDESP"}, {"FONE", "4833330000"}});
    // Same carrier, same plate; only the customer's state and the nature that fits it change. The
    // plate is dropped for PR and kept for SC and EX.
    const struct {
        int cliente;
        const char *estado, *natureza, *placa;
    } casos[] = {{20, "EX", "7101", "ABC1234"}, {21, "PR", "6102", ""}, {22, "SC", "5102", "ABC1234"}};
    int entrada = 300;
    for (const auto& c : casos) {
        // Carrier and redispatch come from the customer's register; nothing about them is typed on
        // the invoice.
        inserirNaEmpresa("CLIENTE", {{"CADASTRO", c.cliente}, {"NOME", "C"}, {"ESTADO", c.estado}, {"INATIVO", "1"},
                                     {"TRANSPORTADORA", 1}, {"REDESPACHO", 2}});
        remessa(++entrada, chave(entrada), {{10, 1, 4.5}});
        auto n = notaRemessa(c.cliente, c.natureza);
        ASSERT_TRUE(importarRemessas(*n));
        const int numero = n->query1.field("NUMERO").asInt();
        // COALESCE goes in as the column name, so a plate stored as null and an empty one both
        // read as an empty text.
        EXPECT_EQ(nota("NOME_TRANSPORTADORA", numero) + "/" + nota("COALESCE(PLACA, '')", numero),
                  QStringLiteral("TRANSP/") + c.placa)
            << c.estado;
        // The redispatch is filled alike for the three states, so the rule about plates does not
        // touch it.
        EXPECT_EQ(nota("NOME_REDESPACHO", numero) + "/" + nota("FONE_REDESPACHO", numero) + "/" +
                      nota("TIPO_REDESPACHO", numero),
                  "REDESP/4833330000/CIF");
    }
}

TEST_P(ImportacaoRemessaNota, ClearedNumberRefusedAndTheReturnedQuantityWarning)
{
    ScriptedDialogs dialogos;
    // A number field emptied on screen: the header keeps what it has and its
    // save refuses; nothing is stored.
    remessa(400, QString(), {{10, 2, 4.5}});
    auto n = notaRemessa(1);
    // 0 stands for the emptied number field.
    n->query1.field("NUMERO").setInt(0);
    const QString antes = contarNotas();
    dialogos.answerOk();
    EXPECT_FALSE(importarRemessas(*n));
    EXPECT_EQ(dialogos.lastText(), MensagemCampoObrigatorio(QStringLiteral("Número da Nota Fiscal")));
    // No header is stored for the refused import, and entry 400 stays open for the next one.
    EXPECT_EQ(contarNotas(), antes);

    // An invoice typed by hand already took 8 of the 10 of entry 401 against
    // its key (without pointing at the entry, so the picker still offers 10):
    // the imported item is warned about and stored all the same.
    remessa(401, chave(401), {{11, 10, 2}});
    inserirNaEmpresa("NOTA", {{"SERIE", 1}, {"NUMERO", 90}, {"STATUS", "Pendente"}, {"CLIENTE", 1}});
    // 8 already returned plus the 10 now imported make 18 against the entry's 10, which is what
    // brings the warning up.
    inserirNaEmpresa("IT_NOTA", {{"SERIE", 1}, {"NUMERO", 90}, {"SEQ", 1}, {"PRODUTO", 11}, {"QUANTIDADE", 8}});
    // Only the key ties invoice 90 to entry 401; its item names no entry.
    inserirNaEmpresa("IT_NOTA_REFERENCIADA", {{"SERIE", 1}, {"NUMERO", 90}, {"SEQ", 1}, {"IDENTIFICACAO_ARQUIVO_XML", chave(401)}});
    // Starts from a fresh invoice, because the first one still has its number emptied.
    n = notaRemessa(1);
    dialogos.answerOk();
    ASSERT_TRUE(importarRemessas(*n));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Produto P11 ( 11 ) encontra-se parcialmente baixado. A quantidade "
                                                  "informada excede a quantidade da nota original. Verifique..."));
    // Entry 400 is there too: it was refused above for the missing number, so the list still
    // offered it. The full 10 of entry 401 are stored in spite of the warning.
    EXPECT_EQ(itens("PRO_COMPRA_NOTA, QUANTIDADE", n->query1.field("NUMERO").asInt()), "400;2|401;10");
}

// Each fixture needs its own line. The derived ones run only the tests written for them and do not
// repeat those of ImportacaoPedidoNota.
KELMARIS_ON_BOTH_ENGINES(ImportacaoRemessaNota);

KELMARIS_ON_BOTH_ENGINES(ImportacaoPedidoNota);
KELMARIS_ON_BOTH_ENGINES(ImportacaoControleNota);

} // namespace
