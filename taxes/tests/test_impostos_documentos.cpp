// One item's taxes through each document's rules of the engine: the order
// (general and garment), the quote and the invoice. Generated items show
// where the documents agree to the cent and where their rules differ; the
// differing cases stand in a table, each with every document's figures.
#include "taxes/impostos_item.h"
#include "taxes/impostos_nota.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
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
    double total = 1000, aliquotaIcms = 18, ipi = 0;
    double reducao = 0; // the product's reduction at every rate
    double frete = 0, seguro = 0, despesa = 0;
    double aliquotaSt = 0, mva = 0;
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
    item.tributo = DefinirTributoItem(n, p, e.consumidorFinal);
    AplicarAliquotaImportado(item, empresa, cliente, estado, p, e.consumidorFinal);
    item.tributo = AjustarTributoReducao(p, item.tributo, item.aliquotaIcms, item.percentualReducaoSubstituicao);
    if (!CalcularImpostosPedidoItem(item, n, p, empresa, cliente, estado, e.consumidorFinal, true).isEmpty())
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
    impostos_nota::ItemNotaTributo item;
    item.total = e.total;
    item.valorFreteRateado = e.frete;
    item.valorSeguroRateado = e.seguro;
    item.valorDespesaRateado = e.despesa;
    item.aliquotaIcms = e.aliquotaIcms;
    item.percentualIcmsSubstituicao = e.aliquotaSt;
    item.mvaSubstituicaoTributaria = e.mva;
    impostos_nota::CalcularImpostosItemNota(item, d);
    return {item.baseIpi, item.valorIpi, item.baseIcms, item.valorIcms, item.descontoIcms,
            item.baseSubstituicaoTributaria, item.valorSubstituicaoTributaria, item.baseSubstituicaoObservacao,
            item.valorSubstituicaoObservacao, item.tributo};
}

// The quote: no shares of the header's amounts.
Figuras orcamento(const EntradaDocumentos& e)
{
    NaturezaImpostoOrcamento n{e.incideIpi, e.incideIcms, e.incideSt, true, e.tributoNatureza};
    CompradorImpostoOrcamento c{e.tipoSt, e.suframa ? QStringLiteral("7") : QString(), e.consumidorFinal};
    ItemTributo item;
    item.total = e.total;
    item.aliquotaIcms = e.aliquotaIcms;
    item.percentualIcmsSubstituicao = e.aliquotaSt;
    item.mvaSubstituicaoTributaria = e.mva;
    CalcularImpostosOrcamentoItem(item, n, produtoDe(e), c);
    return {item.baseIpi, item.valorIpi, item.baseIcms, item.valorIcms, item.descontoIcms,
            item.baseSubstituicaoTributaria, item.valorSubstituicaoTributaria, item.baseSubstituicaoObservacao,
            item.valorSubstituicaoObservacao, item.tributo};
}

// The garment order: its shares come by weight; one item carries them all.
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
    f.ipiProduto = e.ipi;
    f.reducao07 = f.reducao12 = f.reducao17 = e.reducao;
    f.pesoBrutoItem = f.pesoBrutoPedido = 10;
    f.valorFrete = e.frete;
    f.valorSeguro = e.seguro;
    f.valorDespesa = e.despesa;
    const ImpostoItemFaccao r = CalcularImpostoItemFaccao(f);
    return {r.baseIpi, r.valorIpi, r.baseIcms, r.valorIcms, r.descontoIcms, 0, 0, 0, 0, QString()};
}

// A generated item inside the domain where two documents' rules are the
// same: an internal sale of a taxed situation (00, 10, 20, 70).
struct GeradorDocumentos {
    std::mt19937 rng;
    explicit GeradorDocumentos(unsigned semente) : rng(semente) {}
    int inteiro(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); }
    double centavos(int ate) { return inteiro(0, ate * 100) / 100.0; }

    EntradaDocumentos gerar(std::initializer_list<double> aliquotas)
    {
        static const char* const situacoes[] = {"00", "10", "20", "70"};
        static const char* const tiposSt[] = {"Normal", "Regime Especial"};
        EntradaDocumentos e;
        e.tributoProduto = QString::number(inteiro(0, 8)) + QLatin1String(situacoes[inteiro(0, 3)]);
        e.tributoNatureza = QStringLiteral("000");
        e.tipoSt = QString::fromLatin1(tiposSt[inteiro(0, 1)]);
        e.consumidorFinal = inteiro(0, 1);
        e.incideIpi = inteiro(0, 1);
        e.incideSt = inteiro(0, 1);
        e.suframa = inteiro(0, 3) == 0;
        e.total = centavos(5000) + 0.01;
        e.aliquotaIcms = aliquotas.begin()[inteiro(0, int(aliquotas.size()) - 1)];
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
    return QStringLiteral("cst %1 aliquota %2 total %3 cf %4 ipi %5 st %6 %7 suframa %8 reducao %9")
        .arg(e.tributoProduto)
        .arg(e.aliquotaIcms)
        .arg(e.total)
        .arg(e.consumidorFinal)
        .arg(e.incideIpi)
        .arg(e.incideSt)
        .arg(e.tipoSt)
        .arg(e.suframa)
        .arg(e.reducao)
        .toStdString();
}

// The order and the invoice that bills it: IPI, ICMS, its SUFRAMA relief and
// ST to the cent over every rate, with the shares of the header's amounts.
// Their tax situations may differ (SituacaoComReducaoDifere).
TEST(ImpostosDocumentos, PedidoENotaIguaisNasSituacoesTributadas)
{
    GeradorDocumentos g(20261213);
    for (int i = 0; i < 3000; ++i) {
        const EntradaDocumentos e = g.gerar({4, 7, 12, 17, 18, 19, 12.5});
        Figuras p = pedido(e);
        const Figuras n = nota(e);
        p.tributo = n.tributo; // the situations differ by rule (CasosEmQueOsDocumentosDiferem)
        ASSERT_TRUE(p == n) << descrever(e) << " pedido " << p.baseIcms << "/" << p.valorIcms << "/" << p.baseSt
                            << "/" << p.valorSt << " nota " << n.baseIcms << "/" << n.valorIcms << "/" << n.baseSt
                            << "/" << n.valorSt;
    }
}

// The garment order runs the order's steps: the same IPI and ICMS at 7, 12
// and 17 % when no SUFRAMA relief moves the value.
TEST(ImpostosDocumentos, FaccaoIgualAoPedidoSemSuframa)
{
    GeradorDocumentos g(7);
    for (int i = 0; i < 2000; ++i) {
        EntradaDocumentos e = g.gerar({7, 12, 17});
        e.suframa = false;
        e.incideSt = false;
        e.aliquotaSt = e.mva = 0;
        const Figuras p = pedido(e), f = faccao(e);
        ASSERT_EQ(f.baseIpi, p.baseIpi) << descrever(e);
        ASSERT_EQ(f.valorIpi, p.valorIpi) << descrever(e);
        ASSERT_EQ(f.baseIcms, p.baseIcms) << descrever(e);
        ASSERT_EQ(f.valorIcms, p.valorIcms) << descrever(e);
    }
}

// Where the documents' rules differ today, each document's figures: ICMS
// base, value and SUFRAMA relief, ST base and value. A plain internal sale
// of 1000 at 12 % otherwise.
TEST(ImpostosDocumentos, CasosEmQueOsDocumentosDiferem)
{
    struct Valores {
        double baseIcms, valorIcms, descontoIcms, baseSt, valorSt;
    };
    struct Caso {
        const char* nome;
        std::function<void(EntradaDocumentos&)> preparar;
        Valores pedido, nota, orcamento, faccao;
    };
    const Caso casos[] = {
        // The invoice takes no ICMS on an exempt situation; the order and the
        // garment order compute it on any situation, the quote skips 40, 41, 50.
        {"cst 40", [](EntradaDocumentos& e) { e.tributoProduto = "040"; },
         {1000, 120, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1000, 120, 0, 0, 0}},
        // ST already charged (60): only the invoice drops the base; the quote
        // computes it as the order does.
        {"cst 60", [](EntradaDocumentos& e) { e.tributoProduto = "060"; },
         {1000, 120, 0, 0, 0}, {0, 0, 0, 0, 0}, {1000, 120, 0, 0, 0}, {1000, 120, 0, 0, 0}},
        // The order, quote and garment order reduce any situation's base by
        // the product's reduction for the rate; the invoice only 20, 51, 70.
        {"cst 90 com reducao",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "090";
             e.reducao = 33.33;
         },
         {666.70, 80.00, 0, 0, 0}, {1000, 120, 0, 0, 0}, {666.70, 80.00, 0, 0, 0}, {666.70, 80.00, 0, 0, 0}},
        // Another state: the order and invoice take the operation's
        // interstate rate (SP → BA: 7 %); the quote and the garment order
        // keep the item's rate.
        {"interestadual", [](EntradaDocumentos& e) { e.estadoCliente = "BA"; },
         {1000, 70, 0, 0, 0}, {1000, 70, 0, 0, 0}, {1000, 120, 0, 0, 0}, {1000, 120, 0, 0, 0}},
        // A reduction at 18 %: the quote reduces 4, 7, 12 and 17 only and
        // otherwise computes no ICMS; the garment order no ICMS at 18.
        {"reducao a 18",
         [](EntradaDocumentos& e) {
             e.tributoProduto = "020";
             e.aliquotaIcms = 18;
             e.reducao = 10;
         },
         {900, 162, 0, 0, 0}, {900, 162, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        // The header's freight, insurance and expenses: the quote keeps no shares.
        {"acessorios",
         [](EntradaDocumentos& e) {
             e.frete = 20;
             e.seguro = 10;
             e.despesa = 5;
         },
         {1035, 124.20, 0, 0, 0}, {1035, 124.20, 0, 0, 0}, {1000, 120, 0, 0, 0}, {1035, 124.20, 0, 0, 0}},
        // SUFRAMA: the order and invoice keep the value and state the relief;
        // the quote and garment order move the value to the relief.
        {"suframa", [](EntradaDocumentos& e) { e.suframa = true; },
         {1000, 120, 120, 0, 0}, {1000, 120, 120, 0, 0}, {1000, 0, 120, 0, 0}, {1000, 0, 120, 0, 0}},
        // ST of a final consumer with IPI: the quote's ST base adds the IPI to
        // an ICMS base that already holds it.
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
         {1100, 132, 0, 1540, 145.20}, {1100, 132, 0, 1540, 145.20}, {1100, 132, 0, 1680, 170.40},
         {1100, 132, 0, 0, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EntradaDocumentos e;
        e.aliquotaIcms = 12;
        c.preparar(e);
        const std::pair<const char*, std::pair<Figuras, Valores>> documentos[] = {
            {"pedido", {pedido(e), c.pedido}},
            {"nota", {nota(e), c.nota}},
            {"orcamento", {orcamento(e), c.orcamento}},
            {"faccao", {faccao(e), c.faccao}},
        };
        for (const auto& [documento, par] : documentos) {
            const auto& [f, v] = par;
            SCOPED_TRACE(documento);
            EXPECT_NEAR(f.baseIcms, v.baseIcms, 1e-9);
            EXPECT_NEAR(f.valorIcms, v.valorIcms, 1e-9);
            EXPECT_NEAR(f.descontoIcms, v.descontoIcms, 1e-9);
            EXPECT_NEAR(f.baseSt, v.baseSt, 1e-9);
            EXPECT_NEAR(f.valorSt, v.valorSt, 1e-9);
        }
    }
}

// 10 and 70 with the product's base reduction for the rate: the order
// switches 70 to 10 when the item has no ST reduction, the invoice keeps 70
// (and switches 10 to 70) by the product's reduction. The figures agree.
TEST(ImpostosDocumentos, SituacaoComReducaoDifere)
{
    EntradaDocumentos e;
    e.aliquotaIcms = 12;
    e.reducao = 33.33;
    for (const auto& [produto, doPedido, daNota] :
         {std::tuple{"070", "010", "070"}, std::tuple{"010", "010", "070"}, std::tuple{"020", "020", "020"}}) {
        e.tributoProduto = QString::fromLatin1(produto);
        EXPECT_EQ(pedido(e).tributo, QLatin1String(doPedido)) << produto;
        EXPECT_EQ(nota(e).tributo, QLatin1String(daNota)) << produto;
        EXPECT_EQ(pedido(e).baseIcms, nota(e).baseIcms) << produto;
    }
}

} // namespace
