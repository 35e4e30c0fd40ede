// Sales quotes: the item taxes and totals, the header rules and checks,
// standard-product prices, and on the database the save, item save and
// deletion, quote deletion, duplication and the import into an order.
#include "sales/importacao_orcamento.h"
#include "sales/montagem_orcamento.h"
#include "sales/orcamento.h"
#include "sales/pedido_venda.h"
#include "sales/telas_sales.h"
#include "sales/ucons_orcamento.h"
#include "sales/ucons_produto_montagem.h"
#include "sales/umov_orcamento.h"
#include "sales/umov_orcamento_importacao_produto_padrao.h"
#include "sales/umov_orcamento_montagem.h"
#include "platform/os/numbers.h"
#include "printing/uimprimir_dos_cliente.h"
#include "products/telas_products.h"
#include "products/ucad_produto_montagem.h"
#include "services/mensagem_programas.h"
#include "services/relogio.h"
#include "tests/support/numero_tomado.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QTest>
#include <QTableWidget>
#include "frames/menu_principal.h"
#include "services/globais_vendas.h"
#include "tests/support/modulo_teste.h"

#include <gtest/gtest.h>

namespace {

// Builds the item the tax tests start from: the whole total goes in as the unit value with
// quantity 1, so 1000 means 1 × 1000.00 before taxes. The discounts, IPI, substitution rate and
// margin keep their defaults, and each test sets the ones it needs before calling
// CalcularImpostosItemOrcamento.
ItemOrcamento itemOrcamentoBase(double total, double aliquota)
{
    ItemOrcamento i;
    i.valor = total;
    i.quantidade = 1;
    i.aliquotaIcms = aliquota;
    return i;
}

// A nature of operation that charges IPI, ICMS and substitution together, with situation 000.
// Tests switch off what they don't want to see, as the ICMS and final consumer tests do with
// incideSubstituicao. The SUFRAMA flag is not set here, so a test of that relief has to turn it on
// itself.
NaturezaImpostoOrcamento naturezaTudo()
{
    NaturezaImpostoOrcamento n;
    n.incideIpi = n.incideIcms = n.incideSubstituicao = true;
    n.tributo = QStringLiteral("000");
    return n;
}

// Each row taxes a 1000.00 item with substitution off. At 18 % the value is 180. With a 10 %
// reduction for rate 12 the base drops to 900 and the value to 108. Situations ending in 40, 41
// and 50 leave both base and value at 0, whatever the origin digit in front (040 and 141 alike).
TEST(ImpostosItemOrcamento, IcmsAtEveryRateOutsideExemptSituations)
{
    struct Caso {
        double aliquota;
        const char* tributoProduto;
        double reducao12;
        bool suframa;
        double base, valor, desconto;
    };
    // In the SUFRAMA row the base stays at 1000, but the 120 of ICMS moves from valor to desconto.
    // A change that zeroed the base there, as it is zeroed for the exempt situations, would break
    // this row and leave the others passing.
    const Caso casos[] = {
        {18, "000", 0, false, 1000, 180, 0},    // 18 is a rate like the others
        {12, "000", 10, false, 900, 108, 0},    // reduced base (the situation becomes 20)
        {12, "040", 0, false, 0, 0, 0},         // exempt situations
        {12, "141", 0, false, 0, 0, 0},
        {12, "050", 0, false, 0, 0, 0},
        {12, "000", 0, true, 1000, 0, 120},     // SUFRAMA: the relief takes the value
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tributoProduto) + " " + std::to_string(c.aliquota));
        ItemOrcamento i = itemOrcamentoBase(1000, c.aliquota);
        ProdutoImpostoOrcamento p;
        p.tributo = QString::fromLatin1(c.tributoProduto);
        p.reducaoAliquota12 = c.reducao12;
        NaturezaImpostoOrcamento n = naturezaTudo();
        n.incideSubstituicao = false;
        // The nature allows the SUFRAMA relief in every row, so the buyer's registration is what
        // decides. The rows without a registration expect a desconto of 0, which shows that the
        // nature's flag alone grants nothing.
        n.incideIcmsSuframa = true;
        CompradorImpostoOrcamento comprador;
        comprador.suframa = c.suframa ? QStringLiteral("123") : QString();
        ASSERT_TRUE(CalcularImpostosItemOrcamento(i, n, p, comprador).isEmpty());
        EXPECT_DOUBLE_EQ(i.baseIcms, c.base);
        EXPECT_DOUBLE_EQ(i.valorIcms, c.valor);
        EXPECT_DOUBLE_EQ(i.descontoIcms, c.desconto);
    }
}

// Taxes a 1000.00 item with 10 % IPI, a 40 % margin and an 18 % substitution rate for each kind of
// buyer, then adds the result to an empty quote. This ties the item's figures to the header's:
// what the substitution adds to the total depends on the kind, not just on the amounts.
TEST(ImpostosItemOrcamento, SubstitutionKindsAndTheQuoteTotal)
{
    struct Caso {
        const char* tipo;
        double aliquota;
        double bNormal, vNormal, bEspecial, vEspecial, totalQuote;
    };
    // Normal at 12 %: (1000 + 100) × 1.40 = 1540, 18 % of it is 277.20, less the item's own ICMS
    // of 120 gives 157.20, and the total is 1000 + 100 + 157.20. Regime Especial puts the margin
    // on the 1000 alone: 1400 + 100 = 1500, 270 − 120 = 150. At rate 0 there is no own ICMS to
    // take off, so the full 277.20 remains.
    const Caso casos[] = {
        {"Normal", 12, 1540.00, 157.20, 0, 0, 1257.20},
        // Informative, the margin on the ICMS base, the IPI added: the total does not move.
        {"Regime Especial", 12, 0, 0, 1500.00, 150.00, 1100.00},
        // No ICMS base, rate 0: the goods value and the IPI with the margin.
        {"Normal", 0, 1540.00, 277.20, 0, 0, 1377.20},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        ItemOrcamento i = itemOrcamentoBase(1000, c.aliquota);
        i.percentualIcmsSubstituicao = 18;
        i.mvaSubstituicaoTributaria = 40;
        ProdutoImpostoOrcamento p;
        p.tributo = QStringLiteral("010");
        p.ipi = 10;
        CompradorImpostoOrcamento comprador;
        // The kind decides which pair of fields is filled: the normal base and value, or the
        // Observacao pair. The other pair must come out as 0. Filling both would show the same tax
        // twice on one item.
        comprador.tipoSubstituicaoTributaria = QString::fromLatin1(c.tipo);
        ASSERT_TRUE(CalcularImpostosItemOrcamento(i, naturezaTudo(), p, comprador).isEmpty());
        EXPECT_DOUBLE_EQ(i.valorIpi, 100);
        EXPECT_DOUBLE_EQ(i.baseSubstituicaoTributaria, c.bNormal);
        EXPECT_DOUBLE_EQ(i.valorSubstituicaoTributaria, c.vNormal);
        EXPECT_DOUBLE_EQ(i.baseSubstituicaoObservacao, c.bEspecial);
        EXPECT_DOUBLE_EQ(i.valorSubstituicaoObservacao, c.vEspecial);
        TotaisOrcamento t;
        // The third argument is what the item counted for before. An empty contribution means the
        // item is new, so the header receives its whole value. Regime Especial brings its base
        // into the header's Observacao field while the total stays at 1100, the goods plus the
        // IPI.
        MoverTotaisOrcamento(t, ContribuicaoItemOrcamentoAtual(i), {});
        EXPECT_DOUBLE_EQ(t.total, c.totalQuote);
        EXPECT_DOUBLE_EQ(t.baseSubstituicaoObservacao, c.bEspecial);
    }
}

// An item with a substitution rate needs a buyer whose kind is known. Both an empty kind and
// "Nenhuma" are refused with the same message. The refusal has to come before the item is touched:
// baseIcms is planted as 7 and must still be 7 afterwards, so a caller can show the message and
// keep the item.
TEST(ImpostosItemOrcamento, ProspectWithoutSubstitutionKindIsStoppedAndTheItemKept)
{
    for (const char* tipo : {"", "Nenhuma"}) {
        ItemOrcamento i = itemOrcamentoBase(1000, 12);
        i.percentualIcmsSubstituicao = 18;
        i.baseIcms = 7; // what it held stays
        CompradorImpostoOrcamento prospect;
        prospect.tipoSubstituicaoTributaria = QString::fromLatin1(tipo);
        EXPECT_EQ(CalcularImpostosItemOrcamento(i, naturezaTudo(), {}, prospect), MensagemTipoSubstituicaoOrcamento);
        EXPECT_DOUBLE_EQ(i.baseIcms, 7);
    }
    // Without a substitution rate the kind is not asked.
    ItemOrcamento i = itemOrcamentoBase(1000, 12);
    EXPECT_TRUE(CalcularImpostosItemOrcamento(i, naturezaTudo(), {}, {}).isEmpty());
}

// Quantity 3 at 100 with 10 % IPI gives 300 + 30 = 330 as the base of a final consumer, and 17 %
// of that is 56.10. The same case pins the roundings: 3 × 1.123456 = 3.370368 becomes 3.37037 at
// five decimals, and the cost 2.22229 becomes 2.222 at three.
TEST(ImpostosItemOrcamento, FinalConsumerIcmsBaseIncludesIpiAndWeightsFollowQuantity)
{
    ItemOrcamento i = itemOrcamentoBase(100, 17);
    i.quantidade = 3;
    ProdutoImpostoOrcamento p;
    p.tributo = QStringLiteral("000");
    p.ipi = 10;
    p.pesoBruto = 1.123456;
    p.precoCusto = 2.22229;
    NaturezaImpostoOrcamento n = naturezaTudo();
    n.incideSubstituicao = false;
    CompradorImpostoOrcamento consumidor;
    consumidor.consumidorFinal = true;
    ASSERT_TRUE(CalcularImpostosItemOrcamento(i, n, p, consumidor).isEmpty());
    EXPECT_DOUBLE_EQ(i.baseIcms, 330);
    EXPECT_DOUBLE_EQ(i.valorIcms, 56.10);
    EXPECT_DOUBLE_EQ(i.pesoBruto, 3.37037);
    EXPECT_DOUBLE_EQ(i.ultimoCusto, 2.222);
    // 6.666 is three times the cost already rounded to 2.222. Multiplying the full 2.22229 first
    // would give 6.66687, which rounds to 6.667, so the order of rounding and multiplying matters
    // here.
    EXPECT_DOUBLE_EQ(i.margemContribuicao, 6.666);
}

// The two discounts apply one after the other: 3 × 10 = 30, less 10 % is 27, less 5 % is 25.65.
// Adding them into one 15 % discount would give 25.50. The second half of the test moves a quote's
// header through an item's insertion, change and removal.
TEST(TotaisOrcamento, ItemTotalCascadesDiscountsAndHeaderMovesByDifferences)
{
    ItemOrcamento i;
    i.valor = 10;
    i.quantidade = 3;
    i.percentualDesconto01 = 10;
    i.percentualDesconto02 = 5;
    CalcularTotalItemOrcamento(i);
    EXPECT_DOUBLE_EQ(i.total, 25.65);

    ContribuicaoItemOrcamento dois;
    dois.total = 200;
    dois.valorIpi = 20;
    dois.pesoBruto = 2.5;
    ContribuicaoItemOrcamento tres;
    tres.total = 300;
    tres.valorIpi = 30;
    tres.pesoBruto = 3.75;
    // The header begins at 1000 with 900 of goods that no item here explains. Those figures must
    // survive, which they do only if the header moves by differences; adding the items up again
    // from nothing would lose them.
    TotaisOrcamento t;
    t.total = 1000;
    t.totalProduto = 900;
    MoverTotaisOrcamento(t, dois, {});
    // Replaces the first contribution with the second. The total goes 1000 + 220 = 1220 and then +
    // (330 − 220) = 1330, the goods 900 + 200 + 100 = 1200, and the weight 2.5 becomes 3.75
    // instead of adding up to 6.25.
    MoverTotaisOrcamento(t, tres, dois);
    EXPECT_DOUBLE_EQ(t.total, 1330);
    EXPECT_DOUBLE_EQ(t.totalProduto, 1200);
    EXPECT_DOUBLE_EQ(t.pesoBruto, 3.75);
    // An empty new contribution against the old one is how an item's removal is expressed. The
    // header comes back to exactly the 1000, 900 and 0 it started with. Passing the contribution
    // before the last change as the old one would leave a remainder behind.
    MoverTotaisOrcamento(t, {}, tres);
    EXPECT_DOUBLE_EQ(t.total, 1000);
    EXPECT_DOUBLE_EQ(t.totalProduto, 900);
    EXPECT_DOUBLE_EQ(t.pesoBruto, 0);
}

// The discounts 0, 10 and 0 are applied in turn to the same header, so each step works on the
// total the previous one left. The total must go 100, 90, 100: the rule takes the difference from
// the discount applied last. Subtracting the full discount on each pass would not bring the 10
// back.
TEST(CabecalhoOrcamentoRegras, DiscountMovesTotalAndApprovalIsDated)
{
    const QDate hoje(2026, 3, 10);
    PostCabecalhoOrcamento c;
    c.total = 100;
    c.status = c.statusGuardado = StatusOrcamentoPendente;
    for (auto [desconto, total] : {std::pair{0.0, 100.0}, {10.0, 90.0}, {0.0, 100.0}}) {
        c.valorDesconto = desconto;
        EXPECT_TRUE(AplicarPostCabecalhoOrcamento(c, hoje).isEmpty());
        EXPECT_DOUBLE_EQ(c.total, total);
    }
    // The stored status is still "Pendente" here, so this save is the moment of approval and the
    // empty date is filled with the day passed in.
    c.status = StatusOrcamentoAprovado;
    EXPECT_TRUE(AplicarPostCabecalhoOrcamento(c, hoje).isEmpty());
    EXPECT_EQ(c.dataAprovacao, hoje);
    // Already approved and the date cleared: refused.
    c.statusGuardado = StatusOrcamentoAprovado;
    // The same empty date is now an error, because the stored status is already approved: the date
    // is filled on the change to approved and required from then on. A rule looking only at the
    // current status could not tell the two cases apart.
    c.dataAprovacao = {};
    EXPECT_EQ(AplicarPostCabecalhoOrcamento(c, hoje), MensagemDataAprovacaoOrcamento);
}

// Fills one field at a time on the same header and asks which check refuses next, so the sequence
// of assertions is the order of the checks. Moving a check in VerificarCabecalhoOrcamento changes
// which field the user is sent to first, and breaks this test at that step.
TEST(CabecalhoOrcamentoRegras, SaveChecksInTheirOrder)
{
    CabecalhoOrcamento c = NovoCabecalhoOrcamento(1, QDate(2026, 1, 5));
    // Gives the field named by the first refusal, or an empty string when the header passes. The
    // argument tells the check whether the buyer's state was found, which the check takes from its
    // caller.
    const auto campo = [&](bool estado) {
        const auto r = VerificarCabecalhoOrcamento(c, estado);
        return r ? r->campo : QString();
    };
    EXPECT_EQ(campo(true), "NOME_CLIENTE");
    EXPECT_EQ(VerificarCabecalhoOrcamento(c, true)->mensagem,
              "Cliente do Orçamento não informado. Preencha o campo para poder salvar o registro...");
    c.valores["NOME_CLIENTE"] = "JOSE";
    c.valores["EMISSAO"] = QDate();
    EXPECT_EQ(campo(true), "EMISSAO");
    c.valores["EMISSAO"] = QDate(2026, 1, 5);
    EXPECT_EQ(campo(true), "CNPJ_CPF_CLIENTE");
    c.valores["ESTADO_CLIENTE"] = "EX"; // a foreign buyer needs none
    EXPECT_EQ(campo(true), "CIDADE_CLIENTE");
    c.valores["CIDADE_CLIENTE"] = "LISBOA";
    // With the state reported as not found the refusal goes to the state's field, ahead of the
    // nature, the substitution kind and the tax regime, which are checked further on.
    EXPECT_EQ(campo(false), "ESTADO_CLIENTE");
    c.valores["NATUREZA_OPERACAO"] = "7101";
    // A remembered nature different from the one in the header makes the save refuse 7101.
    // Clearing the remembered value lets the same 7101 through, so the comparison applies only
    // when there is something to compare with.
    c.lastNaturezaOperacao = "7102";
    EXPECT_EQ(campo(true), "NATUREZA_OPERACAO");
    c.lastNaturezaOperacao.clear();
    EXPECT_EQ(campo(true), "TIPO_SUBSTITUICAO_TRIBUTARIA");
    c.valores["TIPO_SUBSTITUICAO_TRIBUTARIA"] = "Nenhuma";
    EXPECT_EQ(campo(true), "ENQUADRAMENTO_TRIBUTARIO");
    c.valores["ENQUADRAMENTO_TRIBUTARIO"] = "Lucro Real";
    EXPECT_EQ(campo(true), QString());
}

// Typing is formatted by its number of digits, and the two kinds of trouble are kept apart. Twelve
// digits fit neither document and are refused, with the text left as typed. Eleven or fourteen
// digits with wrong check digits are formatted and accepted with a warning, so recusado stays
// false. Text that already has its punctuation comes out unchanged, and an empty field passes in
// silence.
TEST(CabecalhoOrcamentoRegras, CnpjCpfLeavingTheField)
{
    struct Caso {
        const char* digitado;
        const char* texto;
        const char* mensagem;
        bool recusado;
    };
    const Caso casos[] = {
        {"", "", "", false},
        {"123456789012", "123456789012", "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...", true},
        {"11144477735", "111.444.777-35", "", false},
        {"11144477700", "111.444.777-00", "C.P.F.  inválido.  Verifique...", false}, // warned, kept
        {"11.222.333/0001-81", "11.222.333/0001-81", "", false},
        {"11222333000100", "11.222.333/0001-00", "C.N.P.J.  inválido.  Verifique...", false},
    };
    for (const Caso& c : casos) {
        const RegraCnpjCpfOrcamento r = LerCnpjCpfOrcamento(QString::fromUtf8(c.digitado));
        EXPECT_EQ(r.texto, QString::fromUtf8(c.texto)) << c.digitado;
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem)) << c.digitado;
        EXPECT_EQ(r.recusado, c.recusado) << c.digitado;
    }
}

// The first digit of the nature must agree with the buyer's place relative to the company's state,
// SC here: 5 within the state, 6 for another state, 7 abroad (EX). Each of the three places has
// one accepted pair and one refused pair, and the refusal states where the buyer is registered.
TEST(CabecalhoOrcamentoRegras, NatureSuitsWhereTheBuyerIs)
{
    struct Caso {
        const char* natureza;
        const char* uf;
        const char* onde; // empty: accepted
    };
    const Caso casos[] = {
        {"5101", "SC", ""}, {"6101", "SC", " está cadastrado dentro do estado "},
        {"6101", "PR", ""}, {"5101", "PR", " está cadastrado fora do estado "},
        {"7101", "EX", ""}, {"6101", "EX", " está cadastrado no exterior "},
    };
    for (const Caso& c : casos) {
        const QString m = MensagemNaturezaOrcamento(c.natureza, "JOSE", c.uf, "SC");
        // An accepted pair expects no message at all. A refused one expects the full text, with
        // the carriage return between its two sentences, so a change in wording or line break
        // shows here.
        const QString esperado = QString::fromUtf8(c.onde).isEmpty()
                                     ? QString()
                                     : "O Cliente JOSE" + QString::fromUtf8(c.onde) +
                                           "\rImpossível utilizar a Natureza de Operação " + c.natureza;
        EXPECT_EQ(m, esperado) << c.natureza << c.uf;
    }
}

// The formula prices 2 × 3 × 4 = 24, and a 50 % profit makes it 36. The tags are written in mixed
// case on purpose: <altura> and <LARGURA> must both be replaced. Rows without a formula use
// quantity × cost, as the cases below show.
TEST(PrecoProdutoPadraoOrcamento, FormulasPlainRowsAndProfit)
{
    LinhaComposicaoPadrao formula;
    formula.formula = QStringLiteral("<altura> * <LARGURA> * <MPRECO_CUSTO>");
    formula.precoCusto = 4;
    EXPECT_DOUBLE_EQ(PrecoProdutoPadrao({formula}, 2, 3, 0, 50, true), 36);

    LinhaComposicaoPadrao simples;
    simples.quantidade = 2.5;
    simples.precoCusto = 4;
    simples.custoMedio = 0; // the average cost is asked but empty: the cost price counts
    EXPECT_DOUBLE_EQ(PrecoProdutoPadrao({simples}, 0, 0, 0, 0, false, true), 10);
    // With an average cost present and asked for, the price is 2.5 × 3 = 7.5. The next line passes
    // false for the last argument and returns to the cost price, 2.5 × 4 = 10, although the
    // average cost is still filled in.
    simples.custoMedio = 3;
    EXPECT_DOUBLE_EQ(PrecoProdutoPadrao({simples}, 0, 0, 0, 0, false, true), 7.5);
    EXPECT_DOUBLE_EQ(PrecoProdutoPadrao({simples}, 0, 0, 0, 0, false, false), 10);

    LinhaComposicaoPadrao fina;
    // A quantity of 0.125 at cost 1 must price at 0.125. Rounding the row to cents would give
    // 0.13, so the row's cost has to reach the total at full precision.
    fina.quantidade = 0.125;
    fina.precoCusto = 1;
    EXPECT_DOUBLE_EQ(PrecoProdutoPadrao({fina}, 0, 0, 0, 0, false), 0.125);
    EXPECT_DOUBLE_EQ(PrecoProdutoPadrao({LinhaComposicaoPadrao{}}, 1, 1, 1, 50, true), 0); // no composition

    // The item's LUCRO in its unit: a profit percentage, or a markup factor.
    LinhaComposicaoPadrao cem;
    // A single row costing 100 makes the effect of the profit easy to read. As a percentage, 80
    // gives 180 and 12.5 gives 112.50; as a factor, 1.8 gives 180 and 1.125 gives 112.50. A factor
    // of 0.9 lowers the price to 90, while 0 in either unit means no profit was given and leaves
    // 100. Multiplying by a factor of 0 would make the product free.
    cem.quantidade = 1;
    cem.precoCusto = 100;
    struct Caso {
        double lucro;
        bool percentual;
        double preco;
    };
    for (const Caso& c : {Caso{80, true, 180}, Caso{1.8, false, 180}, Caso{1.125, false, 112.5},
                          Caso{0.9, false, 90}, Caso{12.5, true, 112.5}, Caso{0, false, 100}, Caso{0, true, 100}})
        EXPECT_DOUBLE_EQ(PrecoProdutoPadrao({cem}, 0, 0, 0, c.lucro, c.percentual), c.preco)
            << c.lucro << (c.percentual ? " %" : " markup");

    // A formula that calls a function after the tag raises an exception. The error reaches the
    // caller, so no price, not even 0, is produced from text the evaluator does not accept.
    LinhaComposicaoPadrao errada;
    errada.formula = QStringLiteral("<ALTURA> * SYSTEM('x')");
    EXPECT_THROW(PrecoProdutoPadrao({errada}, 1, 1, 1, 0, false), std::exception);
}

// Prices the cut rows of an assembly. The first two values of each row are the standard measures
// of the bar or sheet, and a second measure above 0 makes the unit "M2" instead of "MT". The mark
// "2" charges whole bars or sheets, "1" charges the measure used.
TEST(MontagemOrcamento, CutRowsBarsSheetsAndBinaryEdges)
{
    struct Caso {
        const char* nome;
        LinhaCorteMontagem l;
        const char* unidadePadrao;
        double quantidade, quebra, total;
    };
    // Ten pieces of 1.5 use 15 m, which takes 3 bars of 6 m: 3 × 30 = 90 charged whole, or 15 / 6
    // × 30 = 75 by the metre. Seven pieces of 0.6 × 0.5 use 2.1 m² and need a second 2 × 1 sheet:
    // 2 × 40 = 80. A piece that does not fit, or a bar with no standard measure, counts 0 bars and
    // costs 0 instead of dividing by zero.
    const Caso casos[] = {
        {"bars charged whole", {6, 0, 12, 30, "2", 10, 1.5, 0}, "MT", 15, 3, 90},
        {"bars by the metre", {6, 0, 12, 30, "1", 10, 1.5, 0}, "MT", 15, 3, 75},
        {"sheets", {2, 1, 0, 40, "2", 7, 0.6, 0.5}, "M2", 2.1, 2, 80},
        {"piece longer than the bar", {6, 0, 0, 30, "2", 2, 7, 0}, "MT", 14, 0, 0},
        {"no standard measure", {0, 0, 5, 30, "1", 2, 1, 0}, "MT", 2, 0, 0},
        {"three 0.1 pieces in a 0.3 bar", {0.3, 0, 0, 9, "2", 3, 0.1, 0}, "MT", 0.3, 1, 9},
        {"three 0.1 x 1 pieces in one 0.3 x 1 sheet", {0.3, 1, 0, 9, "2", 3, 0.1, 1}, "M2", 0.3, 1, 9},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const ValoresCorteMontagem v = CalcularLinhaCorte(c.l);
        EXPECT_EQ(v.unidadePadrao, QLatin1String(c.unidadePadrao));
        // The quantity and total allow a billionth of difference because they come from products
        // such as 3 × 0.1. The number of bars is compared as an exact whole: in binary 0.3 / 0.1
        // falls just under 3 and 3 × 0.1 just over 0.3, so truncating or rounding up without a
        // tolerance would charge 2 bars where 1 is enough.
        EXPECT_NEAR(v.quantidade, c.quantidade, 1e-9);
        EXPECT_DOUBLE_EQ(v.quantidadeQuebra, c.quebra);
        EXPECT_NEAR(v.total, c.total, 1e-9);
    }
    // A bar weighs 12. The 15 m used are 2.5 bars, or 30, while the 3 bars taken whole weigh 36.
    // The footer of the assembly screen shows the two figures separately.
    const ValoresCorteMontagem barra = CalcularLinhaCorte({6, 0, 12, 30, "2", 10, 1.5, 0});
    EXPECT_DOUBLE_EQ(barra.pesoUtilizado, 30);
    EXPECT_DOUBLE_EQ(barra.pesoUtilizadoQuebra, 36);
}

// Follows the footer of an assembly: cuts and pieces make the first subtotal, the markup
// multiplies it, the discount comes off the result, and the service and surcharge are added last,
// outside both markup and discount.
TEST(MontagemOrcamento, FooterMarkupDiscountSurchargeAndTheItemValue)
{
    TotaisMontagem t;
    t.corte = 60;
    t.pecas = 40;
    t.servico = 50;
    t.acrescimo = 20;
    t.percentualDesconto = 10;
    TotalizarMontagem(t);
    EXPECT_DOUBLE_EQ(t.subTotalMarkup, 100); // no markup: S2 = S1
    // (60 + 40) × 1.8 = 180, a 10 % discount is 18, and 180 − 18 + 50 + 20 = 232. Applying the
    // markup to the service too would give 251 after a 27 discount plus the surcharge, or another
    // figure depending on the order, so the order of these steps is part of the price.
    t.markup = 1.8;
    TotalizarMontagem(t);
    EXPECT_DOUBLE_EQ(t.subTotalMarkup, 180);
    EXPECT_DOUBLE_EQ(t.desconto, 18);
    EXPECT_DOUBLE_EQ(t.total, 232);
    // The reverse direction, for a discount typed as a value: 36 out of 180 is 20 %. Totalling
    // again with that percentage gives back the 36. On a subtotal of 0 the function returns 0
    // instead of dividing.
    t.percentualDesconto = PercentualDescontoMontagem(36, t.subTotalMarkup);
    EXPECT_DOUBLE_EQ(t.percentualDesconto, 20);
    TotalizarMontagem(t);
    EXPECT_DOUBLE_EQ(t.desconto, 36);
    EXPECT_DOUBLE_EQ(PercentualDescontoMontagem(36, 0), 0);
    // Four decimals are used so that a markup rounded to two or three on its way into the item is
    // caught by the check on markupMontagem.
    t.markup = 1.8456;
    ItemOrcamento i;
    AplicarTotaisMontagemItem(i, t, 5);
    EXPECT_DOUBLE_EQ(i.markupMontagem, 1.8456);
    EXPECT_DOUBLE_EQ(i.valor, t.total);
    EXPECT_EQ(i.produtoMontagem, 5);
    // Opened again from what the item keeps, the assembly prices as before.
    for (double markup : {1.125, 1.8456, 2.00005}) {
        t.markup = markup;
        TotalizarMontagem(t);
        const double antes = t.total;
        // The item is the one place the markup is kept between visits. The footer is rebuilt from
        // the item's copy and must give the same total as before. With 1.8456 cut to 1.85, the 100
        // of materials would become 185.00 instead of 184.56 on reopening.
        AplicarTotaisMontagemItem(i, t, 5);
        TotaisMontagem reaberta = t;
        reaberta.markup = i.markupMontagem;
        TotalizarMontagem(reaberta);
        EXPECT_DOUBLE_EQ(reaberta.total, antes) << markup;
    }
}

// Covers what the assembly grids accept in their quantity, measure and cost cells. Each case gives
// a message, a value, or neither. The flag corte picks the wording, "inválido" for the cuts and
// "inválida" for the other grids, which is why the same zero quantity appears twice.
TEST(MontagemOrcamento, GridValuesAreCheckedAndRoundedToThreeDecimals)
{
    using C = ColunaValorMontagem;
    struct Caso {
        bool corte;
        C coluna;
        double digitado; // nothing typed: 0
        double padrao;
        const char* mensagem; // empty: taken
        std::optional<double> valor;
    };
    // A measure is rounded before it is compared with the standard: 6.0001 becomes 6.000 and fits
    // a 6 m bar, 6.001 does not. With a standard of 0 a positive measure is too large. A measure
    // of 0 is neither taken nor refused, which leaves it empty, while a cost or quantity of 0 is
    // an error.
    const Caso casos[] = {
        {true, C::Quantidade, 2.5, 0, "", 2.5},
        {true, C::Quantidade, 0, 0, "Quantidade inválido. Verifique...", {}},
        {false, C::Quantidade, 0, 0, "Quantidade inválida. Verifique...", {}},
        {true, C::Medida, 1.2346, 6, "", 1.235},
        {true, C::Medida, 6.0001, 6, "", 6},
        {true, C::Medida, 6.001, 6, "A medida não pode ser maior que a medida padrão. Verifique...", {}},
        {true, C::Medida, 1, 0, "A medida não pode ser maior que a medida padrão. Verifique...", {}},
        {true, C::Medida, 0, 6, "", {}},
        {true, C::Medida, -1, 6, "Medida inválido. Verifique...", {}},
        {true, C::Medida2, 0.5, 0, "A medida 2 não pode ser maior que a medida padrão 2. Verifique...", {}},
        {true, C::Custo, 0, 0, "Custo inválido. Verifique...", {}},
        {false, C::Custo, -1, 0, "Custo inválida. Verifique...", {}},
        {false, C::Custo, 12.5, 0, "", 12.5},
    };
    // What does not read as a number is refused with the column's own message.
    EXPECT_EQ(MensagemInvalidaMontagem(false, C::Quantidade), "Quantidade inválida. Verifique...");
    EXPECT_EQ(MensagemInvalidaMontagem(true, C::Medida), "Medida inválido. Verifique...");
    EXPECT_EQ(MensagemInvalidaMontagem(true, C::Medida2), "Medida 2 inválida. Verifique...");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        const ValorGradeMontagem r = LerValorGradeMontagem(c.corte, c.coluna, c.digitado, c.padrao);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        // Presence is compared first, because an empty result and a value of 0 mean different
        // things here. The number is read only when both sides have one, so a mismatch fails the
        // test without dereferencing an empty optional.
        EXPECT_EQ(r.valor.has_value(), c.valor.has_value());
        if (r.valor && c.valor)
            EXPECT_DOUBLE_EQ(*r.valor, *c.valor);
    }
}

// ---- On the database ----

// A cell of the quote's item grid typed as a user types it: the first key
// opens the cell's editor, which takes the rest; Tab leaves it.
void digitarCelulaOrcamento(QTableWidget* g, int linha, int coluna, const QString& texto)
{
    // The grid needs the focus before the key arrives, and the events are processed so that the
    // focus change has happened. Without this the first key could go to whichever field held the
    // focus before.
    g->setFocus();
    QApplication::processEvents();
    g->setCurrentCell(linha, coluna);
    telasteste::teclar(g, texto.left(1));
    QWidget* editor = QApplication::focusWidget();
    // If the first key opened no editor, the rest of the text would be typed into the grid itself.
    // The fatal assertion leaves this helper only; the calling test goes on and fails at its own
    // checks.
    ASSERT_NE(editor, g);
    telasteste::teclar(editor, texto.mid(1));
    // Tab is what hands the text over and runs the cell's rules, so a message expected from the
    // typing must have its answer queued before this helper is called.
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
}

class OrcamentoBanco : public TesteComModulo {
protected:
    // Prepares the smallest company in which a quote can be saved: parameters, one interstate
    // rate, one nature, one customer, two products for sale and one raw material. The tests build
    // their expected figures on these rows, so changing a rate or weight here changes results
    // throughout.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The station's clock on a day of its own: what the screen dates
        // (issue, approval) comes from it, not from the machine's calendar.
        hoje = QDate(2026, 3, 10);
        // The function reads hoje on each call, so a test that changes the field also moves the
        // station's clock. It holds a pointer to the fixture, which is why TearDown has to remove
        // it.
        DefinirRelogioEstacao([this] { return QDateTime(hoje, QTime(10, 0)); });
        // The company sits in SC, so PR is another state for it. The parameters are opened after
        // the row exists; the tests that change PARSIS mostly open them again for the same reason,
        // so that the new value is the one in use.
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, REGIME_TRIBUTARIO) VALUES (:E, 'SC', 3)", {{"E", EmpresaAtual}});
        AbrirParametrosEmpresa();
        // PR gets two different rates, 18 and 12. The quotes to PR expect 12, so a lookup that
        // took the origin column by mistake would show at once.
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, 'PR', 18, 12)",
                 {{"E", EmpresaAtual}});
        // In these columns "2" stands for yes and "1" for no: nature 6101 charges ICMS and IPI and
        // no substitution. That is why the items below gain 10 % IPI and no substitution in their
        // totals.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_IPI, "
                 "INCIDE_SUBSTITUICAO_TRIBUTARIA, TRIBUTO, GERA_COMISSAO) VALUES (:E, '6101', '2', '2', '1', '000', '2')",
                 {{"E", EmpresaAtual}});
        // Customer 7 has the substitution kind "Normal", which lets an item with a substitution
        // rate be saved for it. The prospect built by prospect() has no register row and is
        // refused in that same situation.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_SUBSTITUICAO_TRIBUTARIA) "
                 "VALUES (:E, 7, 'ANA', 'PR', 'Normal')",
                 {{"E", EmpresaAtual}});
        // The two products share description, weight 2, cost 3 and 10 % IPI, so a difference
        // between two items in a total comes from their quantity and value. Inativo "1" marks an
        // active product.
        for (int p : {10, 11})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, PESO_BRUTO, "
                     "PRECO_CUSTO, IPI, TRIBUTO) VALUES (:E, :P, 'MESA', '2', '1', 2, 3, 10, '000')",
                     {{"E", EmpresaAtual}, {"P", p}});
        // A material with a cost of 8 and no tax data. It serves the compositions and assemblies,
        // and several tests watch its PRECO_CUSTO to see whether a cost typed in an assembly
        // reaches the register.
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, PRECO_CUSTO) VALUES (:E, 50, 'TUBO', 8)",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        // Clears the clock before the base class takes its part down. The function installed in
        // SetUp points into this object, which is about to go away.
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // Product 10 counted in whole units, product 11 weighed.
    void unidades()
    {
        // The flag "1" allows whole quantities only and "2" allows fractions. The tests on typed
        // quantities call this when they need the unit to matter; the other tests leave the
        // products without a unit.
        for (const auto& [unidade, fracao] : {std::pair{"UN", "1"}, std::pair{"KG", "2"}})
            executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_QUANTIDADE_FRACIONADO) "
                     "VALUES (:E, :U, :U, :F)",
                     {{"E", EmpresaAtual}, {"U", unidade}, {"F", fracao}});
        executar("UPDATE PRODUTO SET UNIDADE = IIF(CADASTRO = 10, 'UN', 'KG') WHERE EMPRESA = :E AND CADASTRO IN (10, 11)",
                 {{"E", EmpresaAtual}});
    }
    // A header that passes the save's checks with no customer code: a name, a valid CPF, a city, a
    // state with a rate, a nature and the two tax fields. Tests spoil or replace one value at a
    // time, so a refusal can be put down to that value.
    CabecalhoOrcamento prospect()
    {
        CabecalhoOrcamento c = NovoCabecalhoOrcamento(EmpresaAtual, hoje);
        c.valores["NOME_CLIENTE"] = "JOSE DA OBRA";
        c.valores["CNPJ_CPF_CLIENTE"] = "111.444.777-35";
        c.valores["CIDADE_CLIENTE"] = "CURITIBA";
        c.valores["ESTADO_CLIENTE"] = "PR";
        c.valores["NATUREZA_OPERACAO"] = "6101";
        c.valores["TIPO_SUBSTITUICAO_TRIBUTARIA"] = "Nenhuma";
        c.valores["ENQUADRAMENTO_TRIBUTARIO"] = "Lucro Real";
        return c;
    }
    int gravarNovo(CabecalhoOrcamento& c)
    {
        // Saves as a new quote and returns the number it was given. The check is a non-fatal
        // EXPECT because a fatal assertion cannot be used in a function that returns a value. On a
        // refusal its message is printed, and the caller goes on with the number in the result.
        const ResultadoOrcamento r = GravarOrcamento(banco, c, true, false, hoje);
        EXPECT_TRUE(r.gravado) << (r.recusa ? r.recusa->mensagem.toStdString() : std::string());
        return r.numero;
    }
    // A prospect's quote, stored, shown on its screen.
    std::unique_ptr<Tfrmmov_orcamento> abrirProspecto(const QStringList& telas)
    {
        // The steps go in this order: the screens registered, the access granted, the quote
        // stored, and then the screen shown and loaded with that number. The caller receives the
        // screen and owns it, and it closes when the pointer goes out of scope.
        RegistrarTelasSales();
        concederAcesso(telas);
        CabecalhoOrcamento p = prospect();
        const int numero = gravarNovo(p);
        auto t = std::make_unique<Tfrmmov_orcamento>();
        t->show();
        t->carregar(numero);
        return t;
    }
    // The contact typed over the one shown; its field, left with the focus.
    static QLineEdit* teclarContato(Tfrmmov_orcamento& t, const QString& texto)
    {
        // The field is found by its object name, so renaming it gives a null pointer here. The
        // callers test for that with a fatal assertion before they use the result.
        auto* contato = t.findChild<QLineEdit*>(QStringLiteral("edtcontato"));
        if (!contato)
            return nullptr;
        contato->setFocus();
        // Selecting the shown text makes the typing replace it. Without this the new contact would
        // be mixed with the one loaded from the quote.
        contato->selectAll();
        telasteste::teclar(contato, texto);
        return contato;
    }
    // An unsaved item of product 10 or 11 with nature 6101 and a 12 % rate. The sequence is left
    // alone: GravarItemOrcamento numbers the item and writes the number back, so the variable
    // passed can be used for a later change or deletion.
    ItemOrcamento item(int numero, int produto, double quantidade, double valor)
    {
        ItemOrcamento i;
        i.empresa = EmpresaAtual;
        i.numero = numero;
        i.produto = produto;
        i.descricao = "MESA";
        i.naturezaOperacao = "6101";
        i.aliquotaIcms = 12;
        i.quantidade = quantidade;
        i.valor = valor;
        return i;
    }
    // Reads one column of a quote as text. The column's name is put into the statement, since a
    // name cannot be a bound parameter, while the company and number are bound. A null comes back
    // as the text "<null>", which the duplication test relies on.
    QString orc(const char* coluna, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N").arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Counts the rows that belong to a quote. The name of the number column is a parameter because
    // the item tables call it NUMERO and the assembly tables ORCAMENTO.
    int contar(const char* tabela, const char* colunaNumero, int numero)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND %2 = :N").arg(tabela, colunaNumero),
                   {{"E", EmpresaAtual}, {"N", numero}})
            .toInt();
    }
    // Adds a cut row for material 50 straight into the table, with sequence 4 and ALTERADO "2",
    // the mark of a cost typed by the user. Storing it changes the material's cost price in the
    // database itself, with no program code in between.
    void montagem(int numero, int seq, double custo)
    {
        executar("INSERT INTO IT_ORCAMENTO_MONTAGEM_CORTE (EMPRESA, ORCAMENTO, SEQ_ORCAMENTO, "
                 "SEQ_ORCAMENTO_MONTAGEM_CORTE, MATERIA_PRIMA, CUSTO, ALTERADO) VALUES (:E, :N, :S, 4, 50, :C, '2')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"C", custo}});
    }
    // The test's day, shared by the station's clock and by the direct calls that take a date. With
    // both on the same value, what the screen dates and what the functions date can be compared.
    QDate hoje;
};

// Takes a quote through its whole life on the database and checks the header after each step. It
// begins with refused saves, which must leave no row behind, and ends with an empty quote whose
// totals are back at 0.
TEST_P(OrcamentoBanco, ProspectSaveItemsMoveTotalsAndDeleteTakesExactlyTheLastValues)
{
    CabecalhoOrcamento c = prospect();
    c.valores["ESTADO_CLIENTE"] = "RS";
    const ResultadoOrcamento semEstado = GravarOrcamento(banco, c, true, false, hoje);
    ASSERT_FALSE(semEstado.gravado);
    // The state is there: what is missing is its ICMS rate row, and the message says so.
    EXPECT_EQ(semEstado.recusa->mensagem, "Estado do Cliente não Informado ou Inexistente. Verifique...\r"
                                          "Não há alíquota de ICMS cadastrada para o estado RS. "
                                          "Cadastre-a em \"1.3 - Alíquotas do Estado...\".");
    c.valores["ESTADO_CLIENTE"] = "";
    // With no state typed the message stops after the first sentence. The second sentence, which
    // names the state lacking a rate, appears only when there is a state to name.
    EXPECT_EQ(GravarOrcamento(banco, c, true, false, hoje).recusa->mensagem,
              "Estado do Cliente não Informado ou Inexistente. Verifique...");
    c.valores["ESTADO_CLIENTE"] = "RS";
    EXPECT_EQ(ler("SELECT COUNT(*) FROM ORCAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    c = prospect();
    const int numero = gravarNovo(c);
    EXPECT_EQ(numero, 1);
    EXPECT_EQ(orc("STATUS", numero), "Pendente");
    EXPECT_EQ(orc("VALIDADE", numero), "05 Dias");
    EXPECT_DOUBLE_EQ(orc("ALIQUOTA_ICMS", numero).toDouble(), 12); // the prospect's interstate rate

    // 2 × 100 = 200 with 20 of IPI gives a total of 220, and 12 % of 200 is the 24 of ICMS. The
    // second item adds 50 + 5, making 275.
    ItemOrcamento i = item(numero, 10, 2, 100);
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    EXPECT_EQ(i.seq, 1);
    EXPECT_DOUBLE_EQ(i.valorIcms, 24);
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 220); // 200 + IPI 20
    ItemOrcamento outro = item(numero, 11, 1, 50);
    ASSERT_TRUE(GravarItemOrcamento(banco, outro, hoje).gravado);
    EXPECT_EQ(outro.seq, 2);
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 275);

    // The same variable is saved again, now with its sequence, so this is a change and not a new
    // item. It counts 330 instead of 220: the total is 275 + 110 = 385, the goods 300 + 50, the
    // weight (3 + 1) × 2 = 8 and the ICMS 36 + 6.
    i.quantidade = 3;
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 385);
    EXPECT_DOUBLE_EQ(orc("TOTAL_PRODUTO", numero).toDouble(), 350);
    EXPECT_DOUBLE_EQ(orc("PESO_BRUTO", numero).toDouble(), 8);
    EXPECT_DOUBLE_EQ(orc("VALOR_ICMS", numero).toDouble(), 42);

    // A value set to 0 removes the item with the message.
    ItemOrcamento zerado = outro;
    // The copy keeps the sequence of the second item, so the save finds a stored row to remove.
    // Its 55 come off the total, 385 − 55 = 330. The caller learns of the removal from removido
    // and from the message.
    zerado.valor = 0;
    const ResultadoItemOrcamento semValor = GravarItemOrcamento(banco, zerado, hoje);
    EXPECT_TRUE(semValor.removido);
    EXPECT_EQ(semValor.mensagem, "Valor do Produto não informado. Verifique...");
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 330);

    // Takes out the last item. Total and weight must land on 0 exactly, which holds only if the
    // deletion subtracts the values stored by the latest save, with quantity 3, and not those of
    // the first one.
    ASSERT_TRUE(ExcluirItemOrcamento(banco, EmpresaAtual, numero, i.seq, hoje).gravado);
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 0);
    EXPECT_DOUBLE_EQ(orc("PESO_BRUTO", numero).toDouble(), 0);
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 0);
}

// The item save reads what the invoice's rules need: the product's reduction
// for the item's own rate (18 too), the nature's interstate flag, the buyer's
// and the company's states (SC → PR: 12 %) and the SUFRAMA situation.
TEST_P(OrcamentoBanco, ItemSaveReducesByTheItemsRateThenTakesTheInterstateRate)
{
    // The IPI is switched off so that the totals show ICMS and relief alone. The nature gets a
    // situation of its own for SUFRAMA, 040, which stays unused while the buyer has no
    // registration.
    executar("UPDATE NATUREZA_OPERACAO SET GERA_PARTILHA_ICMS = '2', INCIDE_IPI = '1', INCIDE_ICMS_SUFRAMA = '2', "
             "TRIBUTO_SUFRAMA = '040' WHERE EMPRESA = :E AND CADASTRO = '6101'",
             {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET REDUCAO_ALIQUOTA_18 = 10 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    CabecalhoOrcamento c = prospect();
    const int numero = gravarNovo(c);
    ItemOrcamento i = item(numero, 10, 1, 1000);
    // The item comes in at 18 %, the rate that has a reduction. The base falls to 900 and the
    // situation becomes 020, and only then does the interstate 12 % replace the rate: 900 × 12 % =
    // 108. Replacing the rate first would look for a reduction at 12 %, find none, and charge 120.
    i.aliquotaIcms = 18;
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    EXPECT_EQ(i.tributo, "020");
    EXPECT_DOUBLE_EQ(i.baseIcms, 900);
    EXPECT_DOUBLE_EQ(i.aliquotaIcms, 12);
    EXPECT_DOUBLE_EQ(i.valorIcms, 108);
    EXPECT_DOUBLE_EQ(i.descontoIcms, 0); // a prospect has no SUFRAMA registration
    EXPECT_DOUBLE_EQ(orc("VALOR_ICMS", numero).toDouble(), 108);

    // A registered SUFRAMA buyer: the nature's situation 40, the relief stated.
    executar("UPDATE CLIENTE SET SUFRAMA = '123' WHERE EMPRESA = :E AND CADASTRO = 7", {{"E", EmpresaAtual}});
    executar("UPDATE ORCAMENTO SET CLIENTE = 7 WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", numero}});
    // The previous save left 12 in the item. It is put back to 18 so that the reduction is found
    // again; otherwise the relief below would be 120 and not 108.
    i.aliquotaIcms = 18;
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    EXPECT_EQ(i.tributo, "040");
    EXPECT_DOUBLE_EQ(i.baseIcms, 0);
    EXPECT_DOUBLE_EQ(i.valorIcms, 0);
    // The relief is worked out on the reduced base, 900 × 12 % = 108, although the item itself
    // shows base and value 0 under situation 040.
    EXPECT_DOUBLE_EQ(i.descontoIcms, 108);
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 892); // 1000 less the relief
}

// Saves a changed header over a stored item and expects the item to be computed again from that
// header. The item was saved at 100 + 10 of IPI, and the new header brings a discount, the
// approval and the final consumer mark in a single save.
TEST_P(OrcamentoBanco, SaveDiscountApprovalNatureLockAndItemsRecomputed)
{
    CabecalhoOrcamento c = prospect();
    const int numero = gravarNovo(c);
    ItemOrcamento i = item(numero, 10, 1, 100);
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);

    db::Transaction tr(banco);
    tr.start();
    // The header is read back from the database before it is changed, so the save starts from what
    // is stored. The result is an optional and is used directly, since the quote was written a few
    // lines above.
    CabecalhoOrcamento guardado = *LerOrcamento(tr, EmpresaAtual, numero);
    tr.commit();
    guardado.valores["VALOR_DESCONTO"] = 10.0;
    guardado.valores["VENDA_A_CONSUMIDOR_FINAL"] = "2"; // the items' ICMS base now takes the IPI
    guardado.valores["STATUS"] = StatusOrcamentoAprovado;
    ASSERT_TRUE(GravarOrcamento(banco, guardado, false, false, hoje).gravado);
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 100); // 110 less the discount
    // 110 is the goods plus the IPI, the base of a final consumer. It was 100 when the item was
    // saved, so this figure proves the item was rewritten and the header's base moved with it.
    EXPECT_DOUBLE_EQ(orc("BASE_ICMS", numero).toDouble(), 110);
    EXPECT_EQ(orc("DATA_APROVACAO", numero), hoje.toString("dd/MM/yyyy"));

    // The nature of this stored quote may not change any more. The refusal comes from the save
    // itself, so it holds for callers that do not go through the screen.
    guardado.valores["NATUREZA_OPERACAO"] = "5101";
    const ResultadoOrcamento natureza = GravarOrcamento(banco, guardado, false, false, hoje);
    ASSERT_FALSE(natureza.gravado);
    EXPECT_EQ(natureza.recusa->mensagem, "Impossível alterar a Natureza de Operação do Orçamento. Verifique...");
}

// A quote is held by the order that names it. The refusal must touch nothing, and the later
// deletion must take the item, its base composition and its assembly rows, which are counted one
// table at a time.
TEST_P(OrcamentoBanco, DeleteRefusedWhileAnOrderNamesTheQuoteElseTakesEverything)
{
    CabecalhoOrcamento c = prospect();
    const int numero = gravarNovo(c);
    ItemOrcamento i = item(numero, 10, 1, 100);
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    // Gives the item one row of base composition, and the next statement one cut, so that the
    // deletion has something to remove in both dependent tables. Without them the counts of 0 at
    // the end would prove nothing.
    executar("INSERT INTO IT_ORCAMENTO_BASE_COMPOSICAO (EMPRESA, NUMERO, SEQ, ITEM, QUANTIDADE) VALUES (:E, :N, 1, 1, 2)",
             {{"E", EmpresaAtual}, {"N", numero}});
    montagem(numero, 1, 8);
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, NUMERO_ORCAMENTO, STATUS) VALUES (:E, 33, :N, 'Pendente')",
             {{"E", EmpresaAtual}, {"N", numero}});
    const ExclusaoOrcamento recusada = ExcluirOrcamento(banco, EmpresaAtual, numero);
    EXPECT_FALSE(recusada.excluido);
    EXPECT_EQ(recusada.mensagem, "Orçamento vinculado ao Pedido de Venda 33. Impossível Excluir...");
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 1);

    // Once the order is gone the same call succeeds. This shows that the refusal depends on the
    // order existing at that moment and leaves no mark on the quote.
    executar("DELETE FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ASSERT_TRUE(ExcluirOrcamento(banco, EmpresaAtual, numero).excluido);
    EXPECT_EQ(contar("ORCAMENTO", "NUMERO", numero), 0);
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 0);
    EXPECT_EQ(contar("IT_ORCAMENTO_BASE_COMPOSICAO", "NUMERO", numero), 0);
    EXPECT_EQ(contar("IT_ORCAMENTO_MONTAGEM_CORTE", "ORCAMENTO", numero), 0);
}

// The copy takes the items, observation and totals, but starts its life again as "Pendente" with
// no approval date. Its issue date is the original's, thirty days back, and not today's.
TEST_P(OrcamentoBanco, DuplicationCopiesItemsAndAssemblyWithoutRollingCostsBack)
{
    CabecalhoOrcamento c = prospect();
    c.valores["EMISSAO"] = hoje.addDays(-30);
    c.valores["OBSERVACAO"] = "ENTREGA NA OBRA";
    const int numero = gravarNovo(c);
    for (int produto : {10, 11}) {
        ItemOrcamento i = item(numero, produto, 1, 100);
        ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    }
    executar("UPDATE ORCAMENTO SET STATUS = 'Aprovado', DATA_APROVACAO = :D WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}, {"D", hoje}});
    // A typed cost becomes the material's cost price.
    montagem(numero, 2, 9);
    EXPECT_DOUBLE_EQ(ler("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 50", {{"E", EmpresaAtual}})
                         .toDouble(),
                     9);
    // The cost moves on to 12 after the assembly stored its typed 9. The copied assembly row still
    // carries 9 and the mark "2", and inserting it the way a typed cost is inserted would push the
    // material back to 9. The last check of the test expects 12.
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 12 WHERE EMPRESA = :E AND CADASTRO = 50", {{"E", EmpresaAtual}});

    const int copia = DuplicarOrcamento(banco, EmpresaAtual, numero);
    EXPECT_EQ(copia, numero + 1);
    EXPECT_EQ(orc("STATUS", copia), "Pendente");
    EXPECT_EQ(orc("DATA_APROVACAO", copia), "<null>");
    EXPECT_EQ(orc("EMISSAO", copia), hoje.addDays(-30).toString("dd/MM/yyyy"));
    EXPECT_EQ(orc("OBSERVACAO", copia), "ENTREGA NA OBRA");
    EXPECT_EQ(orc("TOTAL", copia), orc("TOTAL", numero));
    EXPECT_EQ(ler("SELECT LIST(SEQ) FROM (SELECT SEQ FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ)",
                  {{"E", EmpresaAtual}, {"N", copia}}),
              "1,2");
    // The three numbers are the item's sequence, the cut's sequence and the mark of a typed cost.
    // The copy must keep 2, 4 and "2" as they are: numbering the cut again from 1, or clearing the
    // mark, would lose information the assembly screen uses.
    EXPECT_EQ(ler("SELECT SEQ_ORCAMENTO || '/' || SEQ_ORCAMENTO_MONTAGEM_CORTE || '/' || ALTERADO FROM "
                  "IT_ORCAMENTO_MONTAGEM_CORTE WHERE EMPRESA = :E AND ORCAMENTO = :N",
                  {{"E", EmpresaAtual}, {"N", copia}}),
              "2/4/2");
    EXPECT_DOUBLE_EQ(ler("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 50", {{"E", EmpresaAtual}})
                         .toDouble(),
                     12);
}

// Other stations store quotes under the numbers the copy is about to take,
// twice over: the copy, with its items, goes under the next free number
// instead of being refused as a duplicate.
TEST_P(OrcamentoBanco, ACopyPassesOverTheNumbersOtherStationsTook)
{
    CabecalhoOrcamento c = prospect();
    const int numero = gravarNovo(c);
    ItemOrcamento i = item(numero, 10, 1, 100);
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    // The helper stores a quote under the number that is about to be used, and does so twice. The
    // copy has to try numero + 1, numero + 2 and then numero + 3. The last argument is the number
    // of times it steps in.
    NumeroTomadoPorOutraEstacao outra(
        [this](int n) {
            executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, STATUS) VALUES (:E, :N, 'Pendente')",
                     {{"E", EmpresaAtual}, {"N", n}});
        },
        2);
    const int copia = DuplicarOrcamento(banco, EmpresaAtual, numero);
    EXPECT_EQ(outra.tomados(), (QList<int>{numero + 1, numero + 2}));
    EXPECT_EQ(copia, numero + 3);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", copia}}),
              "1");
    // The attempts that failed must leave nothing under the other station's numbers. An item
    // written there before the clash was noticed would appear in somebody else's quote.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO IN (:A, :B)",
                  {{"E", EmpresaAtual}, {"A", numero + 1}, {"B", numero + 2}}),
              "0");
}

// The order screen hands the import the number it showed; another station
// has stored an order under it since: the import takes the next free one,
// however often it is tried, instead of being refused every time.
TEST_P(OrcamentoBanco, ImportUnderANumberAnotherStationTookGoesToTheNextFree)
{
    CabecalhoOrcamento c = prospect();
    c.valores["CLIENTE"] = 7;
    c.valores["NOME_CLIENTE"] = "ANA";
    c.valores["TIPO_SUBSTITUICAO_TRIBUTARIA"] = "Normal";
    const int numero = gravarNovo(c);
    ItemOrcamento i = item(numero, 10, 2, 100);
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    executar("UPDATE ORCAMENTO SET STATUS = 'Aprovado' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (:E, 1, 'Pendente')", {{"E", EmpresaAtual}});
    // The braces give the representative, 3, and the commission, 4.5; the next test reads both
    // back from the order. The number is set apart, as the order screen would hand over the one it
    // showed.
    PedidoImportacaoOrcamento pedido{3, 4.5};
    pedido.numero = 1;
    const ResultadoImportacaoOrcamento r = ImportarOrcamento(banco, EmpresaAtual, numero, pedido, hoje);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    EXPECT_EQ(r.numeroPedido, 2);
    // Order 1, the one already there, must still have no quote and no items. Order 2 names the
    // quote and has its single item. An import that wrote onto the taken number would change the
    // first line.
    EXPECT_EQ(linhas("SELECT P.NUMERO, P.NUMERO_ORCAMENTO, (SELECT COUNT(*) FROM IT_PEDIDO_VENDA I WHERE I.EMPRESA = "
                     "P.EMPRESA AND I.NUMERO = P.NUMERO) FROM PEDIDO_VENDA P WHERE P.EMPRESA = :E ORDER BY P.NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{QStringLiteral("1||0"), QStringLiteral("2|%1|1").arg(numero)}));
}

// Follows the import from refusal to success. OrcamentoParaPedido, the shared variable that says
// which quote is waiting for an order, must be cleared in both outcomes; otherwise the next order
// opened would find the old quote still pending.
TEST_P(OrcamentoBanco, ImportIntoAnOrderRecomputesItemsAndRefusesWhatCannotBeSold)
{
    CabecalhoOrcamento c = prospect();
    c.valores["CLIENTE"] = 7;
    c.valores["NOME_CLIENTE"] = "ANA";
    c.valores["VALOR_DESCONTO"] = 5.0;
    c.valores["TIPO_SUBSTITUICAO_TRIBUTARIA"] = "Normal";
    const int numero = gravarNovo(c);
    for (auto [produto, quantidade] : {std::pair{10, 2.0}, std::pair{11, 1.0}}) {
        ItemOrcamento i = item(numero, produto, quantidade, 100);
        ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    }
    const PedidoImportacaoOrcamento pedido{3, 4.5};

    OrcamentoParaPedido = numero;
    ResultadoImportacaoOrcamento r = ImportarOrcamento(banco, EmpresaAtual, numero, pedido, hoje);
    EXPECT_FALSE(r.importado);
    EXPECT_EQ(r.mensagem, MensagemOrcamentoNaoAprovado);
    EXPECT_EQ(OrcamentoParaPedido, 0);

    executar("UPDATE ORCAMENTO SET STATUS = 'Aprovado' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    // An item the order refuses (no nature): nothing at all is stored.
    executar("UPDATE IT_ORCAMENTO SET NATUREZA_OPERACAO = '' WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 2",
             {{"E", EmpresaAtual}, {"N", numero}});
    r = ImportarOrcamento(banco, EmpresaAtual, numero, pedido, hoje);
    EXPECT_FALSE(r.importado);
    EXPECT_EQ(r.mensagem, "Natureza de Operação do Produto não Informado. Verifique...");
    // The second item is the one refused, so by then the first could already have been written.
    // Both tables are still empty, which shows that header and items are stored in one
    // transaction.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    executar("UPDATE IT_ORCAMENTO SET NATUREZA_OPERACAO = '6101' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    OrcamentoParaPedido = numero;
    r = ImportarOrcamento(banco, EmpresaAtual, numero, pedido, hoje);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    EXPECT_EQ(OrcamentoParaPedido, 0);
    const QVariantMap chave{{"E", EmpresaAtual}, {"P", r.numeroPedido}};
    EXPECT_EQ(ler("SELECT CLIENTE || '/' || REPRESENTANTE || '/' || NUMERO_ORCAMENTO || '/' || NATUREZA_OPERACAO "
                  "|| '/' || STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :P",
                  chave),
              QStringLiteral("7/3/%1/6101/Pendente").arg(numero));
    // Each entry is sequence, product, quantity, commission times ten and total. 45 stands for the
    // 4.5 % handed in with the import, applied to both items. The totals are goods without IPI.
    EXPECT_EQ(ler("SELECT LIST(X) FROM (SELECT SEQ || ':' || PRODUTO || ':' || CAST(QUANTIDADE AS INTEGER) || ':' || "
                  "CAST(COMISSAO * 10 AS INTEGER) || ':' || CAST(TOTAL AS INTEGER) AS X FROM IT_PEDIDO_VENDA "
                  "WHERE EMPRESA = :E AND NUMERO = :P ORDER BY SEQ)",
                  chave),
              "1:10:2:45:200,2:11:1:45:100");
    // Items recomputed by the order: 300 + IPI 30 less the quote's discount.
    EXPECT_DOUBLE_EQ(ler("SELECT TOTAL FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :P", chave).toDouble(), 325);
    // The import leaves the quote; the order's later states reach it through the trigger.
    EXPECT_EQ(orc("STATUS", numero), "Aprovado");
    // The order's status is changed by plain SQL, so the quote follows through the database and
    // not through the program. Any route that changes the order's status this way reaches the
    // quote.
    executar("UPDATE PEDIDO_VENDA SET STATUS = 'Faturado' WHERE EMPRESA = :E AND NUMERO = :P", chave);
    EXPECT_EQ(orc("STATUS", numero), "Faturado");

    // A prospect's quote never becomes an order.
    CabecalhoOrcamento p = prospect();
    // The prospect's quote is already approved, so the refusal can only come from its having no
    // registered customer. A pending one would be refused for its status and would not test this
    // rule.
    p.valores["STATUS"] = StatusOrcamentoAprovado;
    const int doProspect = gravarNovo(p);
    r = ImportarOrcamento(banco, EmpresaAtual, doProspect, pedido, hoje);
    EXPECT_FALSE(r.importado);
    EXPECT_EQ(r.mensagem, MensagemOrcamentoSemCliente);
}

// The register takes 70 characters of name; the copies the documents keep
// of it take them all: an order typed for the customer, one made from a
// quote, and both after the customer is renamed.
TEST_P(OrcamentoBanco, CustomersWithTheRegistersLongestNamesReachOrdersAndQuotesWhole)
{
    // 62 letters and the 8 characters of the ending make 70, the register's limit. The assertion
    // on the size guards the test itself: a shorter name would pass even with narrower columns.
    const QString nome = QString(62, u'A') + " LTDA ME";
    const QString outro = QString(60, u'B') + " COMERCIO";
    ASSERT_EQ(nome.size(), 70);
    executar("UPDATE CLIENTE SET NOME = :N WHERE EMPRESA = :E AND CADASTRO = 7", {{"E", EmpresaAtual}, {"N", nome}});
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, 900, 7, 'Pendente')",
             {{"E", EmpresaAtual}});

    CabecalhoOrcamento c = prospect();
    c.valores["CLIENTE"] = 7;
    c.valores["NOME_CLIENTE"] = nome;
    c.valores["TIPO_SUBSTITUICAO_TRIBUTARIA"] = "Normal";
    const int numero = gravarNovo(c);
    ItemOrcamento i = item(numero, 10, 1, 100);
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    executar("UPDATE ORCAMENTO SET STATUS = 'Aprovado' WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    const ResultadoImportacaoOrcamento r =
        ImportarOrcamento(banco, EmpresaAtual, numero, PedidoImportacaoOrcamento{3, 4.5}, hoje);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    // Reads the customer's name kept by both orders, number 900 and the imported one. Order 900
    // was inserted without a name, so finding it there shows that the database copies it from the
    // register.
    const auto nomes = [&] {
        return ler("SELECT LIST(CLIENTE_NOME, '|') FROM (SELECT CLIENTE_NOME FROM PEDIDO_VENDA WHERE EMPRESA = :E "
                   "AND NUMERO IN (900, :P) ORDER BY NUMERO)",
                   {{"E", EmpresaAtual}, {"P", r.numeroPedido}});
    };
    EXPECT_EQ(nomes(), nome + "|" + nome);
    EXPECT_EQ(orc("NOME_CLIENTE", numero), nome);

    // The register is renamed by SQL and both orders must show the new name. The check runs the
    // same reading again, so the names come from the tables as they are at that moment.
    executar("UPDATE CLIENTE SET NOME = :N WHERE EMPRESA = :E AND CADASTRO = 7", {{"E", EmpresaAtual}, {"N", outro}});
    EXPECT_EQ(nomes(), outro + "|" + outro);
}

TEST_P(OrcamentoBanco, LookupListsOneCustomersQuotesNewestFirstAndSearchesNames)
{
    // The lookup opens only screens the program knows.
    RegistrarTelasSales();
    // The issue date goes back by the quote's number, so quote 1 is the newest by date while quote
    // 4 has the highest number. The two orders are opposite, and a test of one cannot pass by
    // accident with the other.
    for (auto [numero, cliente, nome] : {std::tuple{1, 7, "ANA"}, std::tuple{2, 8, "BRUNO"}, std::tuple{3, 7, "ANA"},
                                         std::tuple{4, 0, "CARLA OBRA"}})
        executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, NOME_CLIENTE, EMISSAO) VALUES (:E, :N, :C, :NOME, :D)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"C", cliente}, {"NOME", nome}, {"D", hoje.addDays(-numero)}});
    FiltroPesquisa.condicoes = {CondicaoPesquisa{QStringLiteral("CLIENTE"), QStringLiteral("="), 7}};
    {
        JanelaConsulta janela(banco, Tfrmcons_orcamento::declaracao());
        janela.listar(QString());
        ASSERT_EQ(janela.rowCount(), 2);
        EXPECT_EQ(janela.codigo(0), 3);
        EXPECT_EQ(janela.codigo(1), 1);
    }
    // The condition is shared by the lookups of the program. If it stayed set, the screen opened
    // below would list just the two quotes of customer 7.
    FiltroPesquisa.limpar();

    testsupport::ScriptedDialogs d;
    Tfrmcons_orcamento c;
    c.show();
    ASSERT_EQ(c.caixasOrdem.size(), 3);
    EXPECT_EQ(c.caixasOrdem[0]->text(), "Consultar pelo Número  ( F2 )");
    EXPECT_TRUE(c.caixasOrdem[0]->isChecked());
    const auto numeros = [&] {
        QList<int> r;
        for (int i = 0; i < c.janela().rowCount(); ++i)
            r << c.janela().codigo(i);
        return r;
    };
    EXPECT_EQ(numeros(), (QList<int>{4, 3, 2, 1}));
    // A click on a column title ticks its key; the other titles change nothing.
    const struct {
        int secao;
        int caixa;
        // Titles 1 and 5 order by date, newest first: 1, 2, 3, 4. Title 3 orders by name, and
        // equal names put the higher number first, so 3 comes before 1. Title 2 comes after title
        // 3 and keeps its order, and title 0 returns to the numbers.
        QList<int> ordem;
    } titulos[] = {{1, 1, {1, 2, 3, 4}}, {5, 1, {1, 2, 3, 4}}, {3, 2, {3, 1, 2, 4}}, {2, 2, {3, 1, 2, 4}},
                   {0, 0, {4, 3, 2, 1}}};
    for (const auto& t : titulos) {
        c.grade->horizontalHeader()->sectionClicked(t.secao);
        EXPECT_TRUE(c.caixasOrdem[t.caixa]->isChecked()) << t.secao;
        EXPECT_EQ(numeros(), t.ordem) << t.secao;
    }
    // The search opens its prompt with the typed character already in it. The dialog's answer is
    // queued first, because pesquisaDigitada does not return until that prompt is closed.
    const auto digitar = [&](char tecla) {
        d.onDialog(consultasteste::digitarNoPrompt(QString()));
        c.pesquisaDigitada(QLatin1Char(tecla));
    };
    // The customer key searches names, a digit included; a value nothing
    // starts with says so and leaves the row where it was.
    const struct {
        Qt::Key tecla;
        char achado, digitado;
        int numero;
        // Under F4 the digit 4 is a search among names and finds none, although quote 4 exists.
        // Under F2 the digit 7 is a number that does not exist, although customer 7 has quotes.
        // Each case checks that the key chosen decides the column searched.
        const char* mensagem;
    } buscas[] = {{Qt::Key_F2, '2', '7', 2, "Número do Orçamento não Encontrado. Verifique..."},
                  {Qt::Key_F4, 'C', '4', 4, "Nome do Cliente não Encontrado. Verifique..."}};
    for (const auto& b : buscas) {
        QTest::keyClick(c.grade, b.tecla);
        digitar(b.achado);
        EXPECT_EQ(c.janela().codigoAtual(), b.numero);
        d.clear();
        d.answerOk();
        digitar(b.digitado);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(b.mensagem));
        EXPECT_EQ(c.janela().codigoAtual(), b.numero);
    }
}

// Drives the screen from an empty form to a duplicated quote. The fields are set on the query and
// the screen is told to reload, which skips the typing; other tests cover the keyboard.
TEST_P(OrcamentoBanco, ScreenSavesAProspectAndItsItemsThenDuplicates)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    Tfrmmov_orcamento t;
    t.show();
    testsupport::ScriptedDialogs d;
    // Nothing typed: the buyer's name is asked first.
    d.answerOk();
    t.gravar(ui::Trigger::Program);
    EXPECT_EQ(d.lastText(), "Cliente do Orçamento não informado. Preencha o campo para poder salvar o registro...");
    const CabecalhoOrcamento p = prospect();
    for (const QString& coluna : {QStringLiteral("NOME_CLIENTE"), QStringLiteral("CNPJ_CPF_CLIENTE"),
                                  QStringLiteral("CIDADE_CLIENTE"), QStringLiteral("ESTADO_CLIENTE"),
                                  QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("TIPO_SUBSTITUICAO_TRIBUTARIA"),
                                  QStringLiteral("ENQUADRAMENTO_TRIBUTARIO")})
        t.query1->field(coluna).setValue(p.valor(coluna));
    t.dsquery->reload();
    t.gravar(ui::Trigger::Program);
    // ModoCadastro at 0 marks a record that is stored, so the save went through and the number
    // read next is the real one. The assertion is fatal because the rest of the test depends on
    // that number.
    ASSERT_EQ(t.ModoCadastro, 0);
    const int numero = t.query1->field(QStringLiteral("NUMERO")).asInt();
    EXPECT_EQ(orc("NOME_CLIENTE", numero), "JOSE DA OBRA");
    EXPECT_EQ(orc("STATUS", numero), "Pendente");
    // The newest log line must be the insertion, naming the quote, the buyer and, in brackets,
    // customer code 0, which is how a prospect appears.
    EXPECT_EQ(linhas("SELECT STATUS, REFERENCIA, OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC",
                     {{"E", EmpresaAtual}})
                  .value(0),
              QStringLiteral("Inclusão|Nr. Orçamento %1|JOSE DA OBRA ( 0 )").arg(numero));

    // In the item grid column 0 is the product, 9 the quantity, 10 the value and 14 the total. The
    // item is stored by gravarItemLinha, not by the typing: 2 × 100 = 200 with 10 % IPI gives the
    // 220 read from the header.
    t.itemDigitado(0, 0, "10");
    t.itemDigitado(0, 9, "2");
    t.itemDigitado(0, 10, "100,00");
    ASSERT_TRUE(t.gravarItemLinha(0));
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 220);
    EXPECT_EQ(t.dborcamento->item(0, 14)->text(), "200,00");

    d.answer(ui::Button::Yes);
    t.duplicar();
    const int copia = t.query1->field(QStringLiteral("NUMERO")).asInt();
    EXPECT_EQ(copia, numero + 1);
    EXPECT_EQ(t.dborcamento->rowCount(), 1);
    // A pending quote only shows the message.
    d.answerOk();
    t.gerarPedido();
    EXPECT_EQ(d.lastText(), "O pedido deve estar como aprovado");
}

// F11 on a quote with typed changes: after "Duplicar?", the question every
// way off a record asks; "Cancelar" keeps the quote and the typing, "Sim"
// stores them first, so the copy carries them.
TEST_P(OrcamentoBanco, DuplicatingAQuoteWithTypedChangesAsksFirst)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    CabecalhoOrcamento c = prospect();
    const int numero = gravarNovo(c);
    Tfrmmov_orcamento t;
    telasteste::mostrar(t);
    t.carregar(numero);
    t.edtequipamento->setFocus();
    telasteste::digitar(t.edtequipamento, QStringLiteral("BETONEIRA"));
    testsupport::ScriptedDialogs d;
    // The answers are used in the order they are queued: "Sim" to the duplication, then "Cancelar"
    // to the question about the typed changes. The quote and the typed text must both still be on
    // the screen.
    d.answer(ui::Button::Yes).answer(ui::Button::Cancel);
    telasteste::teclaDeFuncao(&t, Qt::Key_F11);
    EXPECT_EQ(d.lastText(), telasteste::perguntaSairDoRegistro());
    EXPECT_EQ(t.query1->field(QStringLiteral("NUMERO")).asInt(), numero);
    EXPECT_EQ(t.edtequipamento->text(), QStringLiteral("BETONEIRA"));
    d.answer(ui::Button::Yes).answer(ui::Button::Yes).answer(ui::Button::No); // no print
    telasteste::teclaDeFuncao(&t, Qt::Key_F11);
    EXPECT_EQ(orc("EQUIPAMENTO", numero), QStringLiteral("BETONEIRA"));
    // The copy has number numero + 1 and carries the typed equipment. The number shows that the
    // cancelled attempt before it created nothing, and the text shows that the changes were stored
    // before the copy was made.
    EXPECT_EQ(orc("EQUIPAMENTO", numero + 1), QStringLiteral("BETONEIRA"));
    EXPECT_EQ(t.query1->field(QStringLiteral("NUMERO")).asInt(), numero + 1);
}

// Saving the quote writes every item again against the saved header: an
// item refused (its buyer no longer has a substitution kind) is told, naming
// it, before the print is offered, and keeps what it had.
TEST_P(OrcamentoBanco, ItemsRefusedOnTheQuotesSaveAreToldBeforeAnyPrint)
{
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_SUBSTITUICAO_TRIBUTARIA, TRIBUTO) "
             "VALUES (:E, '6401', '2', '2', '010')",
             {{"E", EmpresaAtual}});
    CabecalhoOrcamento c = prospect();
    c.valores["CLIENTE"] = 7;
    c.valores["NATUREZA_OPERACAO"] = "6401";
    const int numero = gravarNovo(c);
    // This item has a substitution rate, so saving it asks the buyer's kind. The second item has
    // none and goes through whatever the kind is, so one item is refused and the other saved in
    // the same run.
    ItemOrcamento comSt = item(numero, 10, 1, 100);
    comSt.percentualIcmsSubstituicao = 18;
    ASSERT_TRUE(GravarItemOrcamento(banco, comSt, hoje).gravado);
    ItemOrcamento semSt = item(numero, 11, 2, 50);
    ASSERT_TRUE(GravarItemOrcamento(banco, semSt, hoje).gravado);
    const QString total = orc("TOTAL", numero);
    // The customer loses its kind after both items were stored. The items are valid as they stand,
    // and the trouble appears only when the quote's save computes them again.
    executar("UPDATE CLIENTE SET TIPO_SUBSTITUICAO_TRIBUTARIA = 'Nenhuma' WHERE EMPRESA = :E AND CADASTRO = 7",
             {{"E", EmpresaAtual}});
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    Tfrmmov_orcamento t;
    t.show();
    t.carregar(numero);
    testsupport::ScriptedDialogs d;
    d.answerOk();
    t.btnGravar->click();
    // One message and no more: the print question must not follow, since only one answer was
    // queued and the user has something to correct first.
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Orçamento Nº %1 foi gravado, mas estes itens não foram gravados de novo e "
                                           "continuam com os valores anteriores:\r\rItem %2 - MESA: ")
                                    .arg(numero)
                                    .arg(comSt.seq) +
                                MensagemTipoSubstituicaoOrcamento + QStringLiteral("\r\rCorrija-os e grave novamente."));
    EXPECT_EQ(orc("TOTAL", numero), total);
}

// Another station corrects the quantity of a quote item this station's grid
// has loaded: this station's new price typed on the row is refused naming
// the item when the row is left, the correction stays and the stored item
// comes back into the grid.
TEST_P(OrcamentoBanco, AnItemChangedByAnotherStationIsNotWrittenOver)
{
    CabecalhoOrcamento c = prospect();
    c.valores["CLIENTE"] = 7;
    const int numero = gravarNovo(c);
    ItemOrcamento mesa = item(numero, 10, 2, 100);
    ASSERT_TRUE(GravarItemOrcamento(banco, mesa, hoje).gravado);
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    Tfrmmov_orcamento t;
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.carregar(numero);
    ASSERT_EQ(t.dborcamento->rowCount(), 1);
    // The change is made behind the screen's back, after the grid loaded quantity 2. The save has
    // to compare the stored row with the one it loaded; looking only at the price the user changed
    // would write the old quantity 2 over the 5.
    executar("UPDATE IT_ORCAMENTO SET QUANTIDADE = 5 WHERE EMPRESA = :E AND NUMERO = :N", {{"E", EmpresaAtual}, {"N", numero}});
    testsupport::ScriptedDialogs d;
    digitarCelulaOrcamento(t.dborcamento, 0, 10, "120");
    d.answerOk();
    // Going down from the last row leaves the line, and leaving the line is what saves it. The
    // answer to the refusal is queued before this key for that reason.
    t.dborcamento->setCurrentCell(0, 0);
    QTest::keyClick(t.dborcamento, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item %1 do Orçamento %2 foi alterado por outro usuário. Verifique...")
                                .arg(mesa.seq)
                                .arg(numero));
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE AS INTEGER) || '|' || CAST(VALOR AS INTEGER) FROM IT_ORCAMENTO WHERE "
                  "EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "5|100");
    ASSERT_GE(t.itens().size(), 1);
    // The grid now holds 5, read back from the database. If the old row stayed loaded, the next
    // attempt would be refused again for the same difference.
    EXPECT_DOUBLE_EQ(t.itens()[0].quantidade, 5);
}

// Saving the header saves its items again on the header just written. A
// station that changes or deletes an item while the header is saved is
// either refused or keeps what it did: the save never writes back the items
// as it read them.
TEST_P(OrcamentoBanco, AnItemChangedOrDeletedWhileTheHeaderIsSavedIsNeverWrittenBack)
{
    CabecalhoOrcamento c = prospect();
    const int numero = gravarNovo(c);
    ItemOrcamento mesa = item(numero, 10, 1, 100);
    ItemOrcamento cadeira = item(numero, 11, 1, 50);
    ASSERT_TRUE(GravarItemOrcamento(banco, mesa, hoje).gravado);
    ASSERT_TRUE(GravarItemOrcamento(banco, cadeira, hoje).gravado);
    CabecalhoOrcamento guardado;
    {
        db::Transaction tr(banco);
        tr.start();
        guardado = *LerOrcamento(tr, EmpresaAtual, numero);
        tr.commit();
    }
    guardado.valores["VENDA_A_CONSUMIDOR_FINAL"] = "2";
    // A second connection to the same database plays the other station. Its statements run in
    // transactions of their own, so they meet the locks of the save under test as a real station
    // would.
    const db::Database estacaoB = open();
    ItemOrcamento mudada = mesa;
    mudada.quantidade = 7;
    bool alterou = false, excluiu = false, tentou = false;
    // The save calls this hook after it has read the items and before it writes them back, the
    // moment when another station's change could be lost. The flag tentou lets the interference
    // run once, however often the hook is called.
    AposLerItensGravacaoOrcamento = [&] {
        if (tentou)
            return;
        tentou = true;
        ItemOrcamento m = mudada;
        try {
            // The last argument is the item as station B knew it, so its change is checked against
            // the stored row. Either outcome is accepted, a save or a lock conflict, but a
            // different database error fails the test.
            alterou = GravarItemOrcamento(estacaoB, m, hoje, &mesa).gravado;
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isLockConflict()) << e.what();
        }
        try {
            excluiu = ExcluirItemOrcamento(estacaoB, EmpresaAtual, numero, cadeira.seq, hoje).gravado;
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isLockConflict()) << e.what();
        }
    };
    struct Gancho {
        // Clears the hook when the test ends, also when a fatal assertion returns early. The hook
        // refers to local variables of this test and would be called with them gone by a later
        // save.
        ~Gancho() { AposLerItensGravacaoOrcamento = nullptr; }
    } gancho;
    ASSERT_TRUE(GravarOrcamento(banco, guardado, false, false, hoje).gravado);
    ASSERT_TRUE(tentou);
    const QVariantMap chave{{"E", EmpresaAtual}, {"N", numero}};
    const auto quantidadeMesa = [&] {
        return ler("SELECT CAST(QUANTIDADE AS INTEGER) FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N AND "
                   "PRODUTO = 10",
                   chave);
    };
    // The two engines may settle the clash differently, so the expected quantity depends on what
    // station B managed. What must not happen is B being told that its change was saved and the
    // table showing 1.
    EXPECT_EQ(quantidadeMesa(), alterou ? "7" : "1");
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), excluiu ? 1 : 2);
    // Refused while the save held the quote, B does it once the save is done,
    // on the item as the save left it.
    if (!alterou) {
        // Station B reads the item again before it retries. The header's save has rewritten the
        // item as a final consumer's, so the copy B held before no longer matches and would be
        // refused as changed by somebody else.
        db::Transaction tr(estacaoB);
        tr.start();
        const QList<ItemOrcamento> itens = LerItensOrcamento(tr, EmpresaAtual, numero);
        tr.commit();
        ASSERT_FALSE(itens.isEmpty());
        ASSERT_EQ(itens.first().produto, 10);
        ItemOrcamento m = itens.first();
        m.quantidade = 7;
        EXPECT_TRUE(GravarItemOrcamento(estacaoB, m, hoje, &itens.first()).gravado);
        EXPECT_EQ(quantidadeMesa(), "7");
    }
    if (!excluiu) {
        EXPECT_TRUE(ExcluirItemOrcamento(estacaoB, EmpresaAtual, numero, cadeira.seq, hoje).gravado);
        EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 1);
    }
}

// A quantity typed on a quote item that is not a number of zero or more is
// refused with a message (what does not read, naming what was read), and the
// item keeps the quantity it had.
TEST_P(OrcamentoBanco, ANegativeOrUnreadableItemQuantityIsRefused)
{
    unidades();
    const auto tela = abrirProspecto({QStringLiteral("frmmov_orcamento")});
    Tfrmmov_orcamento& t = *tela;
    const int numero = t.query1->field(QStringLiteral("NUMERO")).asInt();
    testsupport::ScriptedDialogs d;
    // Product 11 is sold by weight, so 1,5 is a valid quantity and the whole-unit rule stays out
    // of the way. The quantity of 2 typed here is the value the refused cases must keep.
    t.itemDigitado(0, 0, "11");
    t.itemDigitado(0, 9, "2");
    t.itemDigitado(0, 10, "100,00");
    const QString negativa = QStringLiteral("Quantidade do Produto Inválida. Informe um número igual ou maior que zero. "
                                            "Verifique...");
    const QString ilegivel = QStringLiteral("'2x' não é um valor numérico válido para o campo %1.")
                                 .arg(t.dborcamento->horizontalHeaderItem(9)->text());
    // The cases run on the same row. The first three are refused and leave the 2; the others are
    // accepted in turn. An empty cell counts as 0, and zero is allowed while typing. The total
    // follows at quantity × 100, and the cell shows three decimals.
    const struct {
        const char* digitado;
        const QString* recusa;
        double quantidade;
    } casos[] = {{"-3", &negativa, 2}, {"-0,5", &negativa, 2}, {"2x", &ilegivel, 2}, {"1,5", nullptr, 1.5},
                 {"0", nullptr, 0},    {"", nullptr, 0},         {"4", nullptr, 4}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        const qsizetype antes = d.shown().size();
        if (c.recusa)
            d.answerOk();
        t.itemDigitado(0, 9, QString::fromLatin1(c.digitado));
        ASSERT_EQ(d.shown().size(), antes + (c.recusa ? 1 : 0));
        if (c.recusa)
            EXPECT_EQ(d.lastText(), *c.recusa);
        EXPECT_DOUBLE_EQ(t.itens()[0].quantidade, c.quantidade);
        EXPECT_DOUBLE_EQ(t.itens()[0].total, c.quantidade * 100);
        EXPECT_EQ(t.dborcamento->item(0, 9)->text(), os::formatNumber(c.quantidade, 3));
    }
    // The last accepted quantity was 4, so 4 is what must reach the table. None of the refused
    // texts may come back at the save.
    ASSERT_TRUE(t.gravarItemLinha(0));
    EXPECT_DOUBLE_EQ(ler("SELECT QUANTIDADE FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                         {{"E", EmpresaAtual}, {"N", numero}})
                         .toDouble(),
                     4);
}

// A fraction typed for a product whose unit takes whole quantities is refused
// naming the unit, as the order and the invoice refuse it, and never read as
// another number; a unit that takes fractions reads it as typed.
TEST_P(OrcamentoBanco, AFractionOfAWholeUnitIsRefusedNamingTheUnit)
{
    unidades();
    const auto tela = abrirProspecto({QStringLiteral("frmmov_orcamento")});
    Tfrmmov_orcamento& t = *tela;
    telasteste::mostrar(t);
    testsupport::ScriptedDialogs d;
    t.itemDigitado(0, 0, "10");
    t.itemDigitado(0, 10, "100,00");
    // "2,5" and "2.5" mean the same in this column, so both are refused with 2,500 in the message.
    // Dropping the separator would turn them into 25. The row keeps the 2 accepted in the first
    // case, and the last case allows fractions and takes 2.5.
    const struct {
        const char* fracao; // the unit's flag
        const char* digitado;
        double fica;
        bool recusada;
    } casos[] = {{"1", "2", 2, false}, {"1", "2,5", 2, true}, {"1", "2.5", 2, true}, {"2", "2,5", 2.5, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        // The unit's flag is changed between the cases with the screen open. The typing must look
        // the unit up each time, since a flag remembered from the product's choice would refuse
        // the last case.
        executar("UPDATE UNIDADE_MEDIDA SET PERMITE_QUANTIDADE_FRACIONADO = :F WHERE EMPRESA = :E AND CADASTRO = 'UN'",
                 {{"E", EmpresaAtual}, {"F", c.fracao}});
        const size_t antes = d.shown().size();
        if (c.recusada)
            d.answerOk();
        digitarCelulaOrcamento(t.dborcamento, 0, 9, QString::fromLatin1(c.digitado));
        ASSERT_EQ(d.shown().size(), antes + (c.recusada ? 1 : 0));
        if (c.recusada)
            EXPECT_TRUE(d.lastText().startsWith(
                QStringLiteral("A Unidade de Medida \"UN\" não permite quantidade fracionada: 2,500 não é")))
                << d.lastText().toStdString();
        EXPECT_DOUBLE_EQ(t.itens()[0].quantidade, c.fica);
    }
}

// A quantity, price or discount typed in the item grid and left by Enter, as
// a user does: a number with its thousands point ("." turns into "," in
// these columns, so the point cannot be told from the comma) is refused
// naming what was read and the column, never blamed on its sign; a refused
// cell keeps the cursor, so what the user meant is typed again there and
// not left behind under the value it had.
TEST_P(OrcamentoBanco, AnItemCellRefusedByEnterNamesWhatWasReadAndKeepsTheCursor)
{
    unidades();
    const auto tela = abrirProspecto({QStringLiteral("frmmov_orcamento")});
    Tfrmmov_orcamento& t = *tela;
    telasteste::mostrar(t);
    testsupport::ScriptedDialogs d;
    t.itemDigitado(0, 0, "10");
    t.itemDigitado(0, 10, "100,00");
    const auto titulo = [&](int coluna) { return t.dborcamento->horizontalHeaderItem(coluna)->text(); };
    const struct {
        int coluna;
        const char* digitado;
        QString recusa;
        double quantidade, valor;
    } casos[] = {
        {10, "2.345,67", QStringLiteral("'2,345,67' não é um valor numérico válido para o campo %1.").arg(titulo(10)), 1,
         100},
        {10, "1o0", QStringLiteral("'1o0' não é um valor numérico válido para o campo %1.").arg(titulo(10)), 1, 100},
        {9, "2,5", QStringLiteral("A Unidade de Medida \"UN\" não permite quantidade fracionada"), 1, 100},
        {9, "1.2,5", QStringLiteral("'1,2,5' não é um valor numérico válido para o campo %1.").arg(titulo(9)), 1, 100},
        {10, "1234,56", {}, 1, 1234.56},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        const qsizetype antes = d.shown().size();
        if (!c.recusa.isEmpty())
            d.answerOk();
        t.dborcamento->setFocus();
        QApplication::processEvents();
        t.dborcamento->setCurrentCell(0, c.coluna);
        telasteste::teclar(t.dborcamento, QString::fromLatin1(c.digitado).left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, t.dborcamento);
        telasteste::teclar(editor, QString::fromLatin1(c.digitado).mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over in a queued event, and the cursor is placed after that.
        // The events are processed twice so that both have happened before the checks.
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), antes + (c.recusa.isEmpty() ? 0 : 1));
        if (!c.recusa.isEmpty()) {
            EXPECT_TRUE(d.lastText().startsWith(c.recusa)) << d.lastText().toStdString();
            // A refused cell keeps the cursor, an accepted one lets Enter move on. The row is 0 in
            // both cases, so Enter does not drop to the next line after a refusal either.
            EXPECT_EQ(t.dborcamento->currentColumn(), c.coluna);
        } else {
            EXPECT_NE(t.dborcamento->currentColumn(), c.coluna);
        }
        EXPECT_EQ(t.dborcamento->currentRow(), 0);
        EXPECT_DOUBLE_EQ(t.itens()[0].quantidade, c.quantidade);
        EXPECT_DOUBLE_EQ(t.itens()[0].valor, c.valor);
    }
}

// The item's ICMS rate and MVA typed in their cells: a decimal comma taken as
// typed; below 0, or not a number, refused naming the column, the item kept.
TEST_P(OrcamentoBanco, AnItemsRateTypedBelowZeroOrNotAsANumberIsRefused)
{
    const auto tela = abrirProspecto({QStringLiteral("frmmov_orcamento")});
    Tfrmmov_orcamento& t = *tela;
    telasteste::mostrar(t);
    testsupport::ScriptedDialogs d;
    t.itemDigitado(0, 0, "10");
    const struct {
        int coluna;
        // A pointer to the item's field goes with each column, so one loop checks the ICMS rate in
        // column 15 and the MVA in column 17 with the same cases and reads the right field for
        // each.
        double ItemOrcamento::*campo;
    } colunas[] = {{15, &ItemOrcamento::aliquotaIcms}, {17, &ItemOrcamento::mvaSubstituicaoTributaria}};
    for (const auto& c : colunas) {
        const QString titulo = t.dborcamento->horizontalHeaderItem(c.coluna)->text();
        SCOPED_TRACE(titulo.toStdString());
        const struct {
            const char* digitado;
            double fica;
            QString recusa;
        } casos[] = {{"1,5", 1.5, {}},
                     {"-3", 1.5, QStringLiteral("O campo %1 não aceita número negativo. Verifique...").arg(titulo)},
                     // A title ending in its abbreviation's point ends the sentence.
                     {"1,2,3", 1.5,
                      QStringLiteral("'1,2,3' não é um valor numérico válido para o campo %1").arg(titulo) +
                          (titulo.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."))}};
        for (const auto& k : casos) {
            SCOPED_TRACE(k.digitado);
            if (!k.recusa.isEmpty())
                d.answerOk();
            telasteste::digitarNaCelula(t.dborcamento, t.dborcamento->model()->index(0, c.coluna),
                                        QString::fromLatin1(k.digitado));
            if (!k.recusa.isEmpty())
                EXPECT_EQ(d.lastText(), k.recusa);
            EXPECT_DOUBLE_EQ(t.itens()[0].*c.campo, k.fica);
        }
    }
}

// A discount or a price typed on a quote item that is not a number of zero
// or more is refused with the field's message (what does not read, naming
// what was read and the column); the item keeps what it had and
// its total with it. Each case starts from the state the one before left.
TEST_P(OrcamentoBanco, ANegativeOrUnreadableDiscountOrPriceIsRefused)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    CabecalhoOrcamento p = prospect();
    const int numero = gravarNovo(p);
    Tfrmmov_orcamento t;
    t.show();
    t.carregar(numero);
    testsupport::ScriptedDialogs d;
    t.itemDigitado(0, 0, "10");
    t.itemDigitado(0, 9, "2");
    t.itemDigitado(0, 10, "100,00");
    const QString desconto = QStringLiteral("Percentual de Desconto Inválido. Verifique...");
    const QString valor =
        QStringLiteral("Valor do Produto Inválido. Informe um número igual ou maior que zero. Verifique...");
    // What does not read is told as read, with the column's title.
    const auto ilegivel = [&](const char* texto, int coluna) {
        const QString titulo = t.dborcamento->horizontalHeaderItem(coluna)->text();
        return QStringLiteral("'%1' não é um valor numérico válido para o campo %2").arg(QLatin1String(texto), titulo) +
               (titulo.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
    };
    const struct {
        int coluna;
        const char* digitado;
        QString recusa;
        double valor, desconto1, desconto2, total;
    } casos[] = {
        {11, "10", {}, 100, 10, 0, 180},        {11, "-5", desconto, 100, 10, 0, 180},
        {11, "5%", ilegivel("5%", 11), 100, 10, 0, 180},  {12, "-0,01", desconto, 100, 10, 0, 180},
        {12, "50", {}, 100, 10, 50, 90},        {12, "", {}, 100, 10, 0, 180},
        {10, "-100", valor, 100, 10, 0, 180},   {10, "1O0", ilegivel("1O0", 10), 100, 10, 0, 180},
        {10, "80", {}, 80, 10, 0, 144},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.coluna << " " << c.digitado);
        const qsizetype antes = d.shown().size();
        if (!c.recusa.isEmpty())
            d.answerOk();
        t.itemDigitado(0, c.coluna, QString::fromLatin1(c.digitado));
        ASSERT_EQ(d.shown().size(), antes + (c.recusa.isEmpty() ? 0 : 1));
        if (!c.recusa.isEmpty())
            EXPECT_EQ(d.lastText(), c.recusa);
        const ItemOrcamento& i = t.itens()[0];
        EXPECT_DOUBLE_EQ(i.valor, c.valor);
        EXPECT_DOUBLE_EQ(i.percentualDesconto01, c.desconto1);
        EXPECT_DOUBLE_EQ(i.percentualDesconto02, c.desconto2);
        EXPECT_DOUBLE_EQ(i.total, c.total);
    }
    // The first discount was refused twice after 10 was accepted. The cell has to show the 10
    // again, not the text that was typed, or the grid and the item would disagree until the next
    // load.
    EXPECT_EQ(t.dborcamento->item(0, 11)->text(), os::formatNumber(10, 2));
    ASSERT_TRUE(t.gravarItemLinha(0));
    EXPECT_DOUBLE_EQ(ler("SELECT TOTAL FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                         {{"E", EmpresaAtual}, {"N", numero}})
                         .toDouble(),
                     144);
}

// The buyer's postal code brings its city and state, an unknown customer code
// is refused, the equipment field follows its switch and the
// item's detail is kept in capitals.
TEST_P(OrcamentoBanco, PostalCodeUnknownCustomerEquipmentAndDetailInCapitals)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    // The postal codes may already hold this one, so the row is updated or inserted by its code.
    // The code is stored with punctuation, while the test types bare digits.
    executar("UPDATE OR INSERT INTO CEP (CADASTRO, CIDADE, ESTADO) VALUES ('80.010-000', 'CURITIBA', 'PR') "
             "MATCHING (CADASTRO)");
    testsupport::ScriptedDialogs d;
    {
        Tfrmmov_orcamento t;
        t.show();
        EXPECT_TRUE(t.edtequipamento->isHidden());
    }
    // The switch is read when the parameters are opened and the screen is built. That is why a
    // second screen is created here; the one closed just above shows the field hidden.
    executar("UPDATE PARSIS SET USA_EQUIPAMENTO_ORCAMENTO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    Tfrmmov_orcamento t;
    t.show();
    QApplication::setActiveWindow(&t);
    EXPECT_FALSE(t.edtequipamento->isHidden());
    ASSERT_NE(t.lblequipamento, nullptr);
    EXPECT_EQ(t.lblequipamento->text(), QStringLiteral("Equipamento"));

    // Moving the focus is what makes the field just left do its work: bringing the city, checking
    // the customer, storing the detail. Each use of this helper below therefore stands for leaving
    // the previous field.
    const auto focar = [&t](QWidget* campo) {
        FocarNaPagina(campo);
        QApplication::processEvents();
    };
    focar(t.edtcep->codeEdit());
    telasteste::digitar(t.edtcep->codeEdit(), QStringLiteral("80010000"));
    focar(t.edtestado);
    EXPECT_EQ(t.query1->field(QStringLiteral("CIDADE_CLIENTE")).asString().trimmed(), QStringLiteral("CURITIBA"));
    EXPECT_EQ(t.query1->field(QStringLiteral("ESTADO_CLIENTE")).asString().trimmed(), QStringLiteral("PR"));

    executar("UPDATE CLIENTE SET EMAIL = 'ana@exemplo.com.br' WHERE EMPRESA = :E AND CADASTRO = 7", {{"E", EmpresaAtual}});
    focar(t.edtcliente->codeEdit());
    telasteste::digitar(t.edtcliente->codeEdit(), QStringLiteral("7"));
    focar(t.edtestado);
    EXPECT_EQ(t.query1->field(QStringLiteral("EMAIL")).asString().trimmed(), QStringLiteral("ana@exemplo.com.br"));
    // Types a code that does not exist over the accepted one. After the message the typed 99 is
    // still in the field with the focus, so the user can correct it.
    focar(t.edtcliente->codeEdit());
    t.edtcliente->codeEdit()->selectAll();
    telasteste::digitar(t.edtcliente->codeEdit(), QStringLiteral("99"));
    const size_t antesCodigo = d.shown().size();
    // Refused naming the field, the typing kept and the focus back.
    d.answerOk();
    focar(t.edtestado);
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 99 não está cadastrado em Cliente")))
        << d.lastText().toStdString();
    EXPECT_EQ(t.edtcliente->codeEdit()->text(), QStringLiteral("99"));
    EXPECT_EQ(QApplication::focusWidget(), t.edtcliente->codeEdit());

    // A stored prospect with one item; its detail typed in small letters.
    const CabecalhoOrcamento p = prospect();
    // Puts the prospect's values back over what the lookups brought, the customer's code included.
    // The quote saved next has no registered customer, which the nature check further on needs as
    // its starting point.
    for (const QString& coluna : {QStringLiteral("CLIENTE"), QStringLiteral("NOME_CLIENTE"),
                                  QStringLiteral("CNPJ_CPF_CLIENTE"), QStringLiteral("CIDADE_CLIENTE"),
                                  QStringLiteral("ESTADO_CLIENTE"), QStringLiteral("NATUREZA_OPERACAO"),
                                  QStringLiteral("TIPO_SUBSTITUICAO_TRIBUTARIA"), QStringLiteral("ENQUADRAMENTO_TRIBUTARIO")})
        t.query1->field(coluna).setValue(p.valor(coluna));
    t.dsquery->reload();
    t.gravar(ui::Trigger::Program);
    ASSERT_EQ(t.ModoCadastro, 0);
    const int numero = t.query1->field(QStringLiteral("NUMERO")).asInt();
    t.itemDigitado(0, 0, "10");
    t.itemDigitado(0, 9, "2");
    t.itemDigitado(0, 10, "100,00");
    ASSERT_TRUE(t.gravarItemLinha(0));
    t.dborcamento->setCurrentCell(0, 0);
    focar(t.meobservacao_produto);
    QTest::keyClicks(t.meobservacao_produto, QStringLiteral("porta de correr"));
    focar(t.edtestado);
    // The detail was typed in small letters and leaving the field turns it into capitals. It is
    // read from the table right after, with no save of the quote in between, so leaving the field
    // stores it too.
    EXPECT_EQ(t.meobservacao_produto->toPlainText(), QStringLiteral("PORTA DE CORRER"));
    EXPECT_EQ(ler("SELECT DETALHAMENTO FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("PORTA DE CORRER"));

    // The item's nature is checked against the registered customer's state.
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS) VALUES (:E, '5101', '2')",
             {{"E", EmpresaAtual}});
    // The customer is set on the quote just before the item's nature is typed. Nature 5101 is for
    // buyers within SC and this customer is in PR, so the message names the customer and the cell
    // is left empty.
    t.query1->field(QStringLiteral("CLIENTE")).setValue(7);
    d.answerOk();
    t.itemDigitado(0, 8, "5101");
    EXPECT_EQ(d.lastText(), QStringLiteral("O Cliente ANA está cadastrado no estado de PR.\rA Natureza de Operação 5101 "
                                           "somente é utilizada para Clientes que Residem no Estado de SC"));
    EXPECT_TRUE(t.dborcamento->item(0, 8)->text().trimmed().isEmpty());

    // An accepted nature with ICMS refreshes the quote's rate (PR's 12 %),
    // by the quote's own nature; the item keeps its own.
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS) VALUES (:E, '6102', '2')",
             {{"E", EmpresaAtual}});
    // 99 is a rate that could not come from the tables, so finding 12 afterwards proves that the
    // quote's rate was looked up again when the item's nature was accepted.
    t.query1->field(QStringLiteral("ALIQUOTA_ICMS")).setValue(99);
    const double aliquotaItem = t.itens().at(0).aliquotaIcms;
    t.itemDigitado(0, 8, "6102");
    EXPECT_EQ(t.itens().at(0).naturezaOperacao, QStringLiteral("6102"));
    EXPECT_DOUBLE_EQ(t.query1->field(QStringLiteral("ALIQUOTA_ICMS")).asDouble(), 12);
    EXPECT_DOUBLE_EQ(t.itens().at(0).aliquotaIcms, aliquotaItem);
}

// A user's first sale, by the keyboard: the items typed in the grid are kept
// by the save, the quote comes back with them and its totals, and the
// approved quote becomes an order with the same items and totals.
TEST_P(OrcamentoBanco, ItemsTypedInTheGridAreSavedReopenedApprovedAndBecomeAnOrder)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento"), QStringLiteral("frmmov_pedido_venda")});
    executar("UPDATE CLIENTE SET CNPJ_CPF = '111.444.777-35', CIDADE = 'CURITIBA', NATUREZA = '6101', "
             "ENQUADRAMENTO_TRIBUTARIO = 'Lucro Real', BAIRRO = 'CENTRO' WHERE EMPRESA = :E AND CADASTRO = 7",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs d;
    Tfrmmov_orcamento t;
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    // A new quote shows its first item line at once.
    EXPECT_EQ(t.dborcamento->rowCount(), 1);
    // The grid shows several rows, not one.
    EXPECT_GE(t.dborcamento->height(), 4 * t.dborcamento->verticalHeader()->defaultSectionSize());

    // The customer by its code: the buyer's data come from the register.
    QLineEdit* cliente = t.edtcliente->codeEdit();
    cliente->setFocus();
    telasteste::digitar(cliente, "7");
    t.edtnatureza->codeEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(t.query1->field("NOME_CLIENTE").asString(), "ANA");

    // Two items typed as a user types them: code, Tab to the quantity and the value.
    QTableWidget* g = t.dborcamento;
    const auto digitarCelula = [g](int linha, int coluna, const QString& texto) {
        digitarCelulaOrcamento(g, linha, coluna, texto);
    };
    digitarCelula(0, 0, "10");
    // An item needs the number of its quote, so the header is saved when the user enters the grid.
    // The number is read here, and a refused header would stop the test with the reason.
    ASSERT_GT(t.query1->field("NUMERO").asInt(), 0) << "entering the grid saves the header";
    const int numero = t.query1->field("NUMERO").asInt();
    digitarCelula(0, 9, "2");
    digitarCelula(0, 10, "100");
    ASSERT_EQ(g->rowCount(), 1);
    ASSERT_EQ(t.itens().size(), 1);
    EXPECT_EQ(t.itens()[0].produto, 10);
    EXPECT_DOUBLE_EQ(t.itens()[0].quantidade, 2);
    EXPECT_DOUBLE_EQ(t.itens()[0].valor, 100);
    g->setCurrentCell(0, 0);
    // Going down from the last row stores that row and opens a new one. The second item below is
    // left without this step, so its saving depends on the quote's save.
    QTest::keyClick(g, Qt::Key_Down); // a new line at the end
    QApplication::processEvents();
    ASSERT_EQ(g->rowCount(), 2);
    digitarCelula(1, 0, "11");
    digitarCelula(1, 9, "1");
    digitarCelula(1, 10, "50");

    // "Gravar": the item still being typed is kept with the quote; no print.
    d.answer(ui::Button::No);
    // The last cell typed belongs to a row that was not left. The save has to take that row along,
    // and the count of two items afterwards checks it. The queued "Não" answers the print question
    // that follows.
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Desejas Imprimir o Orçamento do Cliente ? ");
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 2);
    EXPECT_DOUBLE_EQ(orc("TOTAL_PRODUTO", numero).toDouble(), 250);
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 275); // with IPI 10%

    // Reopened: both items and the totals.
    t.carregar(numero);
    ASSERT_EQ(t.itens().size(), 2);
    EXPECT_EQ(t.dborcamento->item(0, 14)->text(), "200,00");
    EXPECT_EQ(t.dborcamento->item(1, 14)->text(), "50,00");
    EXPECT_TRUE(t.lbltotais->text().contains("R$ Total 275,00")) << t.lbltotais->text().toStdString();

    // Approved and saved: dated today, items and totals unchanged.
    t.query1->field("STATUS").setValue(StatusOrcamentoAprovado);
    t.dsquery->reload();
    d.answer(ui::Button::No);
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(orc("STATUS", numero), "Aprovado");
    EXPECT_EQ(orc("DATA_APROVACAO", numero), hoje.toString("dd/MM/yyyy"));
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 2);
    EXPECT_DOUBLE_EQ(orc("TOTAL", numero).toDouble(), 275);

    // "Gerar Pedido" on the reopened quote: the order screen takes it as a new order.
    t.carregar(numero);
    d.answer(ui::Button::Yes);
    QString aberta;
    // Runs when the order screen opens as a modal window: it notes the name and closes it, so that
    // gerarPedido can return. It has to be set before the call, which does not come back while the
    // window is open.
    telasteste::aoAbrirModal([&aberta](QWidget* janela) {
        aberta = janela->objectName();
        janela->close();
    });
    t.gerarPedido();
    EXPECT_EQ(aberta, "frmmov_pedido_venda");
    const QVariantMap e{{"E", EmpresaAtual}, {"O", numero}};
    const QString pedido = ler("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO_ORCAMENTO = :O", e);
    ASSERT_FALSE(pedido.isEmpty());
    const QVariantMap p{{"E", EmpresaAtual}, {"P", pedido.toInt()}};
    // The order's items must have the products, quantities and values typed in the grid, in the
    // same sequence. The totals checked next are computed by the order, so they confirm that the
    // taxes agree on both sides.
    EXPECT_EQ(ler("SELECT LIST(PRODUTO || ':' || CAST(QUANTIDADE AS NUMERIC(9, 3)) || ':' || "
                  "CAST(VALOR AS NUMERIC(9, 2)), ' ') FROM (SELECT PRODUTO, QUANTIDADE, VALOR FROM IT_PEDIDO_VENDA "
                  "WHERE EMPRESA = :E AND NUMERO = :P ORDER BY SEQ)",
                  p),
              "10:2.000:100.00 11:1.000:50.00");
    EXPECT_DOUBLE_EQ(ler("SELECT TOTAL_PRODUTO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :P", p).toDouble(), 250);
    EXPECT_DOUBLE_EQ(ler("SELECT TOTAL FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :P", p).toDouble(), 275);
}

// Alt+G saves the quote: "Gravar" alone answers to G ("Gerar Pedido" goes by P).
TEST_P(OrcamentoBanco, AltGSavesTheQuote)
{
    const auto tela = abrirProspecto({QStringLiteral("frmmov_orcamento")});
    Tfrmmov_orcamento& t = *tela;
    const int numero = t.query1->field(QStringLiteral("NUMERO")).asInt();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    QLineEdit* contato = teclarContato(t, QStringLiteral("JOAO"));
    ASSERT_NE(contato, nullptr);
    testsupport::ScriptedDialogs d;
    d.answer(ui::Button::No); // the print question after the save
    // Presses the shortcut taken from the button's own caption. The stored contact proves that the
    // save ran, and the last line checks that the order button answers to P, since two buttons
    // sharing G would leave neither pressed.
    telasteste::mnemonico(t.btnGravar);
    EXPECT_EQ(orc("CONTATO", numero), QStringLiteral("JOAO"));
    EXPECT_EQ(QKeySequence::mnemonic(t.btngerar_pedido->text()), QKeySequence(Qt::ALT | Qt::Key_P));
}

// A new quote takes the customer's nature of operation with its rate; a
// customer changed on a quote with items takes them to the new buyer's ICMS
// rate on the save, as the header's rate goes.
TEST_P(OrcamentoBanco, ANewQuoteTakesTheCustomersNatureAndItsItemsFollowAChangedCustomersRate)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    // RS gets a destination rate of 7, different from PR's 12, so that the change of customer
    // shows in the figures. Both customers have the same nature; the difference comes from the
    // state alone.
    executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
             "VALUES (:E, 'RS', 17, 7)",
             {{"E", EmpresaAtual}});
    executar("UPDATE CLIENTE SET CNPJ_CPF = '111.444.777-35', CIDADE = 'CURITIBA', NATUREZA = '6101', "
             "ENQUADRAMENTO_TRIBUTARIO = 'Lucro Real' WHERE EMPRESA = :E AND CADASTRO = 7",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, TIPO_SUBSTITUICAO_TRIBUTARIA, CNPJ_CPF, CIDADE, "
             "NATUREZA, ENQUADRAMENTO_TRIBUTARIO) VALUES (:E, 8, 'BIA', 'RS', 'Normal', '111.444.777-35', "
             "'PORTO ALEGRE', '6101', 'Lucro Real')",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs d;
    Tfrmmov_orcamento t;
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    QLineEdit* cliente = t.edtcliente->codeEdit();
    // Types a customer's code and leaves the field with Tab. Leaving it is what brings the
    // register's data, so each call also stands for the buyer being changed.
    const auto digitarCliente = [&](const QString& codigo) {
        FocarNaPagina(cliente);
        QApplication::processEvents();
        telasteste::digitar(cliente, codigo);
        QTest::keyClick(cliente, Qt::Key_Tab);
        QApplication::processEvents();
    };
    digitarCliente("7");
    EXPECT_EQ(t.query1->field("NATUREZA_OPERACAO").asString().trimmed(), "6101");
    EXPECT_EQ(t.edtnatureza->codeEdit()->text().trimmed(), "6101");
    EXPECT_DOUBLE_EQ(t.query1->field("ALIQUOTA_ICMS").asDouble(), 12);

    digitarCelulaOrcamento(t.dborcamento, 0, 0, "10");
    const int numero = t.query1->field("NUMERO").asInt();
    ASSERT_GT(numero, 0);
    digitarCelulaOrcamento(t.dborcamento, 0, 9, "1");
    digitarCelulaOrcamento(t.dborcamento, 0, 10, "100");
    d.answer(ui::Button::No);
    telasteste::clicar(t.btnGravar);
    const QVariantMap n{{"E", EmpresaAtual}, {"N", numero}};
    // The item's rate and ICMS value in one text, both with two decimals. At 100.00 of goods the
    // two numbers are equal, 12.00/12.00 or 7.00/7.00, so a rate changed without its value would
    // stand out.
    const char* icmsItem = "SELECT CAST(ALIQUOTA_ICMS AS NUMERIC(9, 2)) || '/' || CAST(VALOR_ICMS AS NUMERIC(9, 2)) "
                           "FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N";
    ASSERT_EQ(ler(icmsItem, n), "12.00/12.00");

    // The same quote, its customer changed to one of another state: the
    // item shows the new state's rate as soon as the field is left, and the
    // quote holds what it shows.
    t.carregar(numero);
    // Changing the customer on a stored quote goes through to the items at once. The grid, the
    // item's row in the database and the header's ICMS must already say 7 before the save button
    // is pressed, and the save must then leave them there.
    digitarCliente("8");
    EXPECT_EQ(t.query1->field("NOME_CLIENTE").asString().trimmed(), "BIA");
    EXPECT_EQ(t.query1->field("NATUREZA_OPERACAO").asString().trimmed(), "6101"); // a stored quote keeps its nature
    EXPECT_DOUBLE_EQ(t.query1->field("ALIQUOTA_ICMS").asDouble(), 7);
    ASSERT_EQ(t.dborcamento->rowCount(), 1);
    EXPECT_EQ(t.dborcamento->item(0, 15)->text(), "7,00");
    EXPECT_EQ(ler(icmsItem, n), "7.00/7.00");
    EXPECT_DOUBLE_EQ(t.query1->field("VALOR_ICMS").asDouble(), 7);
    EXPECT_DOUBLE_EQ(orc("VALOR_ICMS", numero).toDouble(), 7);
    d.answer(ui::Button::No);
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(orc("ALIQUOTA_ICMS", numero).toDouble(), 7);
    EXPECT_EQ(ler(icmsItem, n), "7.00/7.00");
    EXPECT_DOUBLE_EQ(orc("VALOR_ICMS", numero).toDouble(), 7);
    // Reopened, the grid shows the item at its new rate; saved again as it
    // is, the quote keeps its figures.
    t.carregar(numero);
    ASSERT_EQ(t.dborcamento->rowCount(), 1);
    EXPECT_EQ(t.dborcamento->item(0, 15)->text(), "7,00");
    // The item alone is given a rate of 4 by SQL. The save computes its value again, 4.00, but
    // keeps the rate, because the customer did not change. A save that forced the header's 7 on
    // the items would undo a rate typed for one item.
    executar("UPDATE IT_ORCAMENTO SET ALIQUOTA_ICMS = 4 WHERE EMPRESA = :E AND NUMERO = :N", n);
    t.carregar(numero);
    d.answer(ui::Button::No);
    telasteste::clicar(t.btnGravar);
    EXPECT_EQ(ler(icmsItem, n), "4.00/4.00");
}

// Another station makes an order of the quote while this one shows it: the
// quote is "Vendido", and its save here of the copy shown, a contact typed,
// is refused, so the status the order gave it stays.
TEST_P(OrcamentoBanco, AQuoteSoldByAnotherStationMeanwhileIsNotSavedBackOpen)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    CabecalhoOrcamento c = prospect();
    c.valores["CLIENTE"] = 7;
    c.valores["NOME_CLIENTE"] = "ANA";
    c.valores["STATUS"] = StatusOrcamentoAprovado;
    const int numero = gravarNovo(c);
    Tfrmmov_orcamento t;
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.carregar(numero);

    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, NUMERO_ORCAMENTO) VALUES (:E, 900, 7, :O)",
             {{"E", EmpresaAtual}, {"O", numero}});
    {
        // The status changes through another connection, committed before this screen saves. The
        // screen still holds the quote as approved, so saving its copy would put "Aprovado" back
        // over "Vendido".
        db::Transaction b(outraEstacao());
        b.start();
        AtualizarOrcamentoPedido(b, EmpresaAtual, 900, QStringLiteral("Vendido"));
        b.commit();
    }

    QLineEdit* contato = teclarContato(t, QStringLiteral("JOAO"));
    ASSERT_NE(contato, nullptr);
    testsupport::ScriptedDialogs d;
    d.answerOk();
    QTest::keyClick(contato, Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
    EXPECT_EQ(orc("STATUS", numero), QStringLiteral("Vendido"));
    // The typed contact must not be stored either: the whole save is refused, not just the status.
    // The message announces that the current data will be loaded.
    EXPECT_NE(orc("CONTATO", numero), QStringLiteral("JOAO"));
}

// A quote makes one order, however it is asked: "Gerar Pedido" pressed again
// (the import leaves the quote "Aprovado") or after the user puts a "Vendido"
// quote back to "Aprovado" is refused naming the order; once that order is
// cancelled the quote makes a new one.
TEST_P(OrcamentoBanco, AQuoteMakesOneOrderUntilThatOrderIsCancelled)
{
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento"), QStringLiteral("frmmov_pedido_venda")});
    CabecalhoOrcamento c = prospect();
    c.valores["CLIENTE"] = 7;
    c.valores["NOME_CLIENTE"] = "ANA";
    c.valores["TIPO_SUBSTITUICAO_TRIBUTARIA"] = "Normal";
    c.valores["STATUS"] = StatusOrcamentoAprovado;
    const int numero = gravarNovo(c);
    ItemOrcamento i = item(numero, 10, 2, 100);
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    const QVariantMap o{{"E", EmpresaAtual}, {"O", numero}};
    // Counts the orders that name this quote, cancelled ones included. That is why the expected
    // number at the end is 2 and not 1.
    const auto pedidos = [&] {
        return ler("SELECT COUNT(*) FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO_ORCAMENTO = :O", o);
    };

    testsupport::ScriptedDialogs d;
    Tfrmmov_orcamento t;
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    t.carregar(numero);
    // The order screen opened by "Gerar Pedido" makes the order and is closed.
    const auto gerar = [&t] {
        telasteste::aoAbrirModal([](QWidget* janela) { janela->close(); });
        QTest::mouseClick(t.btngerar_pedido, Qt::LeftButton);
        QApplication::processEvents();
    };
    d.answer(ui::Button::Yes);
    gerar();
    ASSERT_EQ(pedidos(), "1");
    const int primeiro =
        ler("SELECT NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO_ORCAMENTO = :O", o).toInt();
    EXPECT_EQ(orc("STATUS", numero), "Aprovado");

    // Pressed again: refused, still one order.
    t.carregar(numero);
    d.answerOk();
    QTest::mouseClick(t.btngerar_pedido, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), MensagemOrcamentoJaEmPedido(primeiro));
    EXPECT_EQ(pedidos(), "1");

    // The order saved by its button left the quote "Vendido"; the user picks
    // "Aprovado" and saves (F10), which is the quote's to choose, then asks again.
    executar("UPDATE ORCAMENTO SET STATUS = 'Vendido' WHERE EMPRESA = :E AND NUMERO = :O", o);
    // Loads the sold quote again before its status is changed, so the save starts from the current
    // record and is not refused as changed by somebody else.
    t.carregar(numero);
    t.cbstatus->setFocus();
    QTest::keyClicks(t.cbstatus, "Aprovado");
    d.answer(ui::Button::No); // no print
    QTest::keyClick(t.cbstatus, Qt::Key_F10);
    QApplication::processEvents();
    ASSERT_EQ(orc("STATUS", numero), "Aprovado");
    t.carregar(numero); // the save leaves a new quote on the screen: reopened
    d.answerOk();
    QTest::mouseClick(t.btngerar_pedido, Qt::LeftButton);
    QApplication::processEvents();
    // The quote's status is approved again, yet the order made before still holds it. The refusal
    // therefore looks for an order that names the quote, and its message gives that order's
    // number.
    EXPECT_EQ(d.lastText(), MensagemOrcamentoJaEmPedido(primeiro));
    EXPECT_EQ(pedidos(), "1");

    // The order cancelled no longer holds the quote.
    executar("UPDATE PEDIDO_VENDA SET STATUS = 'Cancelado' WHERE EMPRESA = :E AND NUMERO = :P",
             {{"E", EmpresaAtual}, {"P", primeiro}});
    t.carregar(numero);
    d.answer(ui::Button::Yes);
    gerar();
    EXPECT_EQ(pedidos(), "2");
}

// A customer with the register's longest contact and a list of purchasing
// addresses: the quote takes both whole and is saved; a measure typed past
// its column's width stops there, and the item is saved with it.
TEST_P(OrcamentoBanco, TheCustomersWholeContactAndAddressesAndALongMeasureAreSaved)
{
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    // Turns the measure column on for the quote's items, which the typing in column 3 below needs.
    executar("UPDATE PARSIS SET USA_MEDIDA_ITENS_ORCAMENTO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    const QString contato = QStringLiteral("JOSE CARLOS DE OLIVEIRA SOUZA");
    const QString emails = QStringLiteral("compras@empresa-exemplo.com.br;financeiro@empresa-exemplo.com.br");
    executar("UPDATE CLIENTE SET CNPJ_CPF = '111.444.777-35', CIDADE = 'CURITIBA', NATUREZA = '6101', "
             "ENQUADRAMENTO_TRIBUTARIO = 'Lucro Real', CONTATO = :C, EMAIL_DEPTO_COMPRAS = :M "
             "WHERE EMPRESA = :E AND CADASTRO = 7",
             {{"E", EmpresaAtual}, {"C", contato}, {"M", emails}});
    testsupport::ScriptedDialogs d;
    Tfrmmov_orcamento t;
    t.show();
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    QLineEdit* cliente = t.edtcliente->codeEdit();
    cliente->setFocus();
    telasteste::digitar(cliente, "7");
    t.edtnatureza->codeEdit()->setFocus();
    QApplication::processEvents();

    QTableWidget* g = t.dborcamento;
    const auto digitarCelula = [g](int coluna, const QString& texto) { digitarCelulaOrcamento(g, 0, coluna, texto); };
    digitarCelula(0, "10");
    const int numero = t.query1->field("NUMERO").asInt();
    ASSERT_GT(numero, 0) << d.lastText().toStdString();
    // The text is longer than the column. The expected value ends after 25 characters, at "CHAP",
    // so the typing stops at the width. Letting the rest through would make the database refuse
    // the item at its save.
    digitarCelula(3, "2,50 X 1,20 X 0,80 M CHAPA 18MM");
    digitarCelula(9, "2");
    digitarCelula(10, "100");
    d.answer(ui::Button::No);
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Desejas Imprimir o Orçamento do Cliente ? ");
    EXPECT_EQ(orc("CONTATO", numero), contato);
    EXPECT_EQ(orc("EMAIL", numero), emails);
    EXPECT_EQ(ler("SELECT MEDIDA FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              QStringLiteral("2,50 X 1,20 X 0,80 M CHAP"));
}

// The captions of exactly the fields the save requires show in the required colour.
TEST_P(OrcamentoBanco, RequiredFieldsCaptionsInTheRequiredColour)
{
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    testsupport::ScriptedDialogs d;
    Tfrmmov_orcamento t;
    t.show();
    QApplication::processEvents();
    QStringList vermelhos;
    for (QLabel* r : t.findChildren<QLabel*>()) {
        if (!r->isVisibleTo(&t) || r->text().isEmpty())
            continue;
        // As drawn: some of the caption's pixels in the required colour.
        const QImage imagem = r->grab().toImage();
        bool marcado = false;
        // Looks through the drawn caption until one pixel has the required colour. Reading the
        // picture and not a property checks what the user sees, whichever way the colour was
        // applied. Hidden captions and empty ones were skipped before.
        for (int y = 0; y < imagem.height() && !marcado; ++y)
            for (int x = 0; x < imagem.width() && !marcado; ++x)
                marcado = imagem.pixelColor(x, y) == CorRotuloObrigatorio;
        if (marcado)
            vermelhos << r->text();
    }
    vermelhos.sort();
    // These seven captions correspond to the seven fields the header's check asks to be filled in:
    // name, issue, document, city, state, substitution kind and tax regime. Both lists are sorted,
    // since the order in which the labels are found does not matter.
    QStringList esperados{"Razão Social / Nome do Cliente", "Emissão", "CNPJ / CPF", "Cidade", "UF",
                          "Tipo Substituição Tributária", "Enquadramento Tributário"};
    esperados.sort();
    EXPECT_EQ(vermelhos, esperados);
}

// At its size on a 1366x768 screen the header leaves the items the room: the
// rows joined in a chain stay one row, and the grid takes the spare height.
TEST_P(OrcamentoBanco, HeaderRowsJoinedAndTheItemGridTakesTheSpareHeight)
{
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    testsupport::ScriptedDialogs d;
    Tfrmmov_orcamento t;
    t.show();
    QApplication::processEvents();
    // Gives the vertical middle of a field within the window. For a name that is not found the
    // check fails and −100 is returned, which also fails the comparison after it without using a
    // null pointer.
    const auto topo = [&t](const char* nome) {
        auto* w = t.findChild<QWidget*>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        // The middle of the field: a check box sits a pixel lower than an edit.
        return w ? w->mapTo(&t, QPoint(0, w->height() / 2)).y() : -100;
    };
    // Three and four fields joined one after another share their row.
    for (const char* nome : {"edtie_rg_cliente", "edtcep_cliente"})
        EXPECT_NEAR(topo(nome), topo("edtcnpj_cpf_cliente"), 3) << nome;
    for (const char* nome : {"edtestado_cliente", "edtfone_cliente", "edtemail"})
        EXPECT_NEAR(topo(nome), topo("edtcidade_cliente"), 3) << nome;
    for (const char* nome : {"edtaliquota_icms", "cbvenda_consumidor"})
        EXPECT_NEAR(topo(nome), topo("edtnatureza_operacao"), 3) << nome;

    const int linha = t.dborcamento->verticalHeader()->defaultSectionSize();
    const int alturaAntes = t.dborcamento->viewport()->height();
    // At least seven item rows must be visible. The number is worked out from the grid's own row
    // height, so it holds for another font or style.
    EXPECT_GE(alturaAntes / linha, 7) << "linhas visíveis: " << alturaAntes / linha;
    // A taller window goes to the grid, not to empty room above the buttons.
    t.resize(t.width(), t.height() + 5 * linha);
    QApplication::processEvents();
    // The window grows by five rows and the grid must receive at least four of them. The row of
    // tolerance leaves space for rounding in the layout. The last check limits the gap between the
    // pages and the buttons to less than two rows.
    EXPECT_GE(t.dborcamento->viewport()->height(), alturaAntes + 4 * linha);
    const int fimPaginas = t.pc->mapTo(&t, QPoint(0, t.pc->height())).y();
    const int botoes = t.findChild<QWidget*>(QStringLiteral("btnGravar"))->mapTo(&t, QPoint(0, 0)).y();
    EXPECT_LT(botoes - fimPaginas, 2 * linha);
}

TEST_P(OrcamentoBanco, ProductChoiceTakesTheNcmSubstitutionRatesOfTheBuyersState)
{
    executar("UPDATE PARSIS SET REDUCAO_SUBSTITUICAO_SIMPLES = 30 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_SUBSTITUICAO_TRIBUTARIA, TRIBUTO) "
             "VALUES (:E, '6401', '2', '2', '010')",
             {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET CLASSIFICACAO_FISCAL = '94036000' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    int seqNcm = 0;
    // The three states have the same margin of 40 and the same substitution rate of 18, so the
    // differences expected below come from the buyer's situation. PR already has its ICMS rate
    // from the fixture; the other two get 17 and 7.
    for (const char* uf : {"PR", "MG", "SC"}) {
        executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, MVA, ICMS_ST) "
                 "VALUES (:E, '94036000', :S, :U, 40, 18)",
                 {{"E", EmpresaAtual}, {"S", ++seqNcm}, {"U", uf}});
        if (QLatin1String(uf) != QLatin1String("PR"))
            executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                     "VALUES (:E, :U, 17, 7)",
                     {{"E", EmpresaAtual}, {"U", uf}});
    }
    struct Caso {
        const char* uf;
        const char* consumidor;
        const char* regime;
        double aliquota, mva, reducao;
    };
    // PR takes the destination rate 12 and the full margin. MG with a final consumer takes 7 and a
    // margin of 0. SC is the company's own state, so the rate is the origin's 17, and the buyer's
    // Simples regime brings the 30 % reduction set in the parameters.
    const Caso casos[] = {
        {"PR", "1", "Lucro Real", 12, 40, 0},
        {"MG", "2", "Lucro Real", 7, 0, 0},          // final consumer in MG: no margin
        {"SC", "1", "Simples Federal", 17, 40, 30},  // in the company's state: its reduction
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.uf);
        CabecalhoOrcamento c = prospect();
        c.valores["NATUREZA_OPERACAO"] = "6401";
        c.valores["ESTADO_CLIENTE"] = k.uf;
        c.valores["VENDA_A_CONSUMIDOR_FINAL"] = k.consumidor;
        c.valores["ENQUADRAMENTO_TRIBUTARIO"] = k.regime;
        c.valores["TIPO_SUBSTITUICAO_TRIBUTARIA"] = "Normal";
        ItemOrcamento i = item(0, 10, 1, 100);
        // The item starts without a nature, so finding 6401 afterwards shows that choosing the
        // product copies it from the quote.
        i.naturezaOperacao.clear();
        db::Transaction tr(banco);
        tr.start();
        ASSERT_TRUE(AplicarProdutoItemOrcamento(tr, c, i));
        EXPECT_EQ(i.naturezaOperacao, "6401");
        // A final consumer takes the nature's consumer situation, the product's when that is blank.
        EXPECT_EQ(i.tributo, QLatin1String(k.consumidor) == QLatin1String("2") ? "000" : "010");
        EXPECT_DOUBLE_EQ(i.aliquotaIcms, k.aliquota);
        EXPECT_DOUBLE_EQ(i.percentualIcmsSubstituicao, 18);
        EXPECT_DOUBLE_EQ(i.mvaSubstituicaoTributaria, k.mva);
        EXPECT_DOUBLE_EQ(i.percentualReducaoSubstituicao, k.reducao);
    }
    // The item save asks the registered customer's substitution kind: a
    // prospect has none, whatever kind its quote names; customer 7 is "Normal".
    struct Comprador {
        int cliente;
        const char* tipoNoOrcamento;
        bool gravado;
    };
    for (const Comprador& k : {Comprador{0, "Nenhuma", false}, Comprador{0, "Normal", false},
                               Comprador{7, "Nenhuma", true}}) {
        SCOPED_TRACE(std::to_string(k.cliente) + k.tipoNoOrcamento);
        CabecalhoOrcamento c = prospect();
        c.valores["NATUREZA_OPERACAO"] = "6401";
        if (k.cliente > 0)
            c.valores["CLIENTE"] = k.cliente;
        const int numero = gravarNovo(c);
        // The kind is written by SQL after the quote's save, so the table holds exactly the text
        // of the case. The save of the item must ignore it and ask the register, which gives
        // customer 7 an accepted item under "Nenhuma" and refuses a prospect under "Normal".
        executar("UPDATE ORCAMENTO SET TIPO_SUBSTITUICAO_TRIBUTARIA = :T WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"T", k.tipoNoOrcamento}, {"E", EmpresaAtual}, {"N", numero}});
        ItemOrcamento i = item(numero, 10, 1, 100);
        i.percentualIcmsSubstituicao = 18;
        const ResultadoItemOrcamento r = GravarItemOrcamento(banco, i, hoje);
        EXPECT_EQ(r.gravado, k.gravado);
        EXPECT_EQ(r.mensagem, k.gravado ? QString() : MensagemTipoSubstituicaoOrcamento);
        // A refused item leaves no row behind. Counting it together with the message makes sure
        // that the refusal came before anything was written.
        EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), k.gravado ? 1 : 0);
    }
}

// Chooses a product in the three ways the screen offers, by code, by reference and by lookup, and
// checks what each brings into the item. The ways differ in details: by code the item receives the
// product's detail text, by reference or lookup it does not.
TEST_P(OrcamentoBanco, ProductChoiceByCodeReferenceAndLookup)
{
    executar("UPDATE PARSIS SET USA_PRODUTO_PADRAO_ORCAMENTO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    executar("UPDATE PRODUTO SET PRECO_VENDA = 80, REFERENCIA = 'R' || CADASTRO, DETALHAMENTO = 'TAMPO DE VIDRO' "
             "WHERE EMPRESA = :E AND CADASTRO IN (10, 11)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO) VALUES (:E, 30, 'CHAPA', '1', '1')",
             {{"E", EmpresaAtual}});
    // An inactive product whose reference is another product's code.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, REFERENCIA) "
             "VALUES (:E, 40, 'VELHO', '2', '2', '11')",
             {{"E", EmpresaAtual}});
    // A standard product with a sale price of 99. Chosen by lookup it must come out at 0, since
    // its price comes from the composition the item has, and this one has none. The 99 would show
    // a fallback to the sale price.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, PRODUTO_PADRAO, LUCRO, "
             "PRECO_VENDA) VALUES (:E, 20, 'PORTA', '2', '1', '2', 50, 99)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_EMBALAGEM (EMPRESA, PRODUTO, SEQ, ALTURA, LARGURA, COMPRIMENTO) "
             "VALUES (:E, 20, 1, 2, 3, 0.5)",
             {{"E", EmpresaAtual}});
    // Two products of one reference: the product lookup lists those only, and
    // the user chooses the second.
    for (int codigo : {12, 13})
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, REFERENCIA, PRECO_VENDA) "
                 "VALUES (:E, :C, 'BANCO', '2', '1', 'R-BANCO', 50)",
                 {{"E", EmpresaAtual}, {"C", codigo}});
    // Puts a scripted lookup in the place of the product lookup, to be opened under the same name.
    // It chooses product 13 and records the filter it was given, so the test can see both ends of
    // the exchange.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_produto"));
    ConsultaRoteirizada::escolher = 13;
    ConsultaRoteirizada::filtroRecebido = QVariant();
    const CabecalhoOrcamento c = prospect();
    struct Caso {
        const char* nome;
        EscolhaProdutoOrcamento modo;
        const char* texto;
        bool aceito;
        int produto;
        const char* referencia;
        double quantidade, valor;
        const char* detalhamento;
        const char* mensagem;
    };
    // Text 11 is the reference of an inactive product and also the code of an active one. The
    // inactive one is passed over and the text is tried as a code, which finds product 11. ABC is
    // neither and is refused with no message, while a product kept as material is refused with
    // one.
    const Caso casos[] = {
        {"code", EscolhaProdutoOrcamento::Codigo, "10", true, 10, "R10", 1, 80, "TAMPO DE VIDRO", ""},
        {"material only", EscolhaProdutoOrcamento::Codigo, "30", false, 0, "", 0, 0, "",
         "O Item  CHAPA\\restá configurado somente como Material. Para utilizá-lo, configure-o para Produto."},
        {"reference", EscolhaProdutoOrcamento::Referencia, "R10", true, 10, "R10", 1, 80, "", ""},
        {"shared reference", EscolhaProdutoOrcamento::Referencia, "R-BANCO", true, 13, "R-BANCO", 1, 50, "", ""},
        {"inactive reference tried as code", EscolhaProdutoOrcamento::Referencia, "11", true, 11, "R11", 1, 80,
         "TAMPO DE VIDRO", ""},
        {"neither reference nor number", EscolhaProdutoOrcamento::Referencia, "ABC", false, 0, "", 0, 0, "", ""},
        // The lookup prices a standard product from the base composition the item has (none).
        {"standard by lookup", EscolhaProdutoOrcamento::Consulta, "20", true, 20, "", 0, 0, "", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ItemOrcamento i;
        i.empresa = EmpresaAtual;
        i.numero = 1;
        i.seq = 1;
        // The item already holds another product, a description and a substitution rate. A refused
        // choice must clear them, so that the row does not keep the taxes of a product that is no
        // longer there.
        i.produto = 11;
        i.descricao = "ANTIGO";
        i.percentualIcmsSubstituicao = 18;
        db::Transaction tr(banco);
        tr.start();
        const ResultadoEscolhaProdutoOrcamento r = EscolherProdutoItemOrcamento(tr, c, i, k.texto, k.modo);
        EXPECT_EQ(r.aceito, k.aceito);
        // The table writes the line break as a backslash and the letter r, and it is turned into a
        // real carriage return before the comparison.
        EXPECT_EQ(r.mensagem, QString::fromUtf8(k.mensagem).replace("\\r", "\r"));
        EXPECT_EQ(i.produto, k.produto);
        EXPECT_EQ(i.referencia, k.referencia);
        EXPECT_DOUBLE_EQ(i.quantidade, k.quantidade);
        EXPECT_DOUBLE_EQ(i.valor, k.valor);
        EXPECT_EQ(i.detalhamento, k.detalhamento);
        if (!k.aceito) {
            EXPECT_EQ(i.descricao, "");
            EXPECT_DOUBLE_EQ(i.percentualIcmsSubstituicao, 0);
        }
    }
    EXPECT_EQ(ConsultaRoteirizada::filtroRecebido.toString(), "R-BANCO");
    RegistrarFormulario(QStringLiteral("Tfrmcons_produto"), nullptr);
    ItemOrcamento padrao;
    padrao.empresa = EmpresaAtual;
    db::Transaction tr(banco);
    tr.start();
    // Chosen by code, the product reports itself as standard, which tells the screen to open the
    // picker. The measures come from the product's packaging row and the profit from its register,
    // ready for the price to be computed.
    ASSERT_TRUE(EscolherProdutoItemOrcamento(tr, c, padrao, "20", EscolhaProdutoOrcamento::Codigo).padrao);
    EXPECT_DOUBLE_EQ(padrao.altura, 2);
    EXPECT_DOUBLE_EQ(padrao.largura, 3);
    EXPECT_DOUBLE_EQ(padrao.comprimento, 0.5);
    EXPECT_DOUBLE_EQ(padrao.lucro, 50);

    // A product with a specific treatment takes the operation's rate however
    // it is chosen, the lookup included.
    executar("UPDATE PRODUTO SET TIPO_TRATAMENTO_ESPECIFICO = 1 WHERE EMPRESA = :E AND CADASTRO = 10",
             {{"E", EmpresaAtual}});
    // A new transaction is opened after the product was changed, so that its reading includes the
    // change. The one above started earlier and stays open to the end of the test.
    db::Transaction depois(banco);
    depois.start();
    for (EscolhaProdutoOrcamento modo : {EscolhaProdutoOrcamento::Codigo, EscolhaProdutoOrcamento::Consulta}) {
        ItemOrcamento i;
        i.empresa = EmpresaAtual;
        // The item comes with a rate of 7 and must leave with 12, the rate for nature 6101 to PR.
        // If the treatment were looked at in only one of the ways of choosing, the other would
        // keep the 7.
        i.aliquotaIcms = 7;
        ASSERT_TRUE(EscolherProdutoItemOrcamento(depois, c, i, "10", modo).aceito);
        EXPECT_DOUBLE_EQ(i.aliquotaIcms, 12);
    }
}

// A standard product on a quote is priced from its composition's cost by the
// product's markup, a factor, as its register prices it; with the company
// pricing by the profit percentage, by that percentage. The user chooses the
// product and then types another figure in the same column.
TEST_P(OrcamentoBanco, StandardProductPricedByItsMarkupFactorOrItsProfitPercentage)
{
    executar("UPDATE PARSIS SET USA_PRODUTO_PADRAO_ORCAMENTO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The product has both a factor of 1.8 and a percentage of 80. On a cost of 100 the two lead
    // to 180, so the first price is the same in the three cases. The figure typed afterwards tells
    // them apart: 2 as a factor gives 200, 25 as a percentage gives 125.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, PRODUTO_PADRAO, LUCRO, "
             "PERCENTUAL_LUCRO, IPI) VALUES (:E, 20, 'PORTA', '2', '1', '2', 1.8, 80, 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, PRECO_CUSTO) VALUES (:E, 61, 'VIDRO', 100)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE, MATERIAL_PADRAO) "
             "VALUES (:E, 20, 1, 61, 1, '2')",
             {{"E", EmpresaAtual}});
    struct Caso {
        const char* nome;
        bool percentual;
        const char* titulo;
        const char* digitado;
        double digitadoVale;
    };
    for (const Caso& c : {Caso{"markup", false, "Markup", "2", 200}, Caso{"markup's third decimal", false, "Markup",
                                                                          "1,125", 112.5},
                          Caso{"profit", true, "Lucro", "25", 125}}) {
        SCOPED_TRACE(c.nome);
        executar("UPDATE PARSIS SET USA_PERCENTUAL_LUCRO_PRODUTO = :P WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"P", c.percentual ? "2" : "1"}});
        AbrirParametrosEmpresa();
        // The screen is built after the parameter was opened, since the title of column 7 depends
        // on it. Each case has a quote of its own, and the picker's access is granted together
        // with the quote's.
        const auto tela = abrirProspecto(
            {QStringLiteral("frmmov_orcamento"), QStringLiteral("frmmov_orcamento_importacao_produto_padrao")});
        Tfrmmov_orcamento& t = *tela;
        telasteste::mostrar(t);
        testsupport::ScriptedDialogs d;
        // Shows the picker and imports what comes marked. The cast is to a reference, so another
        // dialog appearing here raises an exception and does not pass unnoticed.
        d.onDialog([](QDialog& dialogo) {
            auto& seletor = dynamic_cast<Tfrmmov_orcamento_importacao_produto_padrao&>(dialogo);
            seletor.show();
            seletor.importar();
            return seletor.result();
        });
        QTableWidget* g = t.dborcamento;
        EXPECT_EQ(g->horizontalHeaderItem(7)->text(), c.titulo);
        telasteste::digitarNaCelula(g, g->model()->index(0, 0), QStringLiteral("20"), Qt::Key_Tab);
        ASSERT_EQ(t.itens().size(), 1);
        EXPECT_DOUBLE_EQ(t.itens()[0].valor, 180); // 100.00 by 1.8, or plus 80 %
        // Back from the picker, the quote's window is the active one again.
        t.activateWindow();
        telasteste::digitarNaCelula(g, g->model()->index(0, 7), QString::fromLatin1(c.digitado), Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(t.itens()[0].valor, c.digitadoVale);
    }
}

// Follows a standard product from the picker to its deletion, and on the way a product with a
// minimum price and a delivery date. The steps share one quote, so the number of items at each
// point depends on the steps before.
TEST_P(OrcamentoBanco, ScreenItemsStandardPickerPriceLimitsAndForecast)
{
    executar("UPDATE PARSIS SET USA_PRODUTO_PADRAO_ORCAMENTO = '2', UTILIZA_SENHA_PRECO_MINIMO = '2' "
             "WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    executar("UPDATE PRODUTO SET PRECO_VENDA = 80, PRECO_MINIMO = 50 WHERE EMPRESA = :E AND CADASTRO = 10",
             {{"E", EmpresaAtual}});
    // Markup 1.5: the cost plus half.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, INATIVO, PRODUTO_PADRAO, LUCRO, IPI) "
             "VALUES (:E, 20, 'PORTA', '2', '1', '2', 1.5, 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_EMBALAGEM (EMPRESA, PRODUTO, SEQ, ALTURA, LARGURA) VALUES (:E, 20, 1, 2, 3)",
             {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 4, ESTRUTURA = '01.02.03.   ' WHERE EMPRESA = :E AND CADASTRO = 50",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, PRECO_CUSTO) VALUES (:E, 51, 'VIDRO', 30)",
             {{"E", EmpresaAtual}});
    // Three levels of the materials' structure, each padded to the same width. The picker must
    // join them into "METAIS / TUBOS / REDONDOS" for material 50, whose code is the third level.
    for (auto [codigo, descricao] : {std::pair{"01.  .  .   ", "METAIS"}, std::pair{"01.02.  .   ", "TUBOS"},
                                     std::pair{"01.02.03.   ", "REDONDOS"}})
        executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, INATIVO) VALUES (:E, :C, :D, '1')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}});
    executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, FORMULA) "
             "VALUES (:E, 1, '<ALTURA> * <LARGURA> * <MPRECO_CUSTO>')",
             {{"E", EmpresaAtual}});
    // This row has the formula and is the composition's default material, the next one is not. The
    // picker therefore opens with only the first marked, and the price leaves the 30 of the glass
    // out.
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE, FORMULA_CONSUMO, "
             "MATERIAL_PADRAO) VALUES (:E, 20, 1, 50, 1, 1, '2')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE) "
             "VALUES (:E, 20, 2, 51, 1)",
             {{"E", EmpresaAtual}});

    const auto tela =
        abrirProspecto({QStringLiteral("frmmov_orcamento"), QStringLiteral("frmmov_orcamento_importacao_produto_padrao")});
    Tfrmmov_orcamento& t = *tela;
    const int numero = t.query1->field(QStringLiteral("NUMERO")).asInt();
    testsupport::ScriptedDialogs d;

    // The picker: nothing marked keeps it open with the message; the default material comes marked.
    d.onDialog([](QDialog& dialogo) {
        auto& seletor = dynamic_cast<Tfrmmov_orcamento_importacao_produto_padrao&>(dialogo);
        seletor.show();
        EXPECT_EQ(seletor.edtdescricao_produto->text(), "PORTA");
        EXPECT_EQ(seletor.linhas.size(), 2);
        // In structure order: the material without a structure first.
        EXPECT_EQ(seletor.linhas[1].materiaPrima, 50);
        EXPECT_EQ(seletor.linhas[1].descricaoEstrutura, "METAIS / TUBOS / REDONDOS");
        EXPECT_EQ(seletor.linhas[1].materialPadrao, "2");
        EXPECT_EQ(seletor.linhas[0].materialPadrao, "");
        // Takes the mark off the default material, so that nothing is chosen and the import is
        // refused with the picker still open. The same call then puts the mark back, and the
        // second import closes the dialog.
        seletor.alternarMarca(1);
        seletor.importar();
        EXPECT_TRUE(seletor.isVisible());
        seletor.alternarMarca(1);
        seletor.importar();
        return seletor.result();
    });
    d.answerOk(); // "Nenhum Produto foi Selecionado"
    t.itemDigitado(0, 0, "20");
    EXPECT_EQ(d.shown().front().text, "Nenhum Produto foi Selecionado. Verifique...");
    ASSERT_EQ(t.itens().size(), 1);
    // Confirms the price of the picked rows while they exist only in memory; the count after it
    // finds no row in the table. Stored rows without their item would be left behind if the user
    // gave up.
    EXPECT_DOUBLE_EQ(t.itens()[0].valor, 36); // 2 × 3 × 4 times the markup 1.5
    // The picked rows wait for the item's save.
    EXPECT_EQ(contar("IT_ORCAMENTO_BASE_COMPOSICAO", "NUMERO", numero), 0);
    // A typed dimension prices again.
    t.itemDigitado(0, 4, "3");
    EXPECT_DOUBLE_EQ(t.itens()[0].valor, 54);
    ASSERT_TRUE(t.gravarItemLinha(0));
    EXPECT_EQ(ler("SELECT LIST(MATERIA_PRIMA) FROM IT_ORCAMENTO_BASE_COMPOSICAO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "50");

    // Below the minimum: "Não" restores the sale price; "Sim" and no password deletes the item.
    const int linha = t.novoItem();
    ASSERT_EQ(linha, 1);
    t.itemDigitado(linha, 0, "10");
    d.answer(ui::Button::No);
    // 40 is under the minimum of 50, so the user is asked. "Não" puts the register's price of 80
    // back, not the price that stood in the cell before.
    t.itemDigitado(linha, 10, "40");
    EXPECT_TRUE(d.lastText().startsWith("O Produto MESA se encontra abaixo do Preço Mínimo."));
    EXPECT_DOUBLE_EQ(t.itens()[linha].valor, 80);
    d.answer(ui::Button::Yes);
    // Closes the password window without a password. A price under the minimum may not stay
    // unconfirmed, so the row disappears from the grid, and the table still holds the first item
    // alone.
    d.onDialog([](QDialog&) { return int(QDialog::Rejected); });
    t.itemDigitado(linha, 10, "40");
    EXPECT_EQ(t.itens().size(), 1);
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 1);

    // The delivery forecast: an invalid date is named and emptied.
    d.answerOk();
    // The 31st of February does not exist. The message ends with the text as typed and the item's
    // date is left invalid, so the item can still be saved with no forecast until a good date is
    // typed.
    t.itemDigitado(0, 19, "31/02/2027");
    EXPECT_EQ(d.lastText(), "Previsão de Entrega não informado ou inválido. Verifique...31/02/2027");
    EXPECT_FALSE(t.itens()[0].previsaoEntrega.isValid());
    t.itemDigitado(0, 19, "15/03/2027");
    ASSERT_TRUE(t.gravarItemLinha(0));
    EXPECT_EQ(ler("SELECT PREVISAO_ENTREGA FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "15/03/2027");

    // Deleting asks first and takes the base composition along.
    d.answer(ui::Button::Yes);
    t.excluirItemLinha(0);
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 0);
    EXPECT_EQ(contar("IT_ORCAMENTO_BASE_COMPOSICAO", "NUMERO", numero), 0);
}

TEST_P(OrcamentoBanco, NewItemGivenUpTakesItsBaseCompositionAlong)
{
    CabecalhoOrcamento c = prospect();
    const int numero = gravarNovo(c);
    LinhaBaseComposicaoOrcamento marcada;
    marcada.materiaPrima = 50;
    marcada.quantidade = 0.125;
    marcada.materialPadrao = "2";
    LinhaBaseComposicaoOrcamento solta = marcada;
    solta.materialPadrao.clear();
    // Three rows are handed over and two are marked. The stored rows are numbered 1 and 2 without
    // a gap, so the numbering counts the marked rows and not their place in the list. 0.125 comes
    // back as 125 thousandths.
    GravarBaseComposicaoOrcamento(banco, EmpresaAtual, numero, 1, {marcada, solta, marcada});
    EXPECT_EQ(ler("SELECT LIST(ITEM || ':' || CAST(QUANTIDADE * 1000 AS INTEGER)) FROM (SELECT * FROM "
                  "IT_ORCAMENTO_BASE_COMPOSICAO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ, ITEM)",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "1:125,2:125"); // only the marked rows, at full precision
    ItemOrcamento i = item(numero, 10, 1, 0); // no value: refused before its first save
    // The sequence ties the unsaved item to the composition rows stored under sequence 1. The item
    // is refused for its value of 0, and removing it must take those rows along although the item
    // never had a row of its own.
    i.seq = 1;
    EXPECT_TRUE(GravarItemOrcamento(banco, i, hoje).removido);
    EXPECT_EQ(contar("IT_ORCAMENTO_BASE_COMPOSICAO", "NUMERO", numero), 0);
}

TEST_P(OrcamentoBanco, BaseCompositionPickedIsStoredWithItsItemOrNotAtAll)
{
    CabecalhoOrcamento c = prospect();
    const int numero = gravarNovo(c);
    LinhaBaseComposicaoOrcamento marcada;
    marcada.materiaPrima = 50;
    marcada.quantidade = 2;
    marcada.precoCusto = 4;
    marcada.materialPadrao = "2";
    ItemOrcamento i = item(numero, 10, 1000, 100);
    i.seq = 1;
    // The picked rows travel inside the item and are written by the item's save. After a
    // successful save the pointer is empty, as the end of the test checks; if it stayed, the next
    // save would write the picked rows again.
    i.baseComposicao = std::make_shared<const QList<LinhaBaseComposicaoOrcamento>>(
        QList<LinhaBaseComposicaoOrcamento>{marcada, marcada});
    // The header's totals, written after the base composition, are refused.
    executar(QStringLiteral("CREATE OR ALTER TRIGGER TESTE_FALHA_ORCAMENTO FOR ORCAMENTO BEFORE UPDATE AS BEGIN "
                            "IF (NEW.EMPRESA = %1 AND NEW.TOTAL_PRODUTO > 50000) THEN NEW.NUMERO = 1 / 0; END")
                 .arg(EmpresaAtual));
    // 1000 × 100 = 100000 of goods passes the trigger's limit of 50000, and the division by zero
    // makes the header's update fail after the item and its rows were written. Both tables must be
    // empty again, so the three writes belong to one transaction.
    EXPECT_ANY_THROW(GravarItemOrcamento(banco, i, hoje));
    // The trigger is dropped before the checks. It belongs to the database and not to this test's
    // rows, and would go on failing later saves above the limit.
    executar("DROP TRIGGER TESTE_FALHA_ORCAMENTO");
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 0);
    EXPECT_EQ(contar("IT_ORCAMENTO_BASE_COMPOSICAO", "NUMERO", numero), 0);
    // Saved, both are there together.
    i.quantidade = 1;
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    EXPECT_EQ(contar("IT_ORCAMENTO", "NUMERO", numero), 1);
    EXPECT_EQ(ler("SELECT LIST(ITEM) FROM (SELECT ITEM FROM IT_ORCAMENTO_BASE_COMPOSICAO WHERE EMPRESA = :E AND NUMERO = :N "
                  "AND SEQ = 1 ORDER BY ITEM)",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "1,2");
    EXPECT_FALSE(i.baseComposicao);
    // Before its save the item is priced from the picked rows as afterwards from the stored ones.
    executar("UPDATE PARSIS SET USA_PRODUTO_PADRAO_ORCAMENTO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    db::Transaction tr(banco);
    tr.start();
    // The price read from the stored rows, compared below with the price of the same rows in
    // memory. Two functions compute it, and the user would see the price jump at the save if they
    // disagreed.
    const double guardado = CalcularPrecoProdutoPadrao(tr, EmpresaAtual, numero, 1, 10, 0, 0, 0, 10);
    tr.commit();
    EXPECT_GT(guardado, 0);
    EXPECT_DOUBLE_EQ(PrecoBaseComposicaoOrcamento({marcada, marcada}, 0, 0, 0, 10), guardado);
}

TEST_P(OrcamentoBanco, AssemblyModelLookupListsActiveModelsAndConfirmsOne)
{
    // Model 3 has a blank INATIVO and must be listed: only "2" hides a model. Testing for "1"
    // would lose models saved without the field filled in.
    for (auto [modelo, descricao, inativo] : {std::tuple{1, "PORTA SIMPLES", "1"}, std::tuple{2, "ANTIGA", "2"},
                                              std::tuple{3, "PORTA DUPLA", ""}})
        executar("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO, INATIVO) "
                 "VALUES (:E, :M, 10, :D, :I)",
                 {{"E", EmpresaAtual}, {"M", modelo}, {"D", descricao}, {"I", inativo}});
    executar("INSERT INTO PRODUTO_MONTAGEM_CORTE (EMPRESA, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, QUANTIDADE, "
             "COMPRIMENTO, QUEBRA) VALUES (:E, 1, 1, 50, 2, 1.2345, '2')",
             {{"E", EmpresaAtual}});
    concederAcesso({QStringLiteral("frmcons_produto_montagem")});
    testsupport::ScriptedDialogs d;
    // The product whose models are listed comes in through this shared variable, and the model
    // chosen goes out through the next one. Both are cleared beforehand or set here, because what
    // an earlier visit left would be taken for this one's.
    MateriaPrimaAtual = 10;
    ProdutoMontagemAtual = 0;
    Tfrmcons_produto_montagem t;
    t.show();
    ASSERT_EQ(t.dbmontagem->rowCount(), 2); // the inactive model is never listed
    EXPECT_EQ(t.dbmontagem->item(1, 1)->text(), "PORTA DUPLA");
    ASSERT_EQ(t.dbcorte->rowCount(), 1);
    EXPECT_EQ(t.dbcorte->item(0, 1)->text(), "TUBO");
    EXPECT_EQ(t.dbcorte->item(0, 4)->text(), "1,2345");
    d.answer(ui::Button::No);
    t.confirmar();
    EXPECT_EQ(d.lastText(), "Deseja realmente confirmar o tipo de montagem \r\n\"PORTA SIMPLES\"");
    EXPECT_TRUE(t.isVisible());
    EXPECT_EQ(ProdutoMontagemAtual, 0);
    // Moving to the second model must load its cuts again. It has none, so the list goes from one
    // row to empty; a list left unchanged would show the first model's cuts under the second.
    t.dbmontagem->setCurrentCell(1, 0);
    EXPECT_EQ(t.dbcorte->rowCount(), 0);
    // Enter on a model confirms it.
    d.answer(ui::Button::Yes);
    telasteste::teclaNoCampo(t.dbmontagem, Qt::Key_Return);
    EXPECT_EQ(d.lastText(), "Deseja realmente confirmar o tipo de montagem \r\n\"PORTA DUPLA\"");
    EXPECT_EQ(ProdutoMontagemAtual, 3);
    EXPECT_EQ(t.result(), QDialog::Accepted);

    // "Novo": the register works on the lookup's product, its field closed.
    RegistrarTelasProducts();
    concederAcesso({QStringLiteral("frmcad_produto_montagem")});
    bool produtoFechado = false;
    // Catches the register that "Novo" opens, notes whether its product field is closed, and
    // closes the window so that the click can return. The flag stays false if another window
    // opens, which makes the check after it fail.
    telasteste::aoAbrirModal([&](QWidget* janela) {
        if (auto* cadastro = qobject_cast<Tfrmcad_produto_montagem*>(janela))
            produtoFechado = !cadastro->edtproduto->isEnabled();
        janela->close();
    });
    t.btnnovo->click();
    EXPECT_TRUE(produtoFechado);

    // A product without models: Enter in the empty list moves on, confirming
    // only names it.
    t.mostrarProduto(11);
    t.show(); // the confirmation above closed it
    telasteste::teclaNoCampo(t.dbmontagem, Qt::Key_Return);
    EXPECT_FALSE(t.dbmontagem->hasFocus());
    d.answerOk();
    t.confirmar();
    EXPECT_EQ(d.lastText(), "Nenhuma montagem cadastrada para o produto \r\nMESA");
    t.mostrarProduto(999);
    EXPECT_EQ(MateriaPrimaAtual, 0);
    ProdutoMontagemAtual = 0;
}

TEST_P(OrcamentoBanco, PrintMailsTheQuoteDocumentThroughTheCustomerPrintHub)
{
    executar("UPDATE PARSIS SET USA_NCM_ITEM_PEDIDO_VENDA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    AbrirParametrosEmpresa();
    CabecalhoOrcamento c = prospect();
    c.valores["EMAIL"] = "obra@exemplo.com.br";
    c.valores["CONDICAO_PAGAMENTO"] = "30/60 DIAS";
    const int numero = gravarNovo(c);
    ItemOrcamento i = item(numero, 10, 2, 100);
    i.classificacaoFiscal = "94036000";
    i.detalhamento = "TAMPO DE VIDRO";
    ASSERT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);

    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    Tfrmmov_orcamento t;
    t.show();
    t.carregar(numero);
    QString assunto;
    QStringList para, anexos;
    // Stands in for the sending of mail: it records the subject, the recipients and the
    // attachments, and nothing is sent. It refers to local variables, so it is removed right after
    // the print.
    DefinirEnvioEmailRelatorio([&](const QString& a, const QString&, const QStringList& p, const QStringList& x) {
        assunto = a;
        para = p;
        anexos = x;
    });
    testsupport::ScriptedDialogs d;
    d.answer(ui::Button::Yes);
    // Answers the print hub by choosing destination 4, the route that ends in the mail function
    // above, and accepting. The choice is passed through a shared variable and not by clicking in
    // the dialog.
    d.onDialog([](QDialog&) {
        DestinoImpressao = 4;
        return int(QDialog::Accepted);
    });
    t.imprimir();
    DefinirEnvioEmailRelatorio({});
    EXPECT_EQ(d.shown().front().text, "Desejas Imprimir o Orçamento do Cliente ? ");
    // The subject has the number padded with zeros to six digits, while the file name further on
    // has it bare. Two formats of the same number are expected here.
    EXPECT_EQ(assunto, QStringLiteral("Orçamento Nº %1").arg(numero, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(para, QStringList{"obra@exemplo.com.br"});
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_TRUE(anexos.first().endsWith(QStringLiteral("Orcamento_%1.pdf").arg(numero)));
    const QString texto = relatoriosteste::textoPdf(anexos.first());
    for (const char* esperado : {"Orçamento Nº", "JOSE DA OBRA", "MESA", "NCM: 94036000", "TAMPO DE VIDRO",
                                 "30/60 DIAS", "220,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_EQ(t.query1->field(QStringLiteral("NUMERO")).asInt(), numero); // the quote stays on the screen

    // A quote that is not stored prints nothing.
    NumeroDocumento = numero + 50;
    d.answerOk();
    {
        Tfrmimprimir_dos_cliente hub;
        hub.btnorcamentoClick();
    }
    EXPECT_EQ(d.lastText(), "Não existem dados a serem exibidas no relatório. Verifique...");
}

QString campoAtualGradeMontagem(QTableView* g)
{
    // Gives the database field under the grid's cursor, so that tests can name columns by field
    // and not by position. The cast is unchecked: the function may be given only the assembly
    // screen's grids.
    return static_cast<GradeDetalhe*>(g)->modelo->column(g->currentIndex().column()).field;
}

// A product with one assembly model: a bar cut to size, a piece and a service.
class MontagemItemOrcamento : public OrcamentoBanco {
protected:
    // Adds to the quote's company a product with an assembly, and a stored quote with one item of
    // it at 100. The model costs 90 of cuts, 8 of pieces and 50 of service, 148 in all, and that
    // number returns in the tests below.
    void SetUp() override
    {
        OrcamentoBanco::SetUp();
        // Registers a material with its cost, standard length, weight and state. The old bar has a
        // blank INATIVO and the screen refuses it as inactive, whereas an assembly model with the
        // same blank is listed as active.
        const auto material = [this](int codigo, const char* descricao, double custo, double comprimento, double peso,
                                     const char* inativo) {
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, PRECO_CUSTO, COMPRIMENTO, "
                     "PESO_PRODUCAO, INATIVO) VALUES (:E, :C, :D, 'MT', :CU, :CO, :P, :I)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(descricao)}, {"CU", custo},
                      {"CO", comprimento}, {"P", peso}, {"I", QString::fromLatin1(inativo)}});
        };
        material(60, "BARRA", 30, 6, 12, "1");
        material(61, "PARAFUSO", 2, 0, 0, "1");
        material(62, "PINTURA", 50, 0, 0, "1");
        material(63, "BARRA VELHA", 30, 6, 12, "");
        executar("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO, INATIVO) "
                 "VALUES (:E, 1, 10, 'MESA SOB MEDIDA', '1')",
                 {{"E", EmpresaAtual}});
        // Ten legs of 1.5 m with QUEBRA "2", which charges whole bars: 3 bars of 6 m at 30 make
        // the 90 of cuts.
        executar("INSERT INTO PRODUTO_MONTAGEM_CORTE (EMPRESA, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, QUANTIDADE, "
                 "COMPRIMENTO, QUEBRA, OBSERVACAO) VALUES (:E, 1, 1, 60, 10, 1.5, '2', 'PERNAS')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PRODUTO_MONTAGEM_PECAS (EMPRESA, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, QUANTIDADE) "
                 "VALUES (:E, 1, 1, 61, 4)",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO PRODUTO_MONTAGEM_SERVICO (EMPRESA, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, QUANTIDADE) "
                 "VALUES (:E, 1, 1, 62, 1)",
                 {{"E", EmpresaAtual}});
        RegistrarTelasSales();
        concederAcesso({QStringLiteral("frmmov_orcamento"), QStringLiteral("frmmov_orcamento_montagem"),
                        QStringLiteral("frmcons_produto_montagem")});
        CabecalhoOrcamento p = prospect();
        numero = gravarNovo(p);
        ItemOrcamento i = item(numero, 10, 1, 100);
        EXPECT_TRUE(GravarItemOrcamento(banco, i, hoje).gravado);
    }
    void TearDown() override
    {
        // The lookup and the assembly screen talk through these two variables. A test that ends in
        // the middle of a visit would hand its model to the next one if they were not cleared.
        ProdutoMontagemAtual = 0;
        MateriaPrimaAtual = 0;
        OrcamentoBanco::TearDown();
    }
    // Summarises an assembly table as material, mark of a typed cost and total in cents, ordered
    // by its first four columns. It hides the base class's function of the same name, so a test of
    // this class that wants the rows of a statement has to name the base.
    QString linhas(const char* tabela)
    {
        return ler(QStringLiteral("SELECT LIST(MATERIA_PRIMA || ':' || ALTERADO || ':' || CAST(TOTAL * 100 AS INTEGER), "
                                  "',') FROM (SELECT * FROM %1 WHERE EMPRESA = :E AND ORCAMENTO = :N ORDER BY 1, 2, 3, 4)")
                       .arg(tabela),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Reads a column of the quote's first item, the one stored by SetUp. Tests that add a second
    // item query that one on their own.
    QString itemOrc(const char* coluna)
    {
        return ler(QStringLiteral("SELECT %1 FROM IT_ORCAMENTO WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 1").arg(coluna),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    template <class F>
    void recusa(testsupport::ScriptedDialogs& d, const char* texto, F passo)
    {
        // Runs a step that must be refused: the message is answered, SilentAbort comes out of the
        // step, and the text is compared. The exception is what keeps the refused value out of the
        // field, so a message without it would fail here.
        d.answerOk();
        EXPECT_THROW(passo(), ui::SilentAbort);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(texto));
    }
    // The item's first visit to its assembly: the model chosen, copied and
    // kept with "Voltar".
    void primeiraVisita(Tfrmmov_orcamento& t, testsupport::ScriptedDialogs& d)
    {
        // Two dialogs are queued, the assembly first. Its show() finds no model and opens the
        // lookup, which takes the second handler while the first is still running. The other order
        // would give the lookup's answer to the assembly.
        d.onDialog([](QDialog& dialogo) {
            auto& m = dynamic_cast<Tfrmmov_orcamento_montagem&>(dialogo);
            m.show();
            m.btnvoltarClick();
            return m.result();
        });
        d.onDialog([](QDialog&) {
            ProdutoMontagemAtual = 1;
            return int(QDialog::Accepted);
        });
        // A fatal failure here ends this helper only. The tests that use it check HasFatalFailure
        // afterwards, so as not to go on with an item that has no assembly.
        ASSERT_EQ(t.AbrirMontagemItem(0), Tfrmmov_orcamento::MontagemItem::Gravada);
    }
    int numero = 0;
};

TEST_P(MontagemItemOrcamento, ModelCopiedPricedAndStoredWithTheItemOnVoltar)
{
    Tfrmmov_orcamento t;
    t.show();
    t.carregar(numero);
    testsupport::ScriptedDialogs d;
    // Runs while the assembly screen is open. The first figures come from the model as copied: 90
    // of cuts, 8 of pieces and 50 of service, with 30 of weight used and 36 counting the bars
    // whole.
    d.onDialog([&](QDialog& dialogo) {
        auto& m = dynamic_cast<Tfrmmov_orcamento_montagem&>(dialogo);
        m.show(); // no model yet: the model lookup comes first
        EXPECT_EQ(m.edtmontagem->text(), "1");
        EXPECT_EQ(m.edtdescricao_montagem->text(), "MESA SOB MEDIDA");
        auto& c = m.dbcorte->dados;
        EXPECT_EQ(c.recordCount(), 1);
        EXPECT_EQ(c.field("OBSERVACAO").asString(), "PERNAS");
        EXPECT_EQ(c.field("ALTERADO").asString(), "1");
        EXPECT_DOUBLE_EQ(c.field("CALC_QUANTIDADE_QUEBRA").asDouble(), 3);
        EXPECT_DOUBLE_EQ(c.field("TOTAL").asDouble(), 90);
        EXPECT_EQ(m.edttotal_peso->text(), "30,00");
        EXPECT_EQ(m.edttotal_peso_quebra->text(), "36,00");
        EXPECT_EQ(m.edttotal_pecas->text(), "8,00");
        EXPECT_EQ(m.edttotal_servico->text(), "50,00");
        EXPECT_EQ(m.edttotal->text(), "148,00");
        // Markup on the materials only; a typed discount value becomes its percentage.
        m.edtmarkup->setText("1,5");
        m.sairRodape(m.edtmarkup);
        EXPECT_EQ(m.edtsub_total_markup->text(), "147,00");
        m.edttotal_desconto->setText("14,7");
        // (90 + 8) × 1.5 = 147, and the typed 14.70 is 10 % of it. The total becomes 147 − 14.70 +
        // 50 = 182.30. From here the percentage is kept, so later changes of the rows move the
        // discount's value with them.
        m.sairRodape(m.edttotal_desconto);
        EXPECT_EQ(m.edtpercentual_desconto->text(), "10 %");
        EXPECT_EQ(m.edttotal->text(), "182,30");
        d.answerOk();
        m.edttotal_acrescimo->setText("-5");
        m.sairRodape(m.edttotal_acrescimo);
        EXPECT_EQ(d.lastText(), "Valor inválido... Verifique!");
        EXPECT_EQ(m.edttotal_acrescimo->text(), "0,00");
        // The grid's checks, then a typed cost that prices the row again.
        c.edit();
        recusa(d, "Quantidade inválido. Verifique...", [&] { c.field("QUANTIDADE").setText("0"); });
        recusa(d, "A medida 2 não pode ser maior que a medida padrão 2. Verifique...",
               [&] { c.field("COMPRIMENTO_2").setText("0,5"); });
        // Three bars at 40 cost 120. Storing the row also sets ALTERADO to "2", which marks the
        // cost as typed and makes the material's register take it over when the assembly is
        // stored.
        c.field("CUSTO").setText("40");
        c.post();
        EXPECT_EQ(c.field("ALTERADO").asString(), "2");
        // A quantity with a decimal comma typed in its cell is taken as typed.
        {
            int coluna = 0;
            while (coluna < m.dbcorte->modelo->columnCount() &&
                   m.dbcorte->modelo->column(coluna).field != QLatin1String("QUANTIDADE"))
                ++coluna;
            QApplication::setActiveWindow(&m);
            telasteste::digitarNaCelula(m.dbcorte, m.dbcorte->modelo->index(0, coluna), QStringLiteral("2,5"));
            EXPECT_DOUBLE_EQ(c.field("QUANTIDADE").asDouble(), 2.5);
            // Gives up the quantity of 2.5 just typed. The cuts must still total 120 afterwards,
            // so the typing has not reached the stored figures.
            c.cancel();
        }
        EXPECT_EQ(m.edttotal_corte->text(), "120,00");
        // A piece added by hand: an inactive material is refused, an active one priced.
        auto& p = m.dbpecas->dados;
        p.append();
        EXPECT_DOUBLE_EQ(p.field("QUANTIDADE").asDouble(), 1);
        d.answerOk();
        // The inactive bar is refused and the field emptied, with the new piece row still open.
        // The active screw then takes the same row: 3 × 2 = 6 on top of the model's 8 makes 14.
        p.field("MATERIA_PRIMA").setValue(63);
        EXPECT_EQ(d.lastText(), "O Item \"BARRA VELHA\"  está inativo.");
        EXPECT_TRUE(p.field("MATERIA_PRIMA").isNull());
        p.field("MATERIA_PRIMA").setValue(61);
        p.field("QUANTIDADE").setText("3");
        p.post();
        EXPECT_EQ(m.edttotal_pecas->text(), "14,00");
        // The cursor passes by the computed columns and Left jumps back over them.
        QTableView* g = m.dbcorte;
        const auto campo = [g] { return campoAtualGradeMontagem(g); };
        g->setCurrentIndex(g->model()->index(0, 5));
        EXPECT_EQ(campo(), "QUANTIDADE");
        // Each pair is a column and the one where the Left key must stop. The columns in between
        // are computed and cannot be typed in, so the cursor passes over them.
        for (auto [de, para] : {std::pair{"QUANTIDADE", "OBSERVACAO"}, std::pair{"CUSTO", "COMPRIMENTO_2"},
                                std::pair{"OBSERVACAO", "MATERIA_PRIMA"}}) {
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (m.dbcorte->modelo->column(c).field == QLatin1String(de))
                    g->setCurrentIndex(g->model()->index(0, c));
            QTest::keyClick(g, Qt::Key_Left);
            EXPECT_EQ(campo(), para) << de;
        }
        m.btnvoltarClick();
        return m.result();
    });
    d.onDialog([](QDialog&) {
        ProdutoMontagemAtual = 1;
        return int(QDialog::Accepted);
    });
    t.dborcamento->setCurrentCell(0, 0);
    // The item has no assembly yet, so the double click must open nothing. The handlers queued
    // above are still waiting for AbrirMontagemItem, and a dialog opened here would use them up.
    emit t.dborcamento->cellDoubleClicked(0, 0); // no model yet: nothing opens
    EXPECT_TRUE(d.dialogsShown().empty());
    EXPECT_EQ(t.AbrirMontagemItem(0), Tfrmmov_orcamento::MontagemItem::Gravada);
    // (120 + 14) × 1,5 = 201; less 10 % = 180,90; plus the service 50.
    EXPECT_EQ(itemOrc("VALOR"), "230.9");
    EXPECT_EQ(itemOrc("TOTAL"), "230.9");
    EXPECT_EQ(itemOrc("PRODUTO_MONTAGEM"), "1");
    EXPECT_EQ(itemOrc("MARKUP_MONTAGEM"), "1.5");
    // 10 % of 201 is 20.10. The percentage typed against the 147 was kept and applied to the new
    // subtotal; keeping the 14.70 would have led to another price.
    EXPECT_EQ(itemOrc("TOTAL_DESCONTO_MONTAGEM"), "20.1");
    EXPECT_DOUBLE_EQ(orc("TOTAL_PRODUTO", numero).toDouble(), 230.9);
    EXPECT_EQ(linhas("IT_ORCAMENTO_MONTAGEM_CORTE"), "60:2:12000");
    EXPECT_EQ(linhas("IT_ORCAMENTO_MONTAGEM_PECAS"), "61:1:800,61:2:600");
    EXPECT_EQ(linhas("IT_ORCAMENTO_MONTAGEM_SERVICO"), "62:1:5000");
    // The cost typed became the material's.
    EXPECT_EQ(ler("SELECT PRECO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 60", {{"E", EmpresaAtual}}), "40");
    EXPECT_EQ(t.dborcamento->toolTip(), "Duplo clique para abrir a tela de montagem do item selecionado");
}

// Visits the same assembly three times, then a second item. A stored assembly asks whether to load
// the model again: "Não" keeps the rows, "Sim" replaces them.
TEST_P(MontagemItemOrcamento, ReloadQuestionAndSairKeepsTheVisit)
{
    Tfrmmov_orcamento t;
    t.show();
    t.carregar(numero);
    testsupport::ScriptedDialogs d;
    // First visit: the model copied and kept.
    primeiraVisita(t, d);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(itemOrc("VALOR"), "148");

    // Reopened: "Não" keeps the rows; what is then deleted and written into
    // the item stays after "Sair", stored with the item.
    d.onDialog([&](QDialog& dialogo) {
        auto& m = dynamic_cast<Tfrmmov_orcamento_montagem&>(dialogo);
        // The answer is queued before show(), because the question comes while the screen is
        // opening.
        d.answer(ui::Button::No);
        m.show();
        EXPECT_TRUE(d.lastText().startsWith("Recarregando os componentes de montagem.\r\n\r\nDeseja excluir todas as "
                                            "informações já salvas e recarregar a montagem padrão 1 - MESA SOB MEDIDA?"));
        EXPECT_EQ(m.dbpecas->dados.recordCount(), 1);
        d.answer(ui::Button::Yes);
        m.dbpecas->excluirLinha();
        EXPECT_EQ(d.lastText(), "Deseja realmente excluir a matéria-prima \"PARAFUSO\"?");
        EXPECT_EQ(m.edttotal->text(), "140,00");
        // Leaves with "Sair" after the piece was deleted. The visit reports itself as cancelled,
        // yet the deletion and the value of 148 − 8 = 140 are in the database: the screen's
        // changes are stored as they are made, and cancelling does not undo them.
        m.btnsairClick();
        return m.result();
    });
    EXPECT_EQ(t.AbrirMontagemItem(0), Tfrmmov_orcamento::MontagemItem::Cancelada);
    EXPECT_DOUBLE_EQ(t.itens()[0].valor, 140);
    EXPECT_EQ(itemOrc("VALOR"), "140");
    EXPECT_EQ(ProdutoMontagemAtual, 0);
    EXPECT_EQ(linhas("IT_ORCAMENTO_MONTAGEM_PECAS"), "<null>");

    // "Sim" copies the model again over the rows.
    d.onDialog([&](QDialog& dialogo) {
        auto& m = dynamic_cast<Tfrmmov_orcamento_montagem&>(dialogo);
        d.answer(ui::Button::Yes);
        m.show();
        EXPECT_EQ(m.dbcorte->dados.recordCount(), 1);
        EXPECT_EQ(m.dbcorte->dados.field("SEQ_ORCAMENTO_MONTAGEM_CORTE").asInt(), 1);
        m.btnvoltarClick();
        return m.result();
    });
    EXPECT_EQ(t.AbrirMontagemItem(0), Tfrmmov_orcamento::MontagemItem::Gravada);
    // The reload replaced the rows and did not add to them: one cut, numbered from 1, with the
    // mark back at "1" and the total at 90.
    EXPECT_EQ(linhas("IT_ORCAMENTO_MONTAGEM_CORTE"), "60:1:9000");

    // A second item: leaving the model lookup closes the screen and leaves nothing.
    const int linha = t.novoItem();
    t.itemDigitado(linha, 0, "11"); // no models: nothing opens
    EXPECT_EQ(t.AbrirMontagemItem(linha), Tfrmmov_orcamento::MontagemItem::NaoAberta);
    executar("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO, INATIVO) VALUES (:E, 2, 11, 'X', '2')",
             {{"E", EmpresaAtual}});
    EXPECT_EQ(t.AbrirMontagemItem(linha), Tfrmmov_orcamento::MontagemItem::NaoAberta); // only inactive models
    executar("UPDATE PRODUTO_MONTAGEM SET INATIVO = '1' WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});
    // Shows the assembly and lets its events run. The lookup opens from there, takes the next
    // handler and is rejected, and the assembly must then close by itself with no input from the
    // test.
    d.onDialog([](QDialog& dialogo) {
        dialogo.show();
        QCoreApplication::processEvents();
        return dialogo.result();
    });
    d.onDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(t.AbrirMontagemItem(linha), Tfrmmov_orcamento::MontagemItem::Cancelada);
    EXPECT_EQ(t.itens()[linha].produtoMontagem, 0);
    // Giving up at the lookup comes after the item was stored but before a model was copied. No
    // cut may remain under the second item.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ORCAMENTO_MONTAGEM_CORTE WHERE EMPRESA = :E AND ORCAMENTO = :N AND "
                  "SEQ_ORCAMENTO = 2",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "0");
}

// A cut's quantity typed and its cell still open: Esc asks before the
// screen closes. "Cancelar" keeps it typed, "Não" leaves the row as stored,
// "Sim" stores it; the screen then closes as "Sair" does.
TEST_P(MontagemItemOrcamento, SairWithACutTypedAsksFirst)
{
    Tfrmmov_orcamento t;
    t.show();
    t.carregar(numero);
    testsupport::ScriptedDialogs d;
    // First visit: the model copied and kept.
    primeiraVisita(t, d);
    if (HasFatalFailure())
        return;
    const auto quantidade = [this] {
        return ler("SELECT QUANTIDADE FROM IT_ORCAMENTO_MONTAGEM_CORTE WHERE EMPRESA = :E AND ORCAMENTO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    ASSERT_EQ(quantidade(), "10");
    const QString pergunta = QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                                            "Deseja gravar as alterações antes de sair da tela?");
    // The order of the answers matters: "Não" first leaves the stored 10, and "Sim" then stores 3.
    // The other way round, the second pass could not tell a kept 10 from a lost one.
    for (const auto& [resposta, guardada] : {std::pair{ui::Button::No, "10"}, std::pair{ui::Button::Yes, "3"}}) {
        SCOPED_TRACE(int(resposta));
        bool ficou = false;
        // The answer is copied into a variable of the lambda by name, since a structured binding
        // cannot be captured directly in C++17.
        d.onDialog([&, resposta = resposta](QDialog& dialogo) {
            auto& m = dynamic_cast<Tfrmmov_orcamento_montagem&>(dialogo);
            d.answer(ui::Button::No); // the rows kept, not the model again
            m.show();
            QApplication::setActiveWindow(&m);
            int coluna = 0;
            while (coluna < m.dbcorte->modelo->columnCount() &&
                   m.dbcorte->modelo->column(coluna).field != QLatin1String("QUANTIDADE"))
                ++coluna;
            QLineEdit* celula = telasteste::abrirCelula(m.dbcorte, m.dbcorte->modelo->index(0, coluna));
            EXPECT_NE(celula, nullptr);
            if (!celula)
                return int(QDialog::Rejected);
            celula->selectAll();
            telasteste::teclar(celula, QStringLiteral("3"));
            // Esc, "Cancelar": the screen stays with the quantity typed.
            d.answer(ui::Button::Cancel);
            telasteste::teclaDeFuncao(&m, Qt::Key_Escape);
            // After "Cancelar" two things must hold: the screen is still open and the cell's
            // editor still has its input. The result goes to a variable outside the handler,
            // because a refused screen is checked once the visit is over.
            ficou = m.isVisible() && m.dbcorte->hasInput();
            EXPECT_EQ(d.lastText(), pergunta);
            d.answer(resposta);
            telasteste::teclaDeFuncao(&m, Qt::Key_Escape);
            EXPECT_EQ(d.lastText(), pergunta);
            EXPECT_FALSE(m.isVisible());
            return m.result();
        });
        // The visit counts as cancelled even after "Sim", the same result as leaving with "Sair".
        // What the user chose shows in the stored quantity and not in this result.
        EXPECT_EQ(t.AbrirMontagemItem(0), Tfrmmov_orcamento::MontagemItem::Cancelada);
        EXPECT_TRUE(ficou);
        EXPECT_EQ(quantidade(), QString::fromLatin1(guardada));
    }
}

TEST_P(MontagemItemOrcamento, ProductWithModelsTypedInOpensItsAssemblyInPlaceOfTheSalePrice)
{
    // The product has a sale price of 500, so a value of 148 on the new item can only come from
    // the assembly. Without this price, an item left at 0 or at the sale price could not be told
    // apart.
    executar("UPDATE PRODUTO SET PRECO_VENDA = 500 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    Tfrmmov_orcamento t;
    t.show();
    t.carregar(numero);
    testsupport::ScriptedDialogs d;
    d.onDialog([](QDialog& dialogo) {
        auto& m = dynamic_cast<Tfrmmov_orcamento_montagem&>(dialogo);
        m.show();
        EXPECT_EQ(m.edtcodigo->text(), "10");
        m.btnvoltarClick();
        return m.result();
    });
    d.onDialog([](QDialog& consulta) {
        // When the assembly opens the lookup, its product is fixed and the code field is closed.
        // The user chooses among the models of this product and cannot wander off to another.
        EXPECT_FALSE(dynamic_cast<Tfrmcons_produto_montagem&>(consulta).edtcodigo->isEnabled());
        ProdutoMontagemAtual = 1;
        return int(QDialog::Accepted);
    });
    const int linha = t.novoItem();
    t.itemDigitado(linha, 0, "10");
    ASSERT_EQ(t.itens().size(), 2);
    EXPECT_DOUBLE_EQ(t.itens()[1].valor, 148);
    // The item was stored by the assembly's visit, without gravarItemLinha being called. Its cuts
    // point to its sequence, so they could not be stored before it.
    EXPECT_FALSE(t.itens()[1].novo); // stored with its rows
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_ORCAMENTO_MONTAGEM_CORTE WHERE EMPRESA = :E AND ORCAMENTO = :N AND "
                  "SEQ_ORCAMENTO = 2",
                  {{"E", EmpresaAtual}, {"N", numero}}),
              "1");
}

TEST_P(MontagemItemOrcamento, ItemGridTypesDecimalCommaJumpsLeftAndLeavesUpwards)
{
    Tfrmmov_orcamento t;
    t.show();
    QApplication::setActiveWindow(&t);
    t.carregar(numero);
    testsupport::ScriptedDialogs d;
    QTableWidget* g = t.dborcamento;
    g->setFocus();
    g->setCurrentCell(0, 9);
    QTest::keyClick(g, Qt::Key_2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, g);
    // The key 2 has opened the editor and the rest is typed into it. The point of the numeric
    // keypad turns into the decimal comma as it is typed, so the cell reads 2,5 and the quantity
    // becomes 2.5, not 25.
    telasteste::teclar(editor, ".5");
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), "2,5");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over queued
    EXPECT_DOUBLE_EQ(t.itens()[0].quantidade, 2.5);
    // Every optional column hidden: from the nature to the product, from the ICMS rate to the value.
    struct Salto {
        int de, para;
    };
    // The optional columns are hidden, so Left has to look for the next visible one: from the
    // nature straight to the product, from the ICMS rate to the value. Stopping on a hidden column
    // would leave the user with no visible cursor.
    for (const Salto s : {Salto{8, 0}, Salto{15, 10}, Salto{10, 9}}) {
        g->setCurrentCell(0, s.de);
        QTest::keyClick(g, Qt::Key_Left);
        EXPECT_EQ(g->currentColumn(), s.para) << s.de;
    }
    g->setCurrentCell(0, 0);
    // Up on the first row has nowhere to go in the grid, so the focus returns to the last field of
    // the header above it.
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "cbvenda_consumidor");
}

// Enter in the item grid goes along the row, from the cell's editor too with
// what was typed kept; on the quantity of a row without product the items
// are done: on to the payment terms.
TEST_P(MontagemItemOrcamento, EnterInTheItemGridGoesAlongTheRowOrOnToThePaymentTerms)
{
    Tfrmmov_orcamento t;
    telasteste::mostrar(t);
    t.carregar(numero);
    testsupport::ScriptedDialogs d;
    QTableWidget* g = t.dborcamento;
    g->setFocus();
    g->setCurrentCell(0, 0);
    telasteste::teclaNoCampo(g, Qt::Key_Return);
    EXPECT_EQ(g->currentColumn(), 1);
    EXPECT_TRUE(g->hasFocus());
    g->setCurrentCell(0, 9);
    QTest::keyClick(g, Qt::Key_3);
    ASSERT_NE(QApplication::focusWidget(), g); // typing opened the cell's editor
    // Enter is sent with the editor open. The typed 3 must be kept and the cursor must move one
    // column to the right on the same row, with the focus back on the grid. The base behaviour of
    // a table would only close the editor.
    telasteste::tecla(g, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(t.itens()[0].quantidade, 3);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 10);
    EXPECT_TRUE(g->hasFocus());

    // Leaves the item through its last row, which opens an empty one. On that row Enter in the
    // quantity finds no product and goes on to the payment terms; no message may appear on the
    // way.
    QTest::keyClick(g, Qt::Key_Down); // a new row after the item
    ASSERT_EQ(g->rowCount(), 2);
    g->setCurrentCell(1, 9);
    telasteste::teclaNoCampo(g, Qt::Key_Return);
    EXPECT_TRUE(t.edtcondicao_pagamento->hasFocus());
    EXPECT_TRUE(d.shown().empty());
}

// Runs the parameterised tests of each class once per database engine. Without such a line a
// TEST_P is registered but has nothing to run with. The derived class needs its own line, since
// its tests form a separate suite.
KELMARIS_ON_BOTH_ENGINES(OrcamentoBanco);
KELMARIS_ON_BOTH_ENGINES(MontagemItemOrcamento);

} // namespace

// The quote as the main menu opens it (modal, the number field focused
// before the window is active): the number left untouched keeps a new
// quote, so the customer brings its nature and rate and the way into the
// grid stores the quote; stepping back (F7) from the next new quote shows
// the stored one with its items.
TEST_P(OrcamentoBanco, AQuoteOpenedFromTheMenuTakesTheCustomersNatureAndF7ShowsTheStoredItems)
{
    // The test stands after the lines that instantiate the suites and is still run by them,
    // because GoogleTest joins tests and instantiations at start-up. A test for the assembly class
    // could be added here in the same way.
    RegistrarTelasSales();
    concederAcesso({QStringLiteral("frmmov_orcamento")});
    executar("UPDATE CLIENTE SET CNPJ_CPF = '111.444.777-35', CIDADE = 'CURITIBA', NATUREZA = '6101', "
             "ENQUADRAMENTO_TRIBUTARIO = 'Lucro Real' WHERE EMPRESA = :E AND CADASTRO = 7",
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs d;
    executar("UPDATE NATUREZA_OPERACAO SET DESCRICAO = 'VENDA FORA DO ESTADO' WHERE EMPRESA = :E AND CADASTRO = '6101'",
             {{"E", EmpresaAtual}});
    QString natureza, descricaoNatureza, aliquota, itemAntes, itemDepois, produtoDepois;
    int guardados = -1;
    // The whole session happens in this handler, while the modal window is open. The results are
    // kept in variables outside it and compared after the window has closed, so a failed check
    // cannot leave the window open and the program waiting.
    telasteste::aoAbrirModal([&](QWidget* janela) {
        auto* t = qobject_cast<Tfrmmov_orcamento*>(janela);
        // Any other modal window is closed at once. The call that opened it would otherwise not
        // return, and the test would hang instead of failing on the values it did not collect.
        if (!t) {
            janela->close();
            return;
        }
        QApplication::processEvents();
        QLineEdit* cliente = t->edtcliente->codeEdit();
        QTest::mouseClick(cliente, Qt::LeftButton);
        QTest::keyClicks(cliente, "7");
        QTest::keyClick(cliente, Qt::Key_Tab);
        QApplication::processEvents();
        natureza = t->edtnatureza->codeEdit()->text().trimmed();
        descricaoNatureza = t->edtnatureza->descriptionText();
        aliquota = t->query1->field("ALIQUOTA_ICMS").asString();
        digitarCelulaOrcamento(t->dborcamento, 0, 0, "10");
        digitarCelulaOrcamento(t->dborcamento, 0, 9, "1");
        digitarCelulaOrcamento(t->dborcamento, 0, 10, "100");
        // Counted before F10 is pressed, so the 1 expected later proves that the quote was already
        // stored on the way into the grid and not by the save.
        guardados = ler("SELECT COUNT(*) FROM ORCAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toInt();
        itemAntes = t->dborcamento->item(0, 15) ? t->dborcamento->item(0, 15)->text() : QString();
        d.answer(ui::Button::No);
        telasteste::teclaDeFuncao(t->btnGravar, Qt::Key_F10);
        t->edtCadastro->setFocus();
        QApplication::processEvents();
        // After the save a new quote is on the screen, and F7 in the number field steps back to
        // the one just stored. The product and the item's rate are read again from the grid, so
        // they come from what was loaded and not from the typing.
        telasteste::teclaDeFuncao(t->edtCadastro, Qt::Key_F7);
        QApplication::processEvents();
        produtoDepois = t->dborcamento->item(0, 0) ? t->dborcamento->item(0, 0)->text().trimmed() : QString();
        itemDepois = t->dborcamento->item(0, 15) ? t->dborcamento->item(0, 15)->text() : QString();
        janela->close();
    });
    // Opens the quote as the menu does, modal, by the name it was registered under. The call
    // returns only when the handler closes the window, which is why the handler is set before it
    // and the checks come after.
    AbrirFormulario(QStringLiteral("Tfrmmov_orcamento"), nullptr, true);
    EXPECT_EQ(natureza, "6101");
    EXPECT_EQ(descricaoNatureza, "VENDA FORA DO ESTADO");
    EXPECT_EQ(aliquota, "12");
    EXPECT_EQ(guardados, 1) << "entering the grid stores the quote";
    EXPECT_EQ(itemAntes, "12,00");
    EXPECT_EQ(produtoDepois, "10");
    EXPECT_EQ(itemDepois, "12,00");
}
