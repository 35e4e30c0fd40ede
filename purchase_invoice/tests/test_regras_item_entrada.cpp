// Rules of a purchase entry item: amounts, the material accepted, the
// store's checks in order, and the product cost rules.
#include "purchase_invoice/custo_compra_entrada.h"
#include "purchase_invoice/regras_item_entrada.h"

#include <gtest/gtest.h>

using namespace regras_item_entrada;

// Each expectation fixes an amount to the cent, so a change in where a rule rounds shows here. The
// item total comes first, because the PIS/COFINS base is built from the net of that already
// rounded total.
TEST(RegrasItemEntrada, AmountsRoundHalfAwayAndBasesFollowTheHeaderSwitch)
{
    // 3 x 10.125 is 30.375, which a double holds exactly, so the result really sits on the half
    // cent and must go up to 30.38; cutting the digits off would give 30.37.
    const double total = CalcularTotalItem(3, 10.125);
    EXPECT_DOUBLE_EQ(total, 30.38);
    // The net is 30.38 - 0.38, so the base comes out as a round 30.00 only if the total was
    // rounded before the deduction; from the raw 30.375 it would start half a cent lower.
    EXPECT_DOUBLE_EQ(PisCofins(1.65, TotalLiquidoItem(total, 0.38)).base, 30.00);
    EXPECT_DOUBLE_EQ(PisCofins(0, 100).valor, 0);
    // The two calls differ in the last argument alone. With it the base is 100 + 10 + 5 = 115.00
    // and 12% of that is 13.80; without it the 10 stays out, leaving 105.00 and 12.60.
    const auto com = Icms(12, 100, 10, 5, true), sem = Icms(12, 100, 10, 5, false);
    EXPECT_DOUBLE_EQ(com.base, 115.00);
    EXPECT_DOUBLE_EQ(com.valor, 13.80);
    EXPECT_DOUBLE_EQ(sem.base, 105.00);
    EXPECT_DOUBLE_EQ(sem.valor, 12.60);
    EXPECT_DOUBLE_EQ(PrecoVenda(50, 0), 0);
    // A zero cost would be a division by zero, so the percentage is defined as 0 there. With a
    // cost of 10 and a price of 15 the gain of 5 is 50% of the cost.
    EXPECT_DOUBLE_EQ(PercentualLucro(10, 0), 0);
    EXPECT_DOUBLE_EQ(PercentualLucro(15, 10), 50);
}

// ConferirMaterial is run on one good material with a single trait changed per case, so a refusal
// can be put down to that trait. The two switches matter as much as the product: naoFiltrar lets a
// non-material through, and sped brings in the item type and NCM checks.
TEST(RegrasItemEntrada, MaterialAcceptedOrRefused)
{
    // The flags run in opposite senses: inativo "1" is an active product and "2" an inactive one,
    // while tipoMateriaPrima "2" is a material and "1" a plain product. Swapping the two strings
    // would make the good case fail.
    ProdutoItem base{true, 10, "PARAFUSO", "1", "2", "4", "7318.15.00"};
    struct Caso {
        const char* nome;
        std::function<void(ProdutoItem&)> muda;
        // The same item type 12 is refused with sped on and accepted with it off, so a case about
        // the type or the NCM has to set sped to true or it tests nothing.
        bool naoFiltrar, sped, aceito;
        QString mensagem; // the tail of the message, empty for none
    } casos[] = {
        {"ativo", [](ProdutoItem&) {}, false, true, true, ""},
        {"codigo 1", [](ProdutoItem& p) { p.cadastro = 1; }, false, false, false,
         "Pressione a Tecla F4 para Selecionar outro Material.\rO código 1 é reservado ao item livre dos documentos. "
         "Um Produto cadastrado com ele é duplicado para outro código com F12 no \"Cadastro de Produtos\"; lance o "
         "novo código."},
        {"inexistente", [](ProdutoItem& p) { p.existe = false; }, false, false, false, ""},
        {"inativo", [](ProdutoItem& p) { p.inativo = "2"; }, false, false, false, "  está inativo."},
        // A product (a sale coming back) is told where the entry takes one.
        {"nao material", [](ProdutoItem& p) { p.tipoMateriaPrima = "1"; }, false, false, false,
         " não está cadastrado como Material.\rPressione a Tecla F4 para Selecionar outro Material.\rUm Produto (a "
         "devolução de uma venda) é lançado quando a Natureza de Operação da Nota Fiscal tem marcado \"Não Filtrar "
         "Tipo de Produto/Material\" na aba \"Outras Opções\" da tela \"Cadastro da Natureza de Operação...\"."},
        {"nao material sem filtro", [](ProdutoItem& p) { p.tipoMateriaPrima = "1"; }, true, false, true, ""},
        {"tipo 9 sem NCM", [](ProdutoItem& p) { p.tipoItemProduto = "9", p.classificacaoFiscal = ""; }, false, true,
         true, ""},
        {"tipo 4 sem NCM", [](ProdutoItem& p) { p.classificacaoFiscal = ""; }, false, true, false,
         "  Não possui Código do NCM Cadastrado."},
        {"sem tipo", [](ProdutoItem& p) { p.tipoItemProduto = ""; }, false, true, false,
         "  Não possui o Tipo do Item Cadastrado."},
        {"tipo 12", [](ProdutoItem& p) { p.tipoItemProduto = "12"; }, false, true, false,
         "  possui o Tipo do Item Inválido."},
        {"tipo 12 sem livros", [](ProdutoItem& p) { p.tipoItemProduto = "12"; }, false, false, true, ""},
    };
    for (const Caso& c : casos) {
        // The change is made on a copy; editing base itself would carry one case's defect into the
        // cases after it.
        ProdutoItem p = base;
        c.muda(p);
        const AceiteMaterial a = ConferirMaterial(p, c.naoFiltrar, c.sped);
        EXPECT_EQ(a.aceito, c.aceito) << c.nome;
        // Emptiness is compared by itself because every string ends with the empty string, so
        // endsWith could not catch an unexpected message. It also pins the product that doesn't
        // exist: refused with no message, which means a caller must look at aceito and not at the
        // text.
        EXPECT_EQ(a.mensagem.isEmpty(), c.mensagem.isEmpty()) << c.nome << a.mensagem.toStdString();
        EXPECT_TRUE(c.mensagem.isEmpty() || a.mensagem.endsWith(c.mensagem)) << c.nome << ": " << a.mensagem.toStdString();
    }
}

namespace {
// Builds an item that ConferirItem accepts with no message at all. The store cases start from it
// and spoil a field or two, so a new check added to ConferirItem needs its passing value here, or
// the cases expected to pass will fail together.
DadosItem ItemValido()
{
    DadosItem d;
    d.statusNota = "Pendente";
    d.tipoNotaFiscal = "Compra";
    d.produto = {true, 10, "PARAFUSO", "1", "2", "4", "7318.15.00"};
    // Equal units keep the purchase unit check quiet. Once they differ, as in the CX cases, the
    // item passes only with unidadeCompraCadastrada set.
    d.unidadeEstoque = d.unidade = "UN";
    d.quantidadeCompra = 1;
    d.valor = d.total = 100;
    d.natureza = "1.102";
    d.naturezaExiste = true;
    d.creditoIpi = d.creditoIcms = true;
    // IPI 49 and ICMS 090 are codes that pass with no tax rate, base or value filled in here,
    // which is why the builder can leave those amounts alone.
    d.tributoIpi = "49";
    d.tributoIpiExiste = d.tributoIcmsExiste = true;
    d.tributoIcms = "090";
    d.tributoPis = d.tributoCofins = "50";
    return d;
}
} // namespace

// ConferirItem returns a list of findings, and the cases look at the first one: its text, the
// field to go to, and whether it is a question or a refusal. Where a case breaks two things, the
// expected message shows which check comes first: an invoice already posted is reported ahead of a
// product that doesn't exist.
TEST(RegrasItemEntrada, StoreChecksInOrderWithFieldAndQuestions)
{
    struct Caso {
        const char* nome;
        std::function<void(DadosItem&)> muda;
        QString primeira; // start of the first message; empty: passes
        // The default values let a passing case stop after the empty message. The loop leaves
        // before comparing them, so they say nothing about what ConferirItem gives for an accepted
        // item.
        Campo campo = Campo::Material;
        bool pergunta = false;
    } casos[] = {
        {"valido", [](DadosItem&) {}, ""},
        {"lancada antes do produto",
         [](DadosItem& d) { d.statusNota = "Lançada", d.produto.existe = false; }, "Nota Fiscal Lançada.",
         Campo::NumeroNota},
        {"KG comprado em CX sem unidade de compra", [](DadosItem& d) { d.unidade = "CX"; },
         "Unidade de Compra não Cadastrada", Campo::Material},
        {"KG comprado em CX com unidade de compra",
         [](DadosItem& d) { d.unidade = "CX", d.unidadeCompraCadastrada = true; }, ""},
        {"sem NCM com livros", [](DadosItem& d) { d.geraSpedFiscal = true, d.produto.classificacaoFiscal = ""; },
         "O Item 10 - PARAFUSO\rNão Possui a Classifição Fiscal", Campo::Material},
        {"quantidade zero", [](DadosItem& d) { d.quantidadeCompra = 0; }, "Quantidade do Material",
         Campo::Quantidade},
        {"valor zero pergunta", [](DadosItem& d) { d.valor = 0; }, "Valor do Material", Campo::Valor, true},
        {"situacao 6 aceita zeros e codigos",
         [](DadosItem& d) {
             // The special situation waives several checks together. Zero quantity and value, IPI
             // 00 without credit and an ICMS code not on file would each need attention on a
             // normal item; the next case shows that the nature is still required.
             d.situacaoEspecial = true, d.quantidadeCompra = d.valor = d.total = 0;
             d.tributoIpi = "00", d.creditoIpi = false, d.tributoIcmsExiste = false;
         },
         ""},
        {"situacao 6 ainda exige natureza", [](DadosItem& d) { d.situacaoEspecial = true, d.naturezaExiste = false; },
         "Natureza de Operação não Informado", Campo::Natureza},
        {"pedido obrigatorio", [](DadosItem& d) { d.obrigaPedido = true; }, "Numero do Pedido", Campo::Pedido},
        {"pedido obrigatorio so em compra", [](DadosItem& d) { d.obrigaPedido = true, d.tipoNotaFiscal = "Despesa"; },
         ""},
        {"IPI de saida", [](DadosItem& d) { d.tributoIpi = "50"; }, "O Tributo do IPI 50 Somente",
         Campo::TributoIpi},
        {"IPI 00 sem credito", [](DadosItem& d) { d.tributoIpi = "00", d.creditoIpi = false; },
         "A Natureza de Operação  1.102  Não dá Direito a Crédito de IPI.", Campo::TributoIpi},
        {"IPI 00 com credito sem valores", [](DadosItem& d) { d.tributoIpi = "00"; }, "Tributo do IPI Inválido",
         Campo::TributoIpi},
        {"IPI 49 passa", [](DadosItem& d) { d.tributoIpi = "49", d.ipi = 5; }, ""},
        {"ICMS 020 base igual ao total",
         [](DadosItem& d) { d.tributoIcms = "020", d.icms = 12, d.baseIcms = 100, d.valorIcms = 12; },
         "Tributo do ICMS Inválido", Campo::TributoIcms},
        {"ICMS 020 base menor",
         [](DadosItem& d) { d.tributoIcms = "020", d.icms = 12, d.baseIcms = 99.99, d.valorIcms = 12; }, ""},
        {"ICMS 060 com valor", [](DadosItem& d) { d.tributoIcms = "060", d.valorIcms = 0.01; },
         "Tributo do ICMS Inválido", Campo::TributoIcms},
        {"ST sem aliquota", [](DadosItem& d) { d.geraSt = true, d.tributoIcms = "010", d.creditoIcms = false; },
         "Alíquota da ST", Campo::AliquotaSt},
        {"ICMS 010 com credito so com ST",
         [](DadosItem& d) {
             // Code 010 on a nature with credit passes with no ICMS rate, base or value of its own
             // set here, provided the ST rate, base and value are filled. The earlier ST case
             // leaves the three out and is stopped at the rate.
             d.geraSt = true, d.tributoIcms = "010";
             d.substituicao = 18, d.baseSubstituicao = 120, d.valorSubstituicao = 9.6;
         },
         ""},
        {"ICMS 010 sem credito", [](DadosItem& d) { d.tributoIcms = "010", d.creditoIcms = false; },
         "A Natureza de Operação  1.102  Não dá Direito a Crédito de ICMS.", Campo::TributoIcms},
        {"CSOSN de fornecedor do Simples", [](DadosItem& d) { d.tributoIcms = "0102", d.icms = 5; }, ""},
        {"PIS em branco com livros", [](DadosItem& d) { d.geraSpedFiscal = true, d.tributoPis = ""; },
         "CST do PIS", Campo::Natureza},
    };
    for (const Caso& c : casos) {
        DadosItem d = ItemValido();
        c.muda(d);
        const auto r = ConferirItem(d);
        if (c.primeira.isEmpty()) {
            EXPECT_TRUE(r.empty()) << c.nome << ": " << (r.empty() ? "" : r.front().mensagem.toStdString());
            // There is no first finding to compare in a passing case, and calling front() on an
            // empty list is undefined.
            continue;
        }
        // ASSERT ends the whole test where EXPECT would go on to front() on an empty list, so
        // after a failure here the remaining cases are not run.
        ASSERT_FALSE(r.empty()) << c.nome;
        EXPECT_TRUE(r.front().mensagem.startsWith(c.primeira)) << c.nome << ": " << r.front().mensagem.toStdString();
        EXPECT_EQ(r.front().campo, c.campo) << c.nome;
        EXPECT_EQ(r.front().pergunta, c.pergunta) << c.nome;
    }
}

namespace {
using namespace custo_entrada;
ProdutoCompra ProdutoRegra(double saldo)
{
    ProdutoCompra p;
    p.cadastro = 5;
    p.saldo = saldo;
    return p;
}
// The total is quantity times value with no rounding, so the tests use figures that divide evenly.
// pc goes whole into valorPis and COFINS isn't set, which lets one number stand for both
// contributions.
ItemEntrada ItemRegra(double q, double v, double ipi = 0, double st = 0, double icms = 0, double pc = 0)
{
    ItemEntrada i;
    i.seq = 1;
    i.quantidade = q;
    i.valor = v;
    i.total = q * v;
    i.valorIpi = ipi;
    i.valorSubstituicao = st;
    i.valorIcms = icms;
    i.valorPis = pc;
    return i;
}
} // namespace

// Runs the first-entry update under both tax regimes and reads back COMPRA_ULTIMO_CUSTO. Under
// Simples the taxes add to the cost: (100 + 5 + 5) / 10 is 11. Outside it they bring the cost
// down, 100.00 of goods becoming 80.00, or 8 a piece.
TEST(CustoCompraEntrada, LastCostPerRegimeAndItsFallback)
{
    CabecalhoEntrada cab;
    cab.numero = 3;
    cab.totalProduto = 100;
    struct Caso {
        bool simples;
        ItemEntrada item;
        double totalProduto, esperado;
    } casos[] = {
        {true, ItemRegra(10, 10, 5, 5), 100, 11},
        {false, ItemRegra(10, 10, 5, 5, 10, 5), 100, 8},
        {true, ItemRegra(10, 10, 0, 0, 0, 5), 100, 10}, // PIS/COFINS is inside the price under Simples
        {false, ItemRegra(10, 10, 0, 0, 10, 5), 0, 10},   // no product total: the unit value
    };
    for (const Caso& c : casos) {
        ProdutoCompra p = ProdutoRegra(10);
        // The header is copied because the last case sets its product total to zero. With no total
        // to share by, the cost falls back to the unit value of 10, and the ICMS and PIS/COFINS of
        // that item are left out of it.
        CabecalhoEntrada h = cab;
        h.totalProduto = c.totalProduto;
        ItemEntrada i = c.item;
        ParametrosCusto par;
        par.simplesNacional = c.simples;
        // TirarRetrato goes before AtualizarPrimeiraEntrada, on the same product and item, in all
        // three cost tests. Keep the order: it has to see the product as it was before the entry
        // changes it.
        TirarRetrato(p, h, {}, 10, i);
        AtualizarPrimeiraEntrada(p, i, h, par);
        EXPECT_DOUBLE_EQ(p.num("COMPRA_ULTIMO_CUSTO"), c.esperado) << c.simples << " " << c.totalProduto;
    }
}

TEST(CustoCompraEntrada, CostPriceOnlyOnTheIncrementalWayAndCreditReduction)
{
    CabecalhoEntrada cab;
    cab.numero = 3;
    cab.totalProduto = 100;
    ParametrosCusto par;
    par.alteraPrecoCusto = true;
    par.hoje = QDate(2024, 6, 10);
    ProdutoCompra p = ProdutoRegra(10);
    // The old cost price is 1.0, unlike any figure this entry can produce, so the test can tell
    // "left alone" from "written again with the same value".
    p.c.insert("PRECO_CUSTO", 1.0);
    ItemEntrada i = ItemRegra(10, 10);
    EXPECT_TRUE(TirarRetrato(p, cab, {}, 10, i));
    AtualizarPrimeiraEntrada(p, i, cab, par);
    // The switch that allows changing the cost price is on, yet the first-entry update leaves it
    // at 1.0. The price moves to 10 after AtualizarIncremental.
    EXPECT_DOUBLE_EQ(p.num("PRECO_CUSTO"), 1.0);
    // The credit comes off the last cost, after the cost price took it.
    par.creditoIcms = 50;
    // The totals handed in are 100 over 10 pieces, so the cost is 10. PRECO_CUSTO takes that 10,
    // and the 50% credit then halves the last cost to 5; deducting first would put 5 in both.
    AtualizarIncremental(p, i, {10, 100, 0, 0, 0, 0, 0}, cab, par);
    EXPECT_DOUBLE_EQ(p.num("PRECO_CUSTO"), 10.0);
    // The date stamped is the one in the parameters, not the computer's clock, which keeps the
    // test independent of the day it runs.
    EXPECT_EQ(p.c.value("DATA_ALTERACAO_PRECO_CUSTO").toDate(), par.hoje);
    EXPECT_DOUBLE_EQ(p.num("COMPRA_ULTIMO_CUSTO"), 5);
    EXPECT_DOUBLE_EQ(p.num("PRECO_CUSTO"), 10.0);
    EXPECT_DOUBLE_EQ(DescontarCreditoIcms(0, 7), 7);
}

TEST(CustoCompraEntrada, ProductIpiCodeOnlyWhenBlank)
{
    CabecalhoEntrada cab;
    cab.numero = 3;
    // Two starting states: a blank product code takes the item's "00", while an existing "49"
    // survives the entry. The second guards a code set on the product from being replaced by
    // whatever an invoice brings.
    for (const QString& antes : {QString(), QStringLiteral("49")}) {
        ProdutoCompra p = ProdutoRegra(10);
        p.c.insert("TRIBUTO_IPI", antes);
        ItemEntrada i = ItemRegra(10, 10);
        i.tributoIpi = "00";
        TirarRetrato(p, cab, {}, 10, i);
        AtualizarPrimeiraEntrada(p, i, cab, {});
        EXPECT_EQ(p.c.value("TRIBUTO_IPI").toString(), antes.isEmpty() ? QStringLiteral("00") : antes);
    }
}

// ---- due dates, split and account codes ----------------------------------------
#include "purchase_invoice/detalhes_entrada.h"

TEST(DetalhesEntrada, AccountCodesRegroupedFromTheirDigits)
{
    using detalhes_entrada::FormatarPlanoContas;
    // The digits are pulled out, any dots dropped, and laid into groups of 2, 2, 2, 2 and 3. Short
    // codes are filled with blanks so the text stays 15 characters wide, and a code already in
    // this form comes back unchanged.
    const std::pair<const char*, const char*> casos[] = {
        {"30102000001", "30.10.20.00.001"},
        {"3010200000", "30.10.20.00.00 "},   // ten digits: two in the last group
        {"301020000019", "30.10.20.00.001"}, // a twelfth digit dropped
        {"30.10.20.00.001", "30.10.20.00.001"},
        {"301", "30.1 .  .  .   "},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(FormatarPlanoContas(QString::fromLatin1(texto)), QString::fromLatin1(esperado)) << texto;
}

TEST(DetalhesEntrada, DueDatesByDaysOrDateAndTheSplitOfTheTotal)
{
    using namespace detalhes_entrada;
    const QDate emissao(2024, 6, 5);
    // 30 days from 5 June: 25 use up the month and the other 5 lead to 5 July.
    const Vencimento trinta = DiasDigitados(emissao, "30");
    EXPECT_EQ(trinta.vencimento, QDate(2024, 7, 5));
    // The text is read whole, not up to the first odd character: "3x" is no number rather than 3,
    // so there are no days and the due date falls back to the emission date.
    const Vencimento texto = DiasDigitados(emissao, "3x");
    EXPECT_FALSE(texto.dias.has_value());
    EXPECT_EQ(texto.vencimento, emissao);
    // The reverse way, from a date to days: 25 days left in June plus 20 in July make 45.
    const Vencimento data = VencimentoDigitado(emissao, QDate(2024, 7, 20), "20/07/2024");
    EXPECT_EQ(data.dias, 45);
    // One day before the emission is refused with an invalid date, so a caller can't store the
    // rejected one by mistake.
    const Vencimento antes = VencimentoDigitado(emissao, QDate(2024, 6, 4), "04/06/2024");
    EXPECT_FALSE(antes.vencimento.isValid());
    EXPECT_EQ(antes.mensagem, "Data do Vencimento não pode ser Menor que Data da Emissão. Verifique");
    EXPECT_TRUE(VencimentoDigitado(QDate(), QDate(2024, 7, 20), "20/07/2024").mensagem.endsWith("20/07/2024"));
    // An empty date mask is a cleared field, not an error, so it gives no message; a real date
    // without an emission date does, and repeats the typed text.
    EXPECT_TRUE(VencimentoDigitado(emissao, QDate(), "  /  /    ").mensagem.isEmpty());
    // The other date replaces the emission date when it is valid and the flag is on; lacking
    // either, the emission date is used.
    EXPECT_EQ(EmissaoNovoVencimento(emissao, QDate(2024, 6, 6), true), QDate(2024, 6, 6));
    EXPECT_EQ(EmissaoNovoVencimento(emissao, QDate(), true), emissao);
    EXPECT_EQ(EmissaoNovoVencimento(emissao, QDate(2024, 6, 6), false), emissao);
    EXPECT_EQ(ConferirVencimento(emissao, QDate(2024, 7, 5), 0), "Valor do Título não Informado. Verifique...");

    EXPECT_DOUBLE_EQ(RateioPorPercentual(25, 1000).valor, 250.00);
    // 333.33 of 1000 is 33.333%, kept as 33.33, so going from value to percentage and back can
    // lose cents.
    EXPECT_DOUBLE_EQ(RateioPorValor(333.33, 1000).percentual, 33.33);
    // Without an invoice total the share can't be worked out, so it is 0 and a message explains
    // why, instead of a division by zero.
    const Rateio semTotal = RateioPorValor(100, 0);
    EXPECT_DOUBLE_EQ(semTotal.percentual, 0);
    EXPECT_EQ(semTotal.mensagem, "A Nota Fiscal não possui Total. Verifique...");
}

#include "purchase_invoice/pedidos_entrada.h"

TEST(PedidosEntrada, ToleranceOfTheQuantityChosenAndOrderReferenceDigits)
{
    using namespace pedidos_entrada;
    // The limit is the ordered 100 plus 10%, that is 110, and what was already billed counts
    // against it: 40 + 70 reaches it exactly and passes, 40 + 71 goes over.
    EXPECT_TRUE(QuantidadeAFaturarAceita(100, 40, 70, 10));
    EXPECT_FALSE(QuantidadeAFaturarAceita(100, 40, 71, 10));
    EXPECT_TRUE(QuantidadeAFaturarAceita(100, 0, 100, 0));
    // With no tolerance even a thousandth over is refused, so the comparison doesn't round to two
    // decimals first.
    EXPECT_FALSE(QuantidadeAFaturarAceita(100, 0, 100.001, 0));
    EXPECT_EQ(SomenteNumeros("PC-0123"), 123);
    EXPECT_EQ(SomenteNumeros("ABC"), 0);
}

// A box of 12 bought, pieces kept in stock: a company that orders in the
// consumption unit keeps the order's price per piece and its quantity in
// pieces, so the item (boxes at a price per box) is compared in pieces; one
// that does not compares the order's purchase figures as they are.
TEST(PedidosEntrada, AnEntryItemIsComparedWithItsOrderInTheUnitTheOrderKeeps)
{
    using namespace pedidos_entrada;
    const struct {
        const char* caso;
        // The order line holds the purchase quantity, the stock quantity and the price. When
        // emUnidadeConsumo is true the second is compared, and the price is per piece: 18.00 / 12
        // = 1.50 matches, 19.00 / 12 = 1.5833 does not.
        LinhaPedidoComparada pedido;
        double quantidadeEstoque, valor, fator;
        bool emUnidadeConsumo, quantidade, preco;
        double valorPedidoNaNota;
    } casos[] = {
        {"10 boxes at 18,00 against 120 pieces at 1,50", {10, 120, 1.5}, 120, 18, 12, true, true, true, 18},
        {"a box at 19,00", {10, 120, 1.5}, 120, 19, 12, true, true, false, 18},
        {"9 boxes and a half", {10, 120, 1.5}, 114, 18, 12, true, false, true, 18},
        {"a box at 10,00: 0,8333 a piece", {10, 120, 0.8333}, 120, 10, 12, true, true, true, 9.9996},
        {"invoiced in pieces", {10, 120, 1.5}, 120, 1.5, 1, true, true, true, 1.5},
        {"ordered in the purchase unit", {10, 10, 18}, 10, 18, 1, false, true, true, 18},
        {"ordered in the purchase unit, another price", {10, 10, 18}, 10, 18.5, 1, false, true, false, 18},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const ComparacaoItemPedido r =
            CompararItemComPedido(c.pedido, c.quantidadeEstoque, c.valor, c.fator, c.emUnidadeConsumo);
        EXPECT_EQ(r.quantidadeConfere, c.quantidade);
        EXPECT_EQ(r.valorConfere, c.preco);
        // The order's price is brought back to the invoice's unit without rounding: 0.8333 x 12 is
        // 9.9996, not 10.00, although the price still counts as matching because 10.00 / 12 is
        // compared at four decimals.
        EXPECT_DOUBLE_EQ(r.valorPedidoNaNota, c.valorPedidoNaNota);
    }
}

// What an entry billed from an order derives: the instalments of the order's
// days, and the header figures that were the items' (or nothing) following
// the items while figures the user typed stay.
TEST(PedidosEntrada, InstalmentsOfTheOrderAndTheHeaderFiguresDerived)
{
    using namespace pedidos_entrada;
    const QDate emissao(2024, 6, 5);
    const struct {
        // The first day that is zero or missing ends the list, so the 90 after the 0 makes no
        // instalment. Values are rounded to the cent and the last takes the remainder: 177.51 in
        // two is 88.76 and 88.75, 100 in three ends with 33.34.
        QList<std::optional<int>> dias;
        double total;
        const char* esperado; // dias:vencimento:valor
    } parcelas[] = {
        {{30, 60, 0, 90}, 177.51, "30:2024-07-05:88.76 60:2024-08-04:88.75"},
        {{28, 35, 42}, 100, "28:2024-07-03:33.33 35:2024-07-10:33.33 42:2024-07-17:33.34"},
        {{std::nullopt, 30}, 100, ""},
        {{0, 30}, 100, ""},
        {{30}, 0, ""},
    };
    for (const auto& p : parcelas) {
        QStringList r;
        for (const ParcelaPedido& x : ParcelasDoPedido(emissao, p.dias, p.total))
            r << QStringLiteral("%1:%2:%3").arg(x.dias).arg(x.vencimento.toString(Qt::ISODate)).arg(x.valor, 0, 'f', 2);
        EXPECT_EQ(r.join(' '), QString::fromLatin1(p.esperado)) << p.esperado;
    }

    // The IPI enters the ICMS base only when the entry says so.
    const ImpostosPedido pedido{12, 12, 5, 5, 0, 0};
    EXPECT_DOUBLE_EQ(ImpostosDoPedido(pedido, 50, false).baseIcms, 50);
    // 5% IPI on 50 is 2.50, which raises the base to 52.50 and the 12% ICMS to 6.30.
    EXPECT_DOUBLE_EQ(ImpostosDoPedido(pedido, 50, true).baseIcms, 52.50);
    EXPECT_DOUBLE_EQ(ImpostosDoPedido(pedido, 50, true).valorIcms, 6.30);
    EXPECT_DOUBLE_EQ(ImpostosDoPedido({12, 0, 0, 0, 0, 0}, 50, false).icms, 0);

    // A second import: the figures the first one derived follow the items;
    // the ICMS value typed from the supplier's document stays; the freight
    // typed stays; the total, which agreed with the header, is computed again.
    CabecalhoImportado c;
    // A header figure equal to the one the items gave before counts as derived; one that differs
    // counts as typed. The ICMS value of 6.01 against 6 is a cent apart, enough to be kept. The
    // total of 72.50 is 50 + 2.50 + 20 and so agrees with its parts.
    c.figuras = {50, 6.01, 50, 2.5, 0, 0, 50};
    c.frete = 20;
    c.total = 72.50;
    const FigurasEntrada antes{50, 6, 50, 2.5, 0, 0, 50};
    const FigurasEntrada depois{150, 18, 150, 7.5, 0, 0, 150};
    const CabecalhoImportado r = CabecalhoAposImportacao(c, antes, depois, 15, false);
    EXPECT_DOUBLE_EQ(r.figuras.baseIcms, 150);
    EXPECT_DOUBLE_EQ(r.figuras.valorIcms, 6.01);
    EXPECT_DOUBLE_EQ(r.figuras.valorIpi, 7.5);
    EXPECT_DOUBLE_EQ(r.figuras.totalProduto, 150);
    EXPECT_DOUBLE_EQ(r.frete, 20);
    // 150 of products, 7.50 of IPI and the header's own freight of 20; the 15 passed in is not
    // used because a freight was already there.
    EXPECT_DOUBLE_EQ(r.total, 177.50);
    // A total typed apart from its parts stays; an expense entry's total is
    // its items'.
    c.total = 70;
    // 70 isn't the 72.50 its parts add up to, so it is taken as typed and survives the import.
    EXPECT_DOUBLE_EQ(CabecalhoAposImportacao(c, antes, depois, 15, false).total, 70);
    c.total = 0;
    EXPECT_DOUBLE_EQ(CabecalhoAposImportacao(c, antes, depois, 15, true).total, 150);
}
