// One item's taxes through each document's rules of the engine: the order
// (general and garment), the quote and the invoice. Generated items give the
// same values to the cent where the documents' inputs and rules are the same;
// a table holds one case of each rule on which they once differed, and
// another the rules each document keeps as its own.
#include "taxes/impostos_item.h"
#include "taxes/impostos_nota.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>
#include <random>
#include <string>

namespace {

// The inputs every document shares.
struct EntradaDocumentos {
    QString estadoEmpresa = QStringLiteral("SP"), estadoCliente = QStringLiteral("SP");
    QString tributoProduto = QStringLiteral("000"), tributoNatureza = QStringLiteral("000");
    QString tipoSt = QStringLiteral("Normal");
    QString tipoIe = QStringLiteral("CONTRIBUINTE");
    bool consumidorFinal = false, incideIcms = true, incideIpi = false, incideSt = false, suframa = false;
    bool simplesNacional = false;
    QString tributoSuframa; // the nature's situation under SUFRAMA
    double total = 1000, aliquotaIcms = 18, ipi = 0;
    double reducao = 0; // the product's reduction at every rate
    double frete = 0, seguro = 0, despesa = 0;
    double aliquotaSt = 0, mva = 0, reducaoSt = 0;
};

struct Figuras {
    double baseIpi = 0, valorIpi = 0, baseIcms = 0, valorIcms = 0, descontoIcms = 0;
    double baseSt = 0, valorSt = 0, baseObs = 0, valorObs = 0;
    QString tributo;
    bool operator==(const Figuras&) const = default;
};

ProdutoTributoItem produtoDe(const EntradaDocumentos& e)
{
    ProdutoTributoItem p;
    p.tributo = e.tributoProduto;
    p.tributoIpi = QStringLiteral("50");
    p.ipi = e.ipi;
    p.reducaoAliquota04 = p.reducaoAliquota07 = p.reducaoAliquota12 = p.reducaoAliquota17 = p.reducaoAliquota18 =
        p.reducaoAliquota19 = e.reducao;
    return p;
}

NaturezaTributoItem naturezaDe(const EntradaDocumentos& e)
{
    NaturezaTributoItem n;
    n.icms.cadastro = QStringLiteral("5102");
    n.icms.incideIcms = e.incideIcms;
    n.icms.incideSubstituicaoTributaria = e.incideSt;
    n.icms.geraPartilhaIcms = true;
    n.incideIpi = e.incideIpi;
    n.incideIcmsSuframa = true;
    n.tributoSuframa = e.tributoSuframa;
    n.tributo = n.tributoConsumidor = e.tributoNatureza;
    return n;
}

// The general order: the product's choice, then the item's save.
Figuras pedido(const EntradaDocumentos& e)
{
    const NaturezaTributoItem n = naturezaDe(e);
    const ProdutoTributoItem p = produtoDe(e);
    EmpresaTributoItem empresa;
    empresa.estado = e.estadoEmpresa;
    empresa.simplesNacional = e.simplesNacional;
    ClienteTributoItem cliente{e.estadoCliente, e.tipoSt, QString(), e.suframa ? QStringLiteral("7") : QString()};
    const EstadoTributoItem estado{18, 12, 4, QStringLiteral("090")};
    ItemTributo item;
    item.total = e.total;
    item.valorFreteRateado = e.frete;
    item.valorSeguroRateado = e.seguro;
    item.valorDespesaRateado = e.despesa;
    item.aliquotaIcms = e.aliquotaIcms;
    item.percentualIcmsSubstituicao = e.aliquotaSt;
    item.mvaSubstituicaoTributaria = e.mva;
    item.percentualReducaoSubstituicao = e.reducaoSt;
    item.tributo = DefinirTributoItem(n, p, e.consumidorFinal);
    AplicarAliquotaImportado(item, empresa, cliente, estado, p, e.consumidorFinal);
    item.tributo = AjustarTributoReducao(p, item.tributo, item.aliquotaIcms, item.percentualReducaoSubstituicao);
    // The item is the whole order: its weight share is all of the order's amounts.
    item.pesoBruto = 10;
    const RateioPesoIpi rateio{{10, e.seguro, e.despesa, e.frete}, 10};
    if (!CalcularImpostosPedidoItem(item, n, p, empresa, cliente, estado, e.consumidorFinal, true, TributoPedido,
                                    &rateio)
             .isEmpty())
        return {};
    return {item.baseIpi, item.valorIpi, item.baseIcms, item.valorIcms, item.descontoIcms,
            item.baseSubstituicaoTributaria, item.valorSubstituicaoTributaria, item.baseSubstituicaoObservacao,
            item.valorSubstituicaoObservacao, item.tributo};
}

// The invoice that bills the same item.
Figuras nota(const EntradaDocumentos& e)
{
    impostos_nota::Dados d;
    d.empresa.estado = e.estadoEmpresa;
    d.empresa.simplesNacional = e.simplesNacional;
    d.empresa.freteNoTotal = true;
    d.cabecalho.estadoCliente = e.estadoCliente;
    d.cabecalho.consumidorFinal = e.consumidorFinal;
    d.cabecalho.tipoIe = e.tipoIe;
    d.cabecalho.anoOperacao = 2024;
    d.natureza.t = naturezaDe(e);
    d.produto.t = produtoDe(e);
    d.cliente.estado = e.estadoCliente;
    d.cliente.tipoIe = e.tipoIe;
    d.cliente.tipoSubstituicaoTributaria = e.tipoSt;
    d.cliente.motivoDesoneracaoIcms = e.suframa ? QStringLiteral("7") : QString();
    d.estado = EstadoTributoItem{18, 12, 4, QStringLiteral("090")};
    d.ipiPorPeso = {{10, e.seguro, e.despesa, e.frete}, 10};
    d.pesoBrutoItem = 10;
    impostos_nota::ItemNotaTributo item;
    item.total = e.total;
    item.valorFreteRateado = e.frete;
    item.valorSeguroRateado = e.seguro;
    item.valorDespesaRateado = e.despesa;
    item.aliquotaIcms = e.aliquotaIcms;
    item.percentualIcmsSubstituicao = e.aliquotaSt;
    item.mvaSubstituicaoTributaria = e.mva;
    item.percentualReducaoSubstituicao = e.reducaoSt;
    impostos_nota::CalcularImpostosItemNota(item, d);
    return {item.baseIpi, item.valorIpi, item.baseIcms, item.valorIcms, item.descontoIcms,
            item.baseSubstituicaoTributaria, item.valorSubstituicaoTributaria, item.baseSubstituicaoObservacao,
            item.valorSubstituicaoObservacao, item.tributo};
}

// The quote: its record keeps no freight, insurance or expenses, so its
// screen hands no shares; given some, the engine takes them as the order's.
Figuras orcamento(const EntradaDocumentos& e)
{
    NaturezaImpostoOrcamento n{e.incideIpi, e.incideIcms, e.incideSt, true, e.tributoNatureza, true, false,
                               e.tributoSuframa};
    CompradorImpostoOrcamento c{e.tipoSt, e.suframa ? QStringLiteral("7") : QString(), e.consumidorFinal,
                                e.estadoCliente, e.estadoEmpresa};
    ItemTributo item;
    item.total = e.total;
    item.valorFreteRateado = e.frete;
    item.valorSeguroRateado = e.seguro;
    item.valorDespesaRateado = e.despesa;
    item.aliquotaIcms = e.aliquotaIcms;
    item.percentualIcmsSubstituicao = e.aliquotaSt;
    item.mvaSubstituicaoTributaria = e.mva;
    item.percentualReducaoSubstituicao = e.reducaoSt;
    CalcularImpostosOrcamentoItem(item, n, produtoDe(e), c);
    return {item.baseIpi, item.valorIpi, item.baseIcms, item.valorIcms, item.descontoIcms,
            item.baseSubstituicaoTributaria, item.valorSubstituicaoTributaria, item.baseSubstituicaoObservacao,
            item.valorSubstituicaoObservacao, item.tributo};
}

// The garment order: its shares come by weight; one item carries them all.
// It keeps no ST of its own.
Figuras faccao(const EntradaDocumentos& e)
{
    EntradaImpostoFaccao f;
    f.total = e.total;
    f.aliquotaIcms = e.aliquotaIcms;
    f.consumidorFinal = e.consumidorFinal;
    f.incideIcms = e.incideIcms;
    f.incideIpi = e.incideIpi;
    f.incideIcmsSuframa = true;
    f.clienteSuframa = e.suframa;
    const QString tn = e.tributoNatureza.trimmed();
    f.tributo = tn.isEmpty() || tn == QLatin1String("000") ? e.tributoProduto : e.tributoNatureza;
    f.ipiProduto = e.ipi;
    f.reducao04 = f.reducao07 = f.reducao12 = f.reducao17 = f.reducao18 = f.reducao19 = e.reducao;
    f.pesoBrutoItem = f.pesoBrutoAnterior = f.pesoBrutoPedido = 10;
    f.valorFrete = e.frete;
    f.valorSeguro = e.seguro;
    f.valorDespesa = e.despesa;
    const ImpostoItemFaccao r = CalcularImpostoItemFaccao(f);
    return {r.baseIpi, r.valorIpi, r.baseIcms, r.valorIcms, r.descontoIcms, 0, 0, 0, 0, r.tributo};
}

// A generated item: every situation and origin, internal and interstate,
// final consumer or not, with and without reductions, IPI, ST and SUFRAMA.
struct GeradorDocumentos {
    std::mt19937 rng;
    explicit GeradorDocumentos(unsigned semente) : rng(semente) {}
    int inteiro(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); }
    double centavos(int ate) { return inteiro(0, ate * 100) / 100.0; }

    EntradaDocumentos gerar()
    {
        static const char* const situacoes[] = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
        static const char* const estados[] = {"SP", "SP", "BA", "RJ"};
        static const char* const tiposSt[] = {"Normal", "Regime Especial"};
        static const double aliquotas[] = {4, 7, 12, 17, 18, 19, 12.5};
        EntradaDocumentos e;
        e.tributoProduto = QString::number(inteiro(0, 8)) + QLatin1String(situacoes[inteiro(0, 10)]);
        e.tributoNatureza = QStringLiteral("000");
        e.estadoCliente = QString::fromLatin1(estados[inteiro(0, 3)]);
        e.tipoSt = QString::fromLatin1(tiposSt[inteiro(0, 1)]);
        e.consumidorFinal = inteiro(0, 1);
        e.incideIpi = inteiro(0, 1);
        e.incideSt = inteiro(0, 1);
        e.suframa = inteiro(0, 3) == 0;
        e.tributoSuframa = inteiro(0, 2) == 0 ? QStringLiteral("040") : QString();
        e.total = centavos(5000) + 0.01;
        e.aliquotaIcms = aliquotas[inteiro(0, 6)];
        e.ipi = inteiro(0, 1) ? 10 : 0;
        e.reducao = inteiro(0, 1) ? 33.33 : 0;
        e.frete = centavos(50);
        e.seguro = centavos(20);
        e.despesa = centavos(10);
        e.aliquotaSt = e.incideSt ? 18 : 0;
        e.mva = e.incideSt ? 40 : 0;
        return e;
    }
};

std::string descrever(const EntradaDocumentos& e)
{
    return QStringLiteral("cst %1 aliquota %2 total %3 cf %4 ipi %5 st %6 %7 suframa %8 reducao %9 uf %10")
        .arg(e.tributoProduto)
        .arg(e.aliquotaIcms)
        .arg(e.total)
        .arg(e.consumidorFinal)
        .arg(e.incideIpi)
        .arg(e.incideSt)
        .arg(e.tipoSt)
        .arg(e.suframa)
        .arg(e.reducao)
        .arg(e.estadoCliente)
        .toStdString();
}

std::string figuras(const Figuras& f)
{
    return QStringLiteral("%1 ipi %2/%3 icms %4/%5 desconto %6 st %7/%8 obs %9/%10")
        .arg(f.tributo)
        .arg(f.baseIpi)
        .arg(f.valorIpi)
        .arg(f.baseIcms)
        .arg(f.valorIcms)
        .arg(f.descontoIcms)
        .arg(f.baseSt)
        .arg(f.valorSt)
        .arg(f.baseObs)
        .arg(f.valorObs)
        .toStdString();
}

// The ST columns and the situation apart, what a garment item carries.
Figuras semSubstituicao(Figuras f)
{
    f.baseSt = f.valorSt = f.baseObs = f.valorObs = 0;
    return f;
}

// Every document gives the invoice's figures and situation to the cent,
// wherever its inputs and rules are those of the invoice: the order and the
// quote keep their own "Regime Especial" base and add a final consumer's IPI
// after a base reduction (compared elsewhere), the quote its SUFRAMA relief;
// the quote sets imported goods' situation at product choice only, so it is
// compared on the interstate sales of other goods; the garment order keeps
// one rate for the whole order, no ST (its 10 and 70 stay), the order's
// final-consumer IPI and its own SUFRAMA relief, so it is compared on internal
// sales without them, and its items take no shares of the freight, insurance
// and expenses its header adds to the base.
TEST(ImpostosDocumentos, DocumentosIguaisANota)
{
    GeradorDocumentos g(20261213);
    int pedidos = 0, orcamentos = 0, faccoes = 0;
    for (int i = 0; i < 4000; ++i) {
        const EntradaDocumentos e = g.gerar();
        const Figuras n = nota(e);
        const bool regrasDoPedido = (e.incideSt && e.tipoSt == QLatin1String("Regime Especial")) ||
                                    (e.consumidorFinal && e.incideIpi && e.ipi > 0 && e.reducao > 0);
        if (!regrasDoPedido) {
            ++pedidos;
            ASSERT_TRUE(pedido(e) == n) << descrever(e) << "\n pedido " << figuras(pedido(e)) << "\n nota   "
                                        << figuras(n);
        }
        const bool interestadual = e.estadoCliente != e.estadoEmpresa;
        const bool importadoInterestadual = interestadual && !e.consumidorFinal &&
                                            QStringLiteral("1238").contains(e.tributoProduto.left(1));
        if (!importadoInterestadual && !regrasDoPedido && !e.suframa) {
            ++orcamentos;
            ASSERT_TRUE(orcamento(e) == n) << descrever(e) << "\n orcamento " << figuras(orcamento(e))
                                           << "\n nota      " << figuras(n);
        }
        const QString situacao = e.tributoProduto.mid(1, 2);
        const bool situacaoComSt = situacao == QLatin1String("10") || situacao == QLatin1String("70");
        if (!interestadual && !e.suframa && !regrasDoPedido && !situacaoComSt) {
            ++faccoes;
            // Its header carries the freight, insurance and expenses.
            EntradaDocumentos semSt = e;
            semSt.incideSt = false;
            semSt.frete = semSt.seguro = semSt.despesa = 0;
            const Figuras f = faccao(semSt);
            ASSERT_TRUE(f == semSubstituicao(nota(semSt)))
                << descrever(e) << "\n faccao " << figuras(f) << "\n nota   " << figuras(nota(semSt));
        }
    }
    // Each document was compared on a good share of the items.
    EXPECT_GT(pedidos, 2500);
    EXPECT_GT(orcamentos, 1500);
    EXPECT_GT(faccoes, 800);
}

// One case of each rule on which the documents once differed: ICMS base,
// value and SUFRAMA relief, ST base and value, the same for every document
// (the garment order has no ST columns). A plain internal sale of 1000 at
// 12 % otherwise.
TEST(ImpostosDocumentos, CasosQueOsDocumentosCalculamIgual)
{
    struct Valores {
        double baseIcms, valorIcms, descontoIcms, baseSt, valorSt;
    };
    struct Caso {
        const char* nome;
        std::function<void(EntradaDocumentos&)> preparar;
        Valores esperado;
        bool faccao = true; // false: the garment order's one rate and situation stand
        bool orcamento = true; // false: the quote's own rule (CadaDocumentoComASuaRegra)
    };
    const Caso casos[] = {
        // Exempt situations and ST already charged take no ICMS.
        {"cst 40", [](EntradaDocumentos& e) { e.tributoProduto = "040"; }, {0, 0, 0, 0, 0}},
        {"cst 30", [](EntradaDocumentos& e) { e.tributoProduto = "030"; }, {0, 0, 0, 0, 0}},
        {"cst 60", [](EntradaDocumentos& e) { e.tributoProduto = "060"; }, {0, 0, 0, 0, 0}},
        // 51 under SUFRAMA: the relief is stated, no base or value kept.
        {"cst 51 suframa",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "051";
             e.suframa = true;
         },
         {0, 0, 120, 0, 0}},
        // A SUFRAMA situation of its own on the nature: exempt, the relief
        // stated. The garment order keeps its situation (its order's ICMS is
        // the one rate over the summed base).
        {"suframa cst 40",
         [](EntradaDocumentos& e) {
             e.suframa = true;
             e.tributoSuframa = "040";
         },
         {0, 0, 120, 0, 0},
         false},
        // Only 20, 51 and 70 reduce the base.
        {"cst 90 com reducao",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "090";
             e.reducao = 33.33;
         },
         {1000, 120, 0, 0, 0}},
        // The ST's reduction makes a 10 a 70, reduced by the product's
        // reduction for the rate; the product's reduction alone leaves a 10.
        {"cst 10 com reducao da st",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "010";
             e.reducao = 33.33;
             e.reducaoSt = 50;
         },
         {666.70, 80.00, 0, 0, 0},
         false},
        {"cst 10 com reducao do produto",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "010";
             e.reducao = 33.33;
         },
         {1000, 120, 0, 0, 0}},
        // Another state: the operation's interstate rate (SP → BA: 7 %).
        {"interestadual", [](EntradaDocumentos& e) { e.estadoCliente = "BA"; }, {1000, 70, 0, 0, 0}, false},
        // 18 % is a rate like any other, with its own reduction.
        {"aliquota 18", [](EntradaDocumentos& e) { e.aliquotaIcms = 18; }, {1000, 180, 0, 0, 0}},
        {"reducao a 18",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "020";
             e.aliquotaIcms = 18;
             e.reducao = 10;
         },
         {900, 162, 0, 0, 0}},
        // The item's shares of freight, insurance and expenses (the garment
        // order adds them to its header's base instead).
        {"acessorios",
         [](EntradaDocumentos& e) {
             e.frete = 20;
             e.seguro = 10;
             e.despesa = 5;
         },
         {1035, 124.20, 0, 0, 0},
         false},
        // SUFRAMA: the value stays and the relief is stated beside it.
        {"suframa", [](EntradaDocumentos& e) { e.suframa = true; }, {1000, 120, 120, 0, 0}, false, false},
        // ST of a final consumer with IPI: the IPI counted once.
        {"st consumidor final com ipi",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "010";
             e.consumidorFinal = true;
             e.incideIpi = true;
             e.ipi = 10;
             e.incideSt = true;
             e.aliquotaSt = 18;
             e.mva = 40;
         },
         {1100, 132, 0, 1540, 145.20}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EntradaDocumentos e;
        e.aliquotaIcms = 12;
        c.preparar(e);
        std::vector<std::tuple<const char*, Figuras, bool>> documentos{{"pedido", pedido(e), true},
                                                                       {"nota", nota(e), true}};
        if (c.orcamento)
            documentos.emplace_back("orcamento", orcamento(e), true);
        if (c.faccao)
            documentos.emplace_back("faccao", faccao(e), false);
        for (const auto& [documento, f, comSt] : documentos) {
            SCOPED_TRACE(documento);
            EXPECT_NEAR(f.baseIcms, c.esperado.baseIcms, 1e-9);
            EXPECT_NEAR(f.valorIcms, c.esperado.valorIcms, 1e-9);
            EXPECT_NEAR(f.descontoIcms, c.esperado.descontoIcms, 1e-9);
            if (comSt) {
                EXPECT_NEAR(f.baseSt, c.esperado.baseSt, 1e-9);
                EXPECT_NEAR(f.valorSt, c.esperado.valorSt, 1e-9);
            }
        }
    }
    // The garment order's ICMS is at the order's one rate.
    EntradaDocumentos ba;
    ba.aliquotaIcms = 12;
    ba.estadoCliente = "BA";
    EXPECT_NEAR(faccao(ba).valorIcms, 120, 1e-9);
}

// 00/20 follow the product's base reduction for the rate in every document,
// 10/70 the ST's reduction (in the documents that keep ST); without one, 20
// and 70 fall back to 00 and 10.
TEST(ImpostosDocumentos, SituacaoPelaReducaoDoProduto)
{
    EntradaDocumentos e;
    e.aliquotaIcms = 12;
    for (const auto& [produto, reducao, reducaoSt, esperado] :
         {std::tuple{"070", 33.33, 0.0, "010"}, std::tuple{"010", 33.33, 0.0, "010"},
          std::tuple{"010", 0.0, 50.0, "070"}, std::tuple{"000", 33.33, 50.0, "020"},
          std::tuple{"070", 0.0, 50.0, "070"}, std::tuple{"020", 0.0, 0.0, "000"},
          std::tuple{"090", 33.33, 50.0, "090"}}) {
        e.tributoProduto = QString::fromLatin1(produto);
        e.reducao = reducao;
        e.reducaoSt = reducaoSt;
        SCOPED_TRACE(std::string(produto) + " " + std::to_string(reducao) + " " + std::to_string(reducaoSt));
        EXPECT_EQ(nota(e).tributo, QLatin1String(esperado));
        EXPECT_EQ(pedido(e).tributo, QLatin1String(esperado));
        EXPECT_EQ(orcamento(e).tributo, QLatin1String(esperado));
        // The garment order keeps no ST: its 10 and 70 stay as given.
        const bool comSt = e.tributoProduto.mid(1, 2) == QLatin1String("10") ||
                           e.tributoProduto.mid(1, 2) == QLatin1String("70");
        EXPECT_EQ(faccao(e).tributo, comSt ? e.tributoProduto : QLatin1String(esperado));
    }
}

// What each document's own rules give for one item: the order and the quote
// note "Regime Especial" with the margin on the ICMS base and the IPI added,
// and add a final consumer's IPI to the ICMS base after its reduction; the
// quote states a SUFRAMA relief in place of the ICMS value. Imported goods
// take the interstate rate for imported goods by one rule in all three.
TEST(ImpostosDocumentos, CadaDocumentoComASuaRegra)
{
    struct Valores {
        double baseIcms, valorIcms, descontoIcms, baseObs, valorObs;
        const char* tributo;
    };
    struct Caso {
        const char* nome;
        std::function<void(EntradaDocumentos&)> preparar;
        Valores pedido, nota, orcamento;
    };
    const auto regimeEspecial = [](EntradaDocumentos& e) {
        e.tributoProduto = "010";
        e.tipoSt = "Regime Especial";
        e.incideIpi = true;
        e.ipi = 10;
        e.incideSt = true;
        e.aliquotaSt = 18;
        e.mva = 40;
    };
    const Caso casos[] = {
        // 1000 + 100 + 400 = 1500, 270 − 120; the invoice: 400 + 1000, 252 − 120.
        {"regime especial", regimeEspecial, {1000, 120, 0, 1500, 150, "010"}, {1000, 120, 0, 1400, 132, "010"},
         {1000, 120, 0, 1500, 150, "010"}},
        // A final consumer's ICMS base holds the IPI already: it is not added twice.
        {"regime especial consumidor final",
         [&](EntradaDocumentos& e) {
             regimeEspecial(e);
             e.consumidorFinal = true;
         },
         {1100, 132, 0, 1540, 145.20, "010"}, {1100, 132, 0, 1500, 138, "010"},
         {1100, 132, 0, 1540, 145.20, "010"}},
        // 666.70 + 50; the invoice reduces the IPI with the goods: 700.03.
        {"ipi apos a reducao",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "020";
             e.consumidorFinal = true;
             e.incideIpi = true;
             e.ipi = 5;
             e.reducao = 33.33;
         },
         {716.70, 86.00, 0, 0, 0, "020"}, {700.03, 84.00, 0, 0, 0, "020"}, {716.70, 86.00, 0, 0, 0, "020"}},
        {"suframa",
         [](EntradaDocumentos& e) { e.suframa = true; },
         {1000, 120, 120, 0, 0, "000"}, {1000, 120, 120, 0, 0, "000"}, {1000, 0, 120, 0, 0, "000"}},
        // Origins 3 and 8 take the imported-goods rate, 6 and 7 do not (the
        // quote takes the situation at the product's choice, not at its save).
        {"origem 8 interestadual",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "800";
             e.estadoCliente = "RJ";
         },
         {1000, 40, 0, 0, 0, "890"}, {1000, 40, 0, 0, 0, "890"}, {1000, 40, 0, 0, 0, "800"}},
        {"origem 6 interestadual",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "600";
             e.estadoCliente = "RJ";
         },
         {1000, 120, 0, 0, 0, "600"}, {1000, 120, 0, 0, 0, "600"}, {1000, 120, 0, 0, 0, "600"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EntradaDocumentos e;
        e.aliquotaIcms = 12;
        c.preparar(e);
        for (const auto& [documento, f, v] : {std::tuple{"pedido", pedido(e), c.pedido},
                                              std::tuple{"nota", nota(e), c.nota},
                                              std::tuple{"orcamento", orcamento(e), c.orcamento}}) {
            SCOPED_TRACE(documento);
            EXPECT_NEAR(f.baseIcms, v.baseIcms, 1e-9);
            EXPECT_NEAR(f.valorIcms, v.valorIcms, 1e-9);
            EXPECT_NEAR(f.descontoIcms, v.descontoIcms, 1e-9);
            EXPECT_NEAR(f.baseObs, v.baseObs, 1e-9);
            EXPECT_NEAR(f.valorObs, v.valorObs, 1e-9);
            EXPECT_EQ(f.tributo, QLatin1String(v.tributo));
        }
    }
}

} // namespace

// The taxes an item takes from its buyer and nature when its product is
// chosen and again when the buyer or the nature changes: the nature's
// situation, the rate given, imported goods' interstate rate in another
// state, the situation switched by the product's reduction where the
// document asks it, and the ST percentages of the NCM row; without a nature
// the item keeps its situation and ST percentages.
TEST(ImpostosDocumentos, TributarItemPeloCompradorEPelaNatureza)
{
    struct Caso {
        const char* nome;
        bool comNatureza, naturezaSt, comNcm, ajustar;
        const char* estadoCliente;
        const char* tributoProduto;
        double reducaoProduto;
        std::optional<double> aliquota;
        const char* tributo;
        double aliquotaIcms, percentualSt, mva;
    };
    const Caso casos[] = {
        {"sem natureza", false, false, false, true, "RJ", "100", 0, std::nullopt, "090", 17, 5, 30},
        {"importado a outro estado", true, false, false, true, "RJ", "100", 0, 12.0, "190", 4, 0, 0},
        {"importado no estado", true, false, false, true, "SP", "100", 0, 18.0, "100", 18, 0, 0},
        {"reducao da aliquota", true, false, false, true, "RJ", "000", 10, 12.0, "020", 12, 0, 0},
        {"reducao sem ajuste", true, false, false, false, "RJ", "000", 10, 12.0, "000", 12, 0, 0},
        {"substituicao pela ncm", true, true, true, true, "RJ", "000", 0, 17.0, "000", 12, 18, 40},
        {"substituicao sem linha da ncm", true, true, false, true, "RJ", "000", 0, 17.0, "000", 17, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ProdutoTributoItem produto;
        produto.tributo = QString::fromLatin1(c.tributoProduto);
        produto.classificacaoFiscal = QStringLiteral("94036000");
        produto.reducaoAliquota12 = c.reducaoProduto;
        NaturezaTributoItem natureza;
        natureza.tributo = QStringLiteral("000");
        natureza.icms.incideIcms = true;
        natureza.icms.incideSubstituicaoTributaria = c.naturezaSt;
        EmpresaTributoItem empresa;
        empresa.estado = QStringLiteral("SP");
        ClienteTributoItem cliente{QString::fromLatin1(c.estadoCliente), QStringLiteral("Normal"), QString(), QString()};
        const EstadoTributoItem estado{18, 12, 4, QStringLiteral("090")};
        const std::optional<NcmTributoItem> ncm =
            c.comNcm ? std::optional(NcmTributoItem{40, 18, 0}) : std::nullopt;
        ItemTributo item;
        item.tributo = QStringLiteral("090");
        item.aliquotaIcms = 17;
        item.percentualIcmsSubstituicao = 5;
        item.mvaSubstituicaoTributaria = 30;
        TributarItem(item, c.comNatureza ? &natureza : nullptr, produto, empresa, cliente, estado, ncm, false,
                     c.aliquota, c.ajustar);
        EXPECT_EQ(item.tributo, QLatin1String(c.tributo));
        EXPECT_DOUBLE_EQ(item.aliquotaIcms, c.aliquotaIcms);
        EXPECT_DOUBLE_EQ(item.percentualIcmsSubstituicao, c.percentualSt);
        EXPECT_DOUBLE_EQ(item.mvaSubstituicaoTributaria, c.mva);
    }
}
