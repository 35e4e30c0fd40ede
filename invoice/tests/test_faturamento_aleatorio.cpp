// Random orders billed on a real database: a quote made into an order, more
// items typed on the order, the order billed into an invoice and its titles
// generated. Each document rounds its own figures; they must agree to the
// cent, and the titles must add up to the invoice.
#include "invoice/importacao_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice/titulos_nota_venda.h"
#include "invoice_flow/importacao_pedido_venda.h"
#include "sales/importacao_orcamento.h"
#include "sales/orcamento.h"
#include "sales/pedido_venda_faccao.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/telas_sales.h"
#include "sales/umov_pedido_venda_madereira.h"
#include "services/globais_vendas.h"
#include "services/importacao_documentos.h"
#include "services/relogio.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>

namespace {

// The fixture builds a company, one client and three products, then carries random documents along
// a chain: orcamento makes an approved quote, the import turns it into an order, itensDigitados or
// digitarItem add lines, fecharPedido saves everything again and faturarPedido bills it. The steps
// share hoje, gerador, the parameter copies and nota, so a test calls them in that order. What the
// tests compare is read back from the database through linha, not taken from the objects that
// wrote it.
class FaturamentoAleatorio : public TesteComModulo {
protected:
    // The order of the inserts matters: the company's row goes in before its parameters are
    // opened, and the nature and the representative go in before the client that names them. The
    // parameter copies are taken last, once all of these rows are stored.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        hoje = QDate(2026, 3, 10);
        // The clock reads the member each time it is asked, so a change to hoje moves the
        // station's time too. The lambda holds the fixture's address, which ties it to this
        // object's lifetime.
        DefinirRelogioEstacao([this] { return QDateTime(hoje, QTime(10, 0)); });
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, REGIME_TRIBUTARIO, NOTA_SERIE, USA_DESCONTO_ITEM_PEDIDO_VENDA, "
                 "CALCULO_FRETE_VENDA) VALUES (:E, 'SC', 3, 1, '2', 'Soma o Valor do Frete com o Total dos Produtos')",
                 {{"E", EmpresaAtual}});
        AbrirParametrosEmpresa();
        // PR is the client's state, and 12 is the rate orcamento and digitarItem put on their
        // items. The tests that leave the rate to the product's choice expect the same 12 from
        // this row for ordinary goods.
        executar("INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, 'PR', 18, 12)",
                 {{"E", EmpresaAtual}});
        natureza("6101", "000", false);
        // The representative is the client's VENDEDOR and the one the garment order names, at no
        // commission.
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, TIPO_COMISSAO, INATIVO) "
                 "VALUES (:E, 1, 'REP', 0, 'Fatura', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_SUBSTITUICAO_TRIBUTARIA, INATIVO, "
                 "NATUREZA, VENDEDOR) VALUES (:E, 7, 'ANA', 'PR', 'Normal', '1', '6101', 1)",
                 {{"E", EmpresaAtual}});
        // IPI at 10 %, 5 % and none; the middle one's ICMS base reduced.
        for (auto [produto, ipi, reducao] : {std::tuple{10, 10.0, 0.0}, std::tuple{11, 5.0, 33.33},
                                             std::tuple{12, 0.0, 0.0}})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, PESO_BRUTO, "
                     "PESO_LIQUIDO, PRECO_CUSTO, IPI, REDUCAO_ALIQUOTA_12, TRIBUTO) VALUES (:E, :P, :D, '2', '1', "
                     "1.25, 1, 3, :I, :R, '000')",
                     {{"E", EmpresaAtual}, {"P", produto}, {"D", QStringLiteral("PRODUTO %1").arg(produto)},
                      {"I", ipi}, {"R", reducao}});
        // These are copies held by the fixture. A test that wants another setting changes the
        // copy, as with importacao.usaDescontoItemPedido, and leaves the stored company row as it
        // is.
        cfg = ConfiguracaoNota::daEmpresaAtual();
        importacao = ParametrosImportacaoNota::daEmpresaAtual();
        itemPedido = ParametrosItemPedidoAtual();
    }
    void TearDown() override
    {
        // The clock goes back first, because the lambda set in SetUp points at this fixture and
        // must not be called once the object is gone.
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }

    // Quantities with three decimals, prices with five (two on the quote,
    // which stores them so), discounts with two. Half the lines are odd
    // whole quantities at a price ending in half a cent, whose totals fall
    // on the half that binary doubles hold just below or above.
    bool meioCentavo() { return std::bernoulli_distribution(0.5)(gerador); }
    // With meio the draw of 0 to 4 gives 1, 3, 5, 7 or 9. Odd matters: 3 at 1.005 is 3.015 and
    // still ends on the half cent, while 2 at 1.005 is 2.01 and has nothing left to round.
    // Otherwise the range is 0.001 to 999.999.
    double quantidade(bool meio)
    {
        return meio ? std::uniform_int_distribution<int>(0, 4)(gerador) * 2 + 1
                    : std::uniform_int_distribution<int>(1, 999999)(gerador) / 1000.0;
    }
    double preco(int casas, bool meio)
    {
        // A draw of 1 gives 15 / 1000 = 0.015 and one of 200000 gives 2000.005, so the third
        // decimal is a 5 whatever is drawn. A price of two decimals cannot hold that digit, so
        // meio has no effect on it.
        if (meio && casas == 5)
            return (std::uniform_int_distribution<int>(1, 200000)(gerador) * 10 + 5) / 1000.0;
        const int escala = casas == 5 ? 100000 : 100;
        // Drawing an integer and dividing once gives the double nearest to the decimal price. The
        // range is 0.01 to 2000.00 with two decimals and 0.00001 to 2000.00000 with five.
        return std::uniform_int_distribution<int>(1, 2000 * escala)(gerador) / static_cast<double>(escala);
    }
    double desconto()
    {
        // With discounts off the test stops at the first operand and takes nothing from the
        // generator, so the same seed gives other documents when descontoNosItens changes. With
        // them on, about half the calls still give 0 and the rest 0.01 to 50.00 per cent.
        return !descontoNosItens || std::bernoulli_distribution(0.5)(gerador) ? 0.0
                                                         : std::uniform_int_distribution<int>(1, 5000)(gerador) / 100.0;
    }
    int produto() { return std::uniform_int_distribution<int>(10, 12)(gerador); }

    // Saves the header first, since the items need the number it returns, then one to three items,
    // and approves the quote last. Failures are reported with EXPECT because ASSERT can't be used
    // in a function that returns a value.
    int orcamento()
    {
        CabecalhoOrcamento c = NovoCabecalhoOrcamento(EmpresaAtual, hoje);
        c.valores["CLIENTE"] = 7;
        c.valores["NOME_CLIENTE"] = "ANA";
        c.valores["CNPJ_CPF_CLIENTE"] = "111.444.777-35";
        c.valores["CIDADE_CLIENTE"] = "CURITIBA";
        c.valores["ESTADO_CLIENTE"] = "PR";
        c.valores["NATUREZA_OPERACAO"] = "6101";
        c.valores["TIPO_SUBSTITUICAO_TRIBUTARIA"] = "Normal";
        c.valores["ENQUADRAMENTO_TRIBUTARIO"] = "Lucro Real";
        // In currency, 0.00 to 20.00, not a percentage like the items' discounts.
        c.valores["VALOR_DESCONTO"] =
            descontoNoCabecalho ? std::uniform_int_distribution<int>(0, 2000)(gerador) / 100.0 : 0.0;
        const ResultadoOrcamento r = GravarOrcamento(banco, c, true, false, hoje);
        EXPECT_TRUE(r.gravado) << (r.recusa ? r.recusa->mensagem.toStdString() : std::string());
        const int itens = std::uniform_int_distribution<int>(1, 3)(gerador);
        for (int k = 0; k < itens; ++k) {
            ItemOrcamento i;
            i.empresa = EmpresaAtual;
            i.numero = r.numero;
            i.produto = produto();
            i.descricao = QStringLiteral("PRODUTO %1").arg(i.produto);
            i.naturezaOperacao = "6101";
            i.aliquotaIcms = 12;
            // On a quote line meio changes the quantity alone, since the price has two decimals.
            // An odd whole quantity then gives whole cents, and what is left to round comes from
            // the discounts and taxes.
            const bool meio = meioCentavo();
            i.quantidade = quantidade(meio);
            i.valor = preco(2, meio);
            i.percentualDesconto01 = desconto();
            i.percentualDesconto02 = desconto();
            const ResultadoItemOrcamento ri = GravarItemOrcamento(banco, i, hoje);
            EXPECT_TRUE(ri.gravado) << ri.mensagem.toStdString();
        }
        // The approval is written straight to the row once the last item is in, as the tests go on
        // to import the quote right away.
        executar("UPDATE ORCAMENTO SET STATUS = 'Aprovado', DATA_APROVACAO = :D WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", r.numero}, {"D", QDateTime(hoje, QTime(0, 0))}});
        return r.numero;
    }

    // An item typed on the order after the quote's, with the freight share
    // the order's charges gave it.
    void digitarItem(int pedido, double quantidade, double valor, double desconto1, double desconto2, double frete)
    {
        ItemPedidoVenda i;
        i.empresa = EmpresaAtual;
        i.numero = pedido;
        // The product is drawn here and not by the caller, so even a line with a fixed quantity
        // and price takes one value from the generator.
        i.produto = produto();
        i.descricaoProduto = QStringLiteral("PRODUTO %1").arg(i.produto);
        i.naturezaOperacao = "6101";
        i.tributo = "000";
        i.aliquotaIcms = 12;
        i.quantidade = quantidade;
        i.valor = valor;
        i.percentualDesconto01 = desconto1;
        i.percentualDesconto02 = desconto2;
        // The share is given on the item, and fecharPedido later adds the shares up into the
        // header. The header's freight therefore follows from the items here.
        i.valorFreteRateado = frete;
        const ResultadoItemPedido r = GravarItemPedidoVenda(banco, i, itemPedido);
        EXPECT_TRUE(r.gravado) << r.mensagem.toStdString();
    }
    // Types one to three lines and closes the order. fecharPedido has to come after the last line,
    // because it sums the freight of the lines stored so far.
    void itensDigitados(int pedido)
    {
        const int itens = std::uniform_int_distribution<int>(1, 3)(gerador);
        for (int k = 0; k < itens; ++k) {
            const bool meio = meioCentavo();
            // The draws are made in declarations of their own because C++ doesn't fix the order in
            // which a call's arguments are evaluated. As written, the sequence is quantity, price,
            // discounts, freight, and a seed gives the same order again.
            const double q = quantidade(meio), v = preco(5, meio);
            // A half-cent line takes no discount, which would move its total off the half the line
            // is meant to land on.
            const double d1 = meio ? 0.0 : desconto(), d2 = meio ? 0.0 : desconto();
            digitarItem(pedido, q, v, d1, d2, std::uniform_int_distribution<int>(0, 5000)(gerador) / 100.0);
        }
        fecharPedido(pedido);
    }
    // The header keeps the freight it spread and the payment days; as the
    // header's save does, every item then goes through its save again.
    void fecharPedido(int pedido)
    {
        // The three payment days are what later gives the invoice three titles. The sum covers the
        // quote's items as well as the typed ones.
        executar("UPDATE PEDIDO_VENDA SET VALOR_FRETE = (SELECT SUM(VALOR_FRETE_RATEADO) FROM IT_PEDIDO_VENDA I "
                 "WHERE I.EMPRESA = PEDIDO_VENDA.EMPRESA AND I.NUMERO = PEDIDO_VENDA.NUMERO), DIAS_01 = 30, "
                 "DIAS_02 = 60, DIAS_03 = 90 WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", pedido}});
        std::vector<ItemPedidoVenda> itens;
        {
            // The items are all read and the transaction committed before the first save, so the
            // saves, which are given the database and not this transaction, don't run while it is
            // open.
            db::Transaction tr(banco);
            tr.start();
            // Stops at the first number that has no row, so it relies on the order's items being
            // numbered from 1 without gaps.
            for (int seq = 1;; ++seq) {
                std::optional<ItemPedidoVenda> i = LerItemPedidoVenda(tr, EmpresaAtual, pedido, seq);
                if (!i)
                    break;
                itens.push_back(*i);
            }
            tr.commit();
        }
        // Saving an item again must leave its figures as they were: the tests go on to compare the
        // invoice with the rows as this second save stored them.
        for (ItemPedidoVenda& i : itens) {
            const ResultadoItemPedido r = GravarItemPedidoVenda(banco, i, itemPedido);
            EXPECT_TRUE(r.gravado) << r.mensagem.toStdString();
        }
    }

    // The order billed into a new invoice, as the picker hands it over.
    int faturarPedido(int pedido)
    {
        // A new invoice object for each order billed. It stays in the member because gerarTitulos
        // and the tests that save the invoice go on working with it.
        nota = std::make_unique<NotaFiscalVenda>(banco, EmpresaAtual, cfg, 1);
        nota->definirHoje(hoje);
        nota->Limpar();
        ListaImportacaoPedido l(banco, EmpresaAtual, ParametrosListaPedido::daEmpresaAtual());
        EXPECT_EQ(l.FiltrarPorNumero(pedido), QString());
        // The qualified name finds the namespace although the fixture has a member called
        // importacao, since only namespaces and types count before the double colon. In the
        // ImportaPedidoVenda call below, the bare name is the member.
        importacao::IniciarSelecao();
        EXPECT_TRUE(l.Importar());
        DialogosImportacaoNota d;
        // Answers yes to each question the import asks, so that no order is left out for want of a
        // user.
        d.confirmar = [](const QString&) { return true; };
        // The flag is raised just for the import and lowered before the number is read, so that a
        // later Gravar by the test runs as an ordinary save.
        nota->EmImportacao = true;
        EXPECT_TRUE(ImportaPedidoVenda(*nota, *importacao::RegistrosEscolhidos(), importacao::PedidosSelecionados(),
                                       importacao, d));
        nota->EmImportacao = false;
        // The number is read from the invoice's own header row. It is the key by which the tests
        // find the NOTA and IT_NOTA rows.
        return nota->query1.field("NUMERO").asInt();
    }
    // The user's save of the invoice, then its titles.
    void gerarTitulos(int numero)
    {
        // The save comes first because it can still change the invoice's figures, and the titles
        // have to add up to the saved total. If it fails, this helper ends without generating
        // titles.
        ASSERT_TRUE(nota->Gravar(false));
        DocumentoVencimento v;
        // The type, number and series set here are those by which the test looks the titles up in
        // RECEBER, and 7 is the client SetUp stored.
        v.chave = {EmpresaAtual, QStringLiteral("NF"), 7, numero, 1};
        v.emissao = hoje;
        EXPECT_TRUE(titulos_nota_venda::GerarTitulos(*nota, v, TabelaParcelas::Receber,
                                                     nota->query1.field("STATUS").asString()));
    }

    // A sales nature with ICMS and IPI and its situation (also for a final
    // consumer), with or without tax substitution.
    void natureza(const char* codigo, const char* tributo, bool substituicao)
    {
        // The one value bound to :T fills both the ordinary situation and the final consumer's, so
        // a nature made here has the same code for either kind of sale. The substitution flag is
        // '2' for yes and '1' for no.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, INCIDE_IPI, "
                 "INCIDE_SUBSTITUICAO_TRIBUTARIA, TRIBUTO, TRIBUTO_CONSUMIDOR, TRIBUTO_IPI, GERA_COMISSAO, "
                 "GERA_DUPLICATA) VALUES (:E, :N, 'VENDA', '2', '2', :ST, :T, :T, '50', '2', '2')",
                 {{"E", EmpresaAtual}, {"N", codigo}, {"ST", substituicao ? "2" : "1"}, {"T", tributo}});
    }
    // Imported goods take 4 % to PR; products 20, 21 and 22 are of origins
    // 3, 6 (no national similar) and 0, at 250.
    void produtosImportados()
    {
        // This changes the PR row that SetUp inserted and adds none, so the ordinary 12 stays
        // beside the 4 for imported goods.
        executar("UPDATE ALIQUOTA_ESTADO SET ALIQ_ICMS_INTER_PROD_IMPORTADO = 4, CST_ICMS_INTER_PROD_IMPORTADO = '000' "
                 "WHERE EMPRESA = :E AND ESTADO = 'PR'",
                 {{"E", EmpresaAtual}});
        // The first digit of the situation code is the origin, so "300" is origin 3 with situation
        // 00. The three products differ in that digit alone, which makes it the cause of any
        // difference in their rates.
        for (auto [produto, tributo] : {std::pair{20, "300"}, std::pair{21, "600"}, std::pair{22, "000"}})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, PESO_BRUTO, PRECO_VENDA, "
                     "TRIBUTO) VALUES (:E, :P, 'MESA', '2', '1', 1, 250, :T)",
                     {{"E", EmpresaAtual}, {"P", produto}, {"T", tributo}});
    }

    // The columns of one row, as stored.
    QVariantMap linha(const QString& sql, const QVariantMap& parametros)
    {
        // The row is read over a connection of its own, so it shows what was committed and not
        // what the code under test still holds in memory or in an open transaction.
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        QVariantMap r;
        // No row gives an empty map, which the callers use to end their loops over SEQ or to fail
        // the test. Where a query finds several rows, the first one is returned.
        if (!q.isEmpty())
            for (int i = 0; i < q.fieldCount(); ++i)
                r.insert(q.fieldDef(i).name.trimmed(), q.field(i).value());
        return r;
    }

    QDate hoje;
    // Left with its default seed unless a test sets one, so the tests that don't call seed draw
    // the same documents on every run with the same standard library.
    std::mt19937 gerador;
    ConfiguracaoNota cfg;
    ParametrosImportacaoNota importacao;
    ParametrosItemPedido itemPedido;
    std::unique_ptr<NotaFiscalVenda> nota;
    // USA_DESCONTO_ITEM_PEDIDO_VENDA: with it the invoice takes the order
    // item's discounted unit value, without it the order's price itself.
    bool descontoNosItens = true;
    // The quote's (and so the order's) header discount, which the invoice's
    // save spreads over the items' ICMS bases.
    bool descontoNoCabecalho = true;
};

// Whole cents of a stored amount (a null column is 0).
qint64 centavos(const QVariant& v)
{
    // Rounding is needed because the product can fall just under the whole number: 0.29 * 100 is
    // 28.999999999999996 in doubles, which a plain conversion to integer would make 28.
    return std::llround(v.toDouble() * 100);
}

// The columns both rows hold, compared to the cent.
void compararCentavos(const QVariantMap& a, const QVariantMap& b, std::initializer_list<const char*> colunas,
                      const QString& onde)
{
    // EXPECT lets the loop go on, so one run lists every column that differs. A name the row
    // doesn't hold reads as 0, so the names must be the stored ones.
    for (const char* c : colunas)
        EXPECT_EQ(centavos(a.value(QLatin1String(c))), centavos(b.value(QLatin1String(c))))
            << onde.toStdString() << " " << c << ": " << a.value(QLatin1String(c)).toDouble() << " / "
            << b.value(QLatin1String(c)).toDouble();
}

TEST_P(FaturamentoAleatorio, QuoteOrderAndInvoiceAgreeToTheCent)
{
    testsupport::ScriptedDialogs dialogos;
    const char* const semente = std::getenv("KELMARIS_SEMENTE");
    // Set the variable to the number printed by a failed run to draw the same documents again.
    // Without it each run takes a new seed, and text that isn't a number counts as 0.
    const unsigned valorSemente = semente ? std::strtoul(semente, nullptr, 10) : std::random_device{}();
    SCOPED_TRACE(testing::Message() << "KELMARIS_SEMENTE=" << valorSemente);
    gerador.seed(valorSemente);
    for (int k = 0; k < 8; ++k) {
        // Even rounds use item discounts and odd ones don't, four of each. Both settings have to
        // change together: the member rules what is drawn, the parameter which unit value the
        // invoice takes.
        descontoNosItens = k % 2 == 0;
        importacao.usaDescontoItemPedido = descontoNosItens;
        const int numeroOrcamento = orcamento();
        // The import is also given the quote's number as an argument. This global is set
        // beforehand, as in the other tests that import a quote.
        OrcamentoParaPedido = numeroOrcamento;
        const ResultadoImportacaoOrcamento r =
            ImportarOrcamento(banco, EmpresaAtual, numeroOrcamento, PedidoImportacaoOrcamento{1, 0}, hoje);
        ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
        const int pedido = r.numeroPedido;
        const QVariantMap chaveOrcamento{{"E", EmpresaAtual}, {"N", numeroOrcamento}};
        const QVariantMap chavePedido{{"E", EmpresaAtual}, {"N", pedido}};
        // Within the loop this lambda hides the fixture's itemPedido, the parameters. The helpers
        // called below still use the member.
        const auto itemPedido = [&](int seq) {
            return linha("SELECT * FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                         {{"E", EmpresaAtual}, {"N", pedido}, {"S", seq}});
        };

        // The quote's items and totals, recomputed by the order.
        compararCentavos(linha("SELECT * FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N", chaveOrcamento),
                         linha("SELECT * FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", chavePedido),
                         {"TOTAL_PRODUTO", "BASE_ICMS", "VALOR_ICMS", "BASE_IPI", "VALOR_IPI", "VALOR_DESCONTO", "TOTAL"},
                         QStringLiteral("quote %1").arg(numeroOrcamento));
        // Counts the items compared so far, so the next SEQ is one more. With two items the loop
        // ends at SEQ 3 and leaves 2 here.
        int doOrcamento = 0;
        for (;; ++doOrcamento) {
            const QVariantMap io = linha("SELECT * FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                                         {{"E", EmpresaAtual}, {"N", numeroOrcamento}, {"S", doOrcamento + 1}});
            if (io.isEmpty())
                break;
            compararCentavos(io, itemPedido(doOrcamento + 1),
                             {"TOTAL", "BASE_ICMS", "VALOR_ICMS", "BASE_IPI", "VALOR_IPI"},
                             QStringLiteral("quote %1 item %2").arg(numeroOrcamento).arg(doOrcamento + 1));
        }
        // Without this, a quote stored with no items would pass, as the loop above would have
        // compared nothing.
        ASSERT_GT(doOrcamento, 0);

        // Called after the comparison with the quote, because from here on the order holds lines
        // and freight the quote never had.
        itensDigitados(pedido);
        const int numeroNota = faturarPedido(pedido);
        // Read after the closing and the billing, so that these are the order's final figures and
        // not those the import gave it.
        const QVariantMap cabecalhoPedido = linha("SELECT * FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", chavePedido);
        const QVariantMap chaveNota{{"E", EmpresaAtual}, {"N", numeroNota}};
        // A lambda and not a stored row, because the invoice is read twice: as imported, and again
        // after gerarTitulos has saved it.
        const auto cabecalhoNota = [&] {
            return linha("SELECT * FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N", chaveNota);
        };

        // Every order item billed as it was computed on the order.
        for (int seq = 1;; ++seq) {
            // Runs over the quote's items and the typed ones alike. The invoice line is found by
            // the order number and SEQ it carries, not by its place on the invoice.
            const QVariantMap ip = itemPedido(seq);
            if (ip.isEmpty())
                break;
            const QVariantMap in = linha("SELECT * FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N AND "
                                         "PEDIDO_NUMERO = :P AND PEDIDO_SEQ = :S",
                                         {{"E", EmpresaAtual}, {"N", numeroNota}, {"P", pedido}, {"S", seq}});
            // A missing line has to stop here, since its columns would all read as 0 and the
            // comparison would blame the amounts.
            ASSERT_FALSE(in.isEmpty()) << "order " << pedido << " item " << seq;
            compararCentavos(ip, in, {"TOTAL", "VALOR_FRETE_RATEADO", "BASE_ICMS", "VALOR_ICMS", "BASE_IPI", "VALOR_IPI"},
                             QStringLiteral("order %1 item %2").arg(pedido).arg(seq));
        }
        const QVariantMap nf = cabecalhoNota();
        compararCentavos(cabecalhoPedido, nf,
                         {"TOTAL_PRODUTO", "BASE_ICMS", "VALOR_ICMS", "BASE_IPI", "VALOR_IPI", "VALOR_DESCONTO",
                          "VALOR_FRETE"},
                         QStringLiteral("order %1").arg(pedido));
        // The company sums the freight to the products: both totals hold it.
        EXPECT_EQ(centavos(cabecalhoPedido.value("TOTAL")), centavos(nf.value("TOTAL"))) << "order " << pedido;

        // The header save spreads the discount and freight over the items;
        // the titles then add up to the invoice.
        gerarTitulos(numeroNota);
        const QVariantMap titulos = linha("SELECT SUM(VALOR) VALOR, COUNT(*) QUANTOS FROM RECEBER WHERE EMPRESA = :E "
                                          "AND DOCUMENTO = 'NF' AND SERIE = 1 AND NUMERO = :N",
                                          chaveNota);
        // One title for each of the days 30, 60 and 90 that fecharPedido stored.
        EXPECT_EQ(titulos.value("QUANTOS").toInt(), 3);
        // Splitting is where a cent can get lost: 100.00 in three parts of 33.33 comes to 99.99.
        // The sum is compared with the invoice as saved, not as imported.
        EXPECT_EQ(centavos(titulos.value("VALOR")), centavos(cabecalhoNota().value("TOTAL"))) << "invoice " << numeroNota;
    }
}

// A price ending in half a cent, billed without the item discounts: the
// invoice item's total is the order's, halves away from zero as displayed.
TEST_P(FaturamentoAleatorio, HalfCentTotalsBillAsTheOrderRoundedThem)
{
    testsupport::ScriptedDialogs dialogos;
    // Both settings are off so that the quote's lines carry no discount and the invoice takes the
    // order's price itself, with its third decimal.
    descontoNosItens = false;
    importacao.usaDescontoItemPedido = false;
    const int numeroOrcamento = orcamento();
    OrcamentoParaPedido = numeroOrcamento;
    const ResultadoImportacaoOrcamento r =
        ImportarOrcamento(banco, EmpresaAtual, numeroOrcamento, PedidoImportacaoOrcamento{1, 0}, hoje);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    // The order already holds the quote's items, so the cases start after them: with two of those,
    // the cases are SEQ 3, 4 and 5.
    const int primeiro = linha("SELECT MAX(SEQ) S FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                               {{"E", EmpresaAtual}, {"N", r.numeroPedido}})
                             .value("S")
                             .toInt() +
                         1;
    // Doubles hold 1.005 and 2.675 slightly below the half, so rounding the binary value as it
    // stands would give 1.00 and 2.67. The expected totals are those of the decimal figures, 1.01
    // and 2.68.
    const struct {
        double quantidade, valor, total;
    } casos[] = {{1, 1.005, 1.01}, {1, 2.675, 2.68}, {1, 0.285, 0.29}};
    for (const auto& c : casos)
        digitarItem(r.numeroPedido, c.quantidade, c.valor, 0, 0, 0);
    fecharPedido(r.numeroPedido);
    const int numeroNota = faturarPedido(r.numeroPedido);
    for (int k = 0; k < static_cast<int>(std::size(casos)); ++k) {
        const QVariantMap chave{{"E", EmpresaAtual}, {"P", r.numeroPedido}, {"S", primeiro + k}};
        const QVariantMap ip =
            linha("SELECT TOTAL FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :P AND SEQ = :S", chave);
        const QVariantMap in = linha("SELECT TOTAL FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N AND "
                                     "PEDIDO_NUMERO = :P AND PEDIDO_SEQ = :S",
                                     {{"E", EmpresaAtual}, {"P", r.numeroPedido}, {"S", primeiro + k}, {"N", numeroNota}});
        // Compared exactly and not through centavos, which would round the stored value itself: an
        // unrounded 2.675 times 100 comes to 267.5 in doubles and would pass as 268.
        EXPECT_EQ(ip.value("TOTAL").toDouble(), casos[k].total) << casos[k].valor;
        EXPECT_EQ(in.value("TOTAL").toDouble(), casos[k].total) << casos[k].valor;
    }
}

// Imported goods of origin 3 take the 4 % interstate rate; those of origin 6
// (no national similar) and national goods the ordinary one. The order's header save on
// the screen, twice, keeps what the products' choice gave; the invoice that
// bills the order, once saved, carries the same rate and ICMS, item by item.
TEST_P(FaturamentoAleatorio, ImportedGoodsBillAtTheRateTheOrdersHeaderSaveKept)
{
    testsupport::ScriptedDialogs dialogos;
    UsuarioAtual = 1;
    RegistrarTelasSales();
    // The order's screen is opened further down, so the user, the registered screens and the
    // access to this one are set up first.
    concederAcesso({QStringLiteral("frmmov_pedido_venda")});
    produtosImportados();
    const int numeroOrcamento = orcamento();
    OrcamentoParaPedido = numeroOrcamento;
    const ResultadoImportacaoOrcamento r =
        ImportarOrcamento(banco, EmpresaAtual, numeroOrcamento, PedidoImportacaoOrcamento{1, 0}, hoje);
    OrcamentoParaPedido = 0;
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    const int pedido = r.numeroPedido;
    for (const int produto : {20, 21, 22}) {
        ItemPedidoVenda i;
        i.empresa = EmpresaAtual;
        i.numero = pedido;
        i.produto = produto;
        i.naturezaOperacao = "6101";
        i.quantidade = 3;
        {
            // The product's choice works in a transaction that ends before the item is saved, as
            // the save is given the database itself.
            db::Transaction tr(banco);
            tr.start();
            PedidoCamposItem campos;
            campos.cliente = 7;
            PreencherProdutoItem(tr, i, campos, ParametrosCamposItemAtual(), [](const QString&) { return true; });
            tr.commit();
        }
        // The test sets no rate on the item, so this is the one the product's choice gave: 4 for
        // origin 3 and the state's 12 for the other two.
        EXPECT_DOUBLE_EQ(i.aliquotaIcms, produto == 20 ? 4 : 12) << produto;
        const ResultadoItemPedido g = GravarItemPedidoVenda(banco, i, itemPedido);
        ASSERT_TRUE(g.gravado) << g.mensagem.toStdString();
    }
    {
        // The block destroys the screen before the order is billed, so the billing starts from
        // what the screen has stored.
        Tfrmmov_pedido_venda_madereira tela;
        tela.show();
        tela.carregar(pedido);
        // The second save starts from what the first one stored, so a rate that the header's save
        // replaced or worked out anew would show here.
        for (int vez = 0; vez < 2; ++vez) {
            // The save needs the header in edit mode, and the query may or may not be in it after
            // loading or after the previous save.
            if (!tela.query1->isEditing())
                tela.query1->edit();
            ASSERT_TRUE(tela.gravarPedido(OrigemGravacaoPedido::Grade));
        }
    }
    const int numeroNota = faturarPedido(pedido);
    // The invoice's save spreads the quote's discount over its items, as the
    // order's header save spread it over the order's.
    ASSERT_TRUE(nota->Gravar(false));
    for (const int produto : {20, 21, 22}) {
        SCOPED_TRACE(produto);
        // The product is enough to find the line: the quote draws its items from products 10 to
        // 12, so 20, 21 and 22 each stand once on the order.
        const QVariantMap ip = linha("SELECT * FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND PRODUTO = :P",
                                     {{"E", EmpresaAtual}, {"N", pedido}, {"P", produto}});
        const QVariantMap in = linha("SELECT * FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N AND "
                                     "PEDIDO_NUMERO = :P AND PRODUTO = :PR",
                                     {{"E", EmpresaAtual}, {"N", numeroNota}, {"P", pedido}, {"PR", produto}});
        ASSERT_FALSE(in.isEmpty());
        EXPECT_DOUBLE_EQ(ip.value("ALIQUOTA_ICMS").toDouble(), produto == 20 ? 4 : 12);
        EXPECT_DOUBLE_EQ(in.value("ALIQUOTA_ICMS").toDouble(), ip.value("ALIQUOTA_ICMS").toDouble());
        compararCentavos(ip, in, {"BASE_ICMS", "VALOR_ICMS"}, QStringLiteral("order %1").arg(pedido));
    }
    // The header's ICMS is compared too, since it also takes in the quote's items, which the loop
    // leaves out.
    compararCentavos(linha("SELECT VALOR_ICMS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N",
                           {{"E", EmpresaAtual}, {"N", pedido}}),
                     linha("SELECT VALOR_ICMS FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N",
                           {{"E", EmpresaAtual}, {"N", numeroNota}}),
                     {"VALOR_ICMS"}, QStringLiteral("order %1").arg(pedido));
}

// A garment order applies its header's rate to its items, but imported goods
// of origin 3 take the 4 % interstate rate as the invoice does; origin 6 (no
// national similar) and national goods keep the order's rate, also when the
// situation comes from the nature (the origin is always the product's). Saved
// again (header, then every item, as its screen does), the order keeps them;
// the invoice that bills it, once imported and again once saved, carries the
// same rate, situation and ICMS item by item and in its header.
TEST_P(FaturamentoAleatorio, AGarmentOrderBillsAtTheRatesItsItemsStored)
{
    testsupport::ScriptedDialogs dialogos;
    produtosImportados();
    executar("UPDATE CLIENTE SET TIPO_PESSOA = 'Jurídica', IE_RG = '123' WHERE EMPRESA = :E AND CADASTRO = 7",
             {{"E", EmpresaAtual}});
    // The second nature brings a situation of its own, 020, while the items are still expected to
    // carry 300, 600 and 000. It is created before the loop, whose variable hides the method of
    // the same name.
    natureza("6102", "020", false);
    const ParametrosItemFaccao parametros;
    for (const char* natureza : {"6101", "6102"}) {
        SCOPED_TRACE(natureza);
        CabecalhoPedidoFaccao c;
        c.empresa = EmpresaAtual;
        c.cliente = 7;
        c.representante = 1;
        c.naturezaOperacao = QString::fromLatin1(natureza);
        c.emissao = hoje;
        c.aliquotaIcms = 12;
        c.dias[0] = 30;
        const ResultadoCabecalhoFaccao cab = GravarPedidoFaccao(banco, c, true, true, false, false);
        ASSERT_TRUE(cab.gravado) << cab.mensagem.toStdString();
        // The header's save gives the order its number. It is kept in c for the items and so that
        // the second save changes this order.
        c.numero = cab.numero;
        std::vector<ItemPedidoFaccao> itens;
        for (const int produto : {20, 21, 22}) {
            ItemPedidoFaccao i;
            i.empresa = EmpresaAtual;
            i.numero = c.numero;
            i.produto = produto;
            i.descricaoProduto = QStringLiteral("MESA");
            i.quantidade = 3;
            i.valor = 250;
            itens.push_back(i);
        }
        // The second pass saves the header and then the same item objects again. If it added lines
        // instead of changing them, the order's ICMS below would double from 210 to 420.
        for (int vez = 0; vez < 2; ++vez) {
            if (vez > 0)
                ASSERT_TRUE(GravarPedidoFaccao(banco, c, false, false, false, false).gravado);
            for (ItemPedidoFaccao& i : itens) {
                const ResultadoItemFaccao r = GravarItemPedidoFaccao(banco, i, parametros);
                ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
            }
        }

        const QVariantMap pedido =
            linha("SELECT * FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", c.numero}});
        // Each item is 3 x 250 = 750. Origin 3 pays 4 %, which is 30, and the other two pay 12 %,
        // which is 90 each.
        EXPECT_DOUBLE_EQ(pedido.value("VALOR_ICMS").toDouble(), 30 + 90 + 90);
        const int numeroNota = faturarPedido(c.numero);
        // The order of the passes matters: the imported rows have to be read before Gravar writes
        // the invoice again.
        for (const bool gravada : {false, true}) {
            SCOPED_TRACE(gravada ? "saved" : "imported");
            if (gravada)
                ASSERT_TRUE(nota->Gravar(false));
            for (const int produto : {20, 21, 22}) {
                SCOPED_TRACE(produto);
                const QVariantMap ip =
                    linha("SELECT * FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND PRODUTO = :P",
                          {{"E", EmpresaAtual}, {"N", c.numero}, {"P", produto}});
                const QVariantMap in = linha("SELECT * FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N AND "
                                             "PEDIDO_NUMERO = :P AND PRODUTO = :PR",
                                             {{"E", EmpresaAtual}, {"N", numeroNota}, {"P", c.numero}, {"PR", produto}});
                ASSERT_FALSE(in.isEmpty());
                EXPECT_DOUBLE_EQ(ip.value("ALIQUOTA_ICMS").toDouble(), produto == 20 ? 4 : 12);
                // The same codes are expected under both natures, so the origin digit has to
                // survive on the order before the invoice is compared with it.
                EXPECT_EQ(ip.value("TRIBUTO").toString().trimmed(),
                          produto == 20 ? QStringLiteral("300") : produto == 21 ? QStringLiteral("600") : QStringLiteral("000"));
                EXPECT_DOUBLE_EQ(in.value("ALIQUOTA_ICMS").toDouble(), ip.value("ALIQUOTA_ICMS").toDouble());
                EXPECT_EQ(in.value("TRIBUTO").toString().trimmed(), ip.value("TRIBUTO").toString().trimmed());
                compararCentavos(ip, in, {"BASE_ICMS", "VALOR_ICMS"}, QStringLiteral("order %1").arg(c.numero));
            }
            compararCentavos(pedido,
                             linha("SELECT * FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N",
                                   {{"E", EmpresaAtual}, {"N", numeroNota}}),
                             {"BASE_ICMS", "VALOR_ICMS"}, QStringLiteral("order %1").arg(c.numero));
        }
    }
}

// An item under tax substitution on a final-consumer order: its product's
// choice takes the state's rate, the order's header save the final-consumer
// one. The invoice that bills the saved order, once imported and again once
// saved, carries the rate, ICMS and substitution the order stored, item by item.
TEST_P(FaturamentoAleatorio, AFinalConsumerItemUnderSubstitutionBillsAtTheRateTheOrderStored)
{
    testsupport::ScriptedDialogs dialogos;
    UsuarioAtual = 1;
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_pedido_venda")});
    // 17 differs from both the 12 and the 18 already in this row, so the rate found on the item
    // tells which column it came from.
    executar("UPDATE ALIQUOTA_ESTADO SET ICMS_DESTINO_ESTADO_CONS_FINAL = 17 WHERE EMPRESA = :E AND ESTADO = 'PR'",
             {{"E", EmpresaAtual}});
    natureza("6403", "010", true);
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, PESO_BRUTO, PRECO_VENDA, "
             "TRIBUTO, CLASSIFICACAO_FISCAL) VALUES (:E, 30, 'PNEU', '2', '1', 1, 400, '000', '40111000')",
             {{"E", EmpresaAtual}});
    // The substitution figures hang on the product's fiscal classification and the client's state,
    // so both must match the product above and the client from SetUp. The 18 is checked on the
    // item below.
    executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, MVA, ICMS_ST) "
             "VALUES (:E, '40111000', 1, 'PR', 40, 18)",
             {{"E", EmpresaAtual}});
    // With no header discount there is nothing for the header's save to spread over the ICMS
    // bases, so the rate is what changes on the item.
    descontoNoCabecalho = false;
    const int numeroOrcamento = orcamento();
    OrcamentoParaPedido = numeroOrcamento;
    const ResultadoImportacaoOrcamento r =
        ImportarOrcamento(banco, EmpresaAtual, numeroOrcamento, PedidoImportacaoOrcamento{1, 0}, hoje);
    OrcamentoParaPedido = 0;
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    const int pedido = r.numeroPedido;
    // The quote's import is done by now, so the order is marked as a final consumer's directly in
    // its row. The item below is told the same through campos.consumidorFinal.
    executar("UPDATE PEDIDO_VENDA SET VENDA_A_CONSUMIDOR_FINAL = '2' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", pedido}});
    {
        ItemPedidoVenda i;
        i.empresa = EmpresaAtual;
        i.numero = pedido;
        i.produto = 30;
        i.naturezaOperacao = "6403";
        i.quantidade = 2;
        db::Transaction tr(banco);
        tr.start();
        PedidoCamposItem campos;
        campos.cliente = 7;
        campos.consumidorFinal = true;
        PreencherProdutoItem(tr, i, campos, ParametrosCamposItemAtual(), [](const QString&) { return true; });
        tr.commit();
        // Still the state's ordinary rate, although the sale is to a final consumer. The 17 is
        // expected after the header's save.
        EXPECT_DOUBLE_EQ(i.aliquotaIcms, 12);
        EXPECT_DOUBLE_EQ(i.percentualIcmsSubstituicao, 18);
        const ResultadoItemPedido g = GravarItemPedidoVenda(banco, i, itemPedido);
        ASSERT_TRUE(g.gravado) << g.mensagem.toStdString();
    }
    {
        Tfrmmov_pedido_venda_madereira tela;
        tela.show();
        tela.carregar(pedido);
        if (!tela.query1->isEditing())
            tela.query1->edit();
        ASSERT_TRUE(tela.gravarPedido(OrigemGravacaoPedido::Grade));
    }
    // Makes sure the header's save did change the rate from 12 to 17. Otherwise the comparisons
    // below would pass without showing that the invoice follows the stored rate and not the
    // product's choice.
    EXPECT_DOUBLE_EQ(linha("SELECT ALIQUOTA_ICMS FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND PRODUTO = 30",
                           {{"E", EmpresaAtual}, {"N", pedido}})
                         .value("ALIQUOTA_ICMS")
                         .toDouble(),
                     17);
    const int numeroNota = faturarPedido(pedido);
    for (const bool gravada : {false, true}) {
        SCOPED_TRACE(gravada ? "saved" : "imported");
        if (gravada)
            ASSERT_TRUE(nota->Gravar(false));
        // Goes by SEQ and not by product, so the quote's items, which have no substitution, are
        // compared along with product 30.
        for (int seq = 1;; ++seq) {
            const QVariantMap ip = linha("SELECT * FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                                         {{"E", EmpresaAtual}, {"N", pedido}, {"S", seq}});
            if (ip.isEmpty())
                break;
            SCOPED_TRACE(ip.value("PRODUTO").toInt());
            const QVariantMap in = linha("SELECT * FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N AND "
                                         "PEDIDO_NUMERO = :P AND PEDIDO_SEQ = :S",
                                         {{"E", EmpresaAtual}, {"N", numeroNota}, {"P", pedido}, {"S", seq}});
            ASSERT_FALSE(in.isEmpty());
            EXPECT_DOUBLE_EQ(in.value("ALIQUOTA_ICMS").toDouble(), ip.value("ALIQUOTA_ICMS").toDouble());
            compararCentavos(ip, in, {"BASE_ICMS", "VALOR_ICMS", "BASE_SUBSTITUICAO_TRIBUTARIA", "VALOR_SUBSTITUICAO_TRIBUTARIA"},
                             QStringLiteral("order %1").arg(pedido));
        }
    }
}

// Tests written with TEST_P run once the suite is instantiated with parameters, so this line has
// to stay for the tests above to run.
KELMARIS_ON_BOTH_ENGINES(FaturamentoAleatorio);

} // namespace
