// The invoice item's taxes through the typed engine against the computation
// on the row's columns it replaces: a few thousand generated items across
// tax situations, origins, regimes, interstate and internal sales, final
// consumers, reductions, ST and SUFRAMA, equal to the cent in every column.
#include "invoice/impostos_nota.h"
#include "platform/os/numbers.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

using namespace impostos_nota;

struct GeradorItemNota {
    std::mt19937 rng;
    explicit GeradorItemNota(unsigned semente) : rng(semente) {}

    int inteiro(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); }
    bool sorte(int porCento = 50) { return inteiro(1, 100) <= porCento; }
    template <typename T, size_t N>
    T um(const T (&lista)[N])
    {
        return lista[inteiro(0, int(N) - 1)];
    }
    double centavos(int ate) { return inteiro(0, ate * 100) / 100.0; }

    QString cst()
    {
        static const char* const situacoes[] = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
        return QString::number(inteiro(0, 8)) + QLatin1String(um(situacoes));
    }

    void gerar(Dados& d, QVariantMap& item)
    {
        static const char* const estados[] = {"SP", "SC", "BA", "PR", "AM", "EX", "MG", "RS"};
        static const char* const empresas[] = {"SP", "SC", "MG"};
        static const char* const tiposIe[] = {"CONTRIBUINTE", "NÃO CONTRIBUINTE", "ISENTO"};
        static const char* const tiposSt[] = {"Normal", "Regime Especial", "Nenhuma", ""};
        static const char* const enquadramentos[] = {"Lucro Real", "Lucro Presumido", "Simples Federal", ""};
        static const char* const finalidades[] = {"Normal", "Normal", "Normal", "Complementar", "Devolução"};
        static const char* const cstsIpi[] = {"50", "00", "49", "99", "53", ""};
        static const char* const cstsPis[] = {"01", "06", "", "07"};
        static const double aliquotas[] = {4, 7, 12, 17, 18, 19, 12.5, 0, 17.5};
        static const double reducoes[] = {0, 0, 10, 33.33, 41.67};

        d = Dados{};
        d.empresa.estado = QString::fromUtf8(um(empresas));
        d.empresa.simplesNacional = sorte(25);
        d.empresa.freteNoTotal = sorte();
        d.empresa.indicadorPeriodoApuracaoIpi = sorte() ? QStringLiteral("Mensal") : QString();
        d.empresa.aliquotaIcmsSimplesNacional = sorte() ? 1.25 : 0;
        d.empresa.aliquotaIcmsSimplesForaEst = sorte() ? 2.56 : 0;
        d.empresa.aliquotaPis = 1.65;
        d.empresa.aliquotaCofins = 7.6;
        d.empresa.aliquotaPisImportacao = sorte() ? 2.1 : 0;
        d.empresa.aliquotaCofinsImportacao = sorte() ? 9.65 : 0;
        d.empresa.aliquotaReduzidaDifal = sorte(30) ? 12 : 0;

        const QString uf = QString::fromUtf8(um(estados));
        d.cabecalho.estadoCliente = sorte(90) ? uf : QString::fromUtf8(um(estados));
        d.cabecalho.consumidorFinal = sorte();
        d.cabecalho.tipoIe = QString::fromUtf8(um(tiposIe));
        d.cabecalho.finalidade = QString::fromUtf8(um(finalidades));
        d.cabecalho.notaImportacao = sorte(10);
        d.cabecalho.notaEntrada = sorte(10);
        d.cabecalho.consumoFinsAgricola = sorte(15);
        d.cabecalho.anoOperacao = sorte() ? 2024 : 2015 + inteiro(0, 4);

        NaturezaTributoItem& n = d.natureza.t;
        n.icms.cadastro = QStringLiteral("6102");
        n.icms.excecaoAliquota12Sc = sorte(20);
        n.icms.geraPartilhaIcms = sorte(70);
        n.icms.devolucao = sorte(10);
        n.icms.incideIcms = sorte(85);
        n.icms.incideSubstituicaoTributaria = sorte(40);
        n.incideIpi = sorte(60);
        n.creditoDebitoIcms = sorte(30);
        n.calculaDifaSt = sorte(25);
        n.tributo = sorte() ? QStringLiteral("000") : cst();
        n.tributoConsumidor = sorte() ? QString() : cst();
        n.tributoPis = QString::fromUtf8(um(cstsPis));
        n.tributoCofins = QString::fromUtf8(um(cstsPis));
        n.incideIcmsSuframa = sorte(20);
        n.descontoIcmsSuframa = sorte();
        n.incidePisCofinsSuframa = sorte(15);
        n.descontoPisCofinsSuframa = sorte();
        n.incideIpiSuframa = sorte(20);
        n.descontoIpiSuframa = sorte();
        n.tributoSuframa = sorte() ? QStringLiteral("040") : QString();
        n.tributoIpiSuframa = sorte() ? QStringLiteral("55") : QString();
        d.natureza.utilizaImpostoManual = sorte(10);
        d.natureza.tributoIpi = sorte(30) ? QString::fromUtf8(um(cstsIpi)) : QString();
        d.natureza.cenq = QStringLiteral("999");
        d.natureza.tributoSimplesNacional = QStringLiteral("101");
        d.natureza.tributoSimplesConsumidor = QStringLiteral("102");
        d.natureza.consumoAtivoImobilizado = sorte(20);
        d.natureza.diferimento = sorte(15);
        d.natureza.percentualDiferimento = sorte() ? 33.33 : 100;
        d.natureza.descontaIcmsDoPisCofins = sorte(30);

        ProdutoTributoItem& p = d.produto.t;
        p.tributo = cst();
        p.classificacaoFiscal = QStringLiteral("61091000");
        p.tributoIpi = QString::fromUtf8(um(cstsIpi));
        p.tributoPis = QString::fromUtf8(um(cstsPis));
        p.tributoCofins = QString::fromUtf8(um(cstsPis));
        p.importadoSemSimilarNacional = sorte(15);
        p.reducaoAliquota04 = um(reducoes);
        p.reducaoAliquota07 = um(reducoes);
        p.reducaoAliquota12 = um(reducoes);
        p.reducaoAliquota17 = um(reducoes);
        p.reducaoAliquota18 = um(reducoes);
        p.reducaoAliquota19 = um(reducoes);
        p.ipi = sorte() ? 10 : 0;
        p.aliquotaIpiClassificacao = sorte(30) ? 5 : 0;
        d.produto.descricao = QStringLiteral("PRODUTO");
        d.produto.cenq = QStringLiteral("301");
        d.produto.motivoDesoneracaoIcms = sorte(30) ? QStringLiteral("7") : QString();
        d.produto.aliquotaReduzidaDifal = sorte(30) ? 7 : 0;

        d.cliente.estado = uf;
        d.cliente.tipoIe = d.cabecalho.tipoIe;
        d.cliente.enquadramentoTributario = QString::fromUtf8(um(enquadramentos));
        d.cliente.tipoSubstituicaoTributaria = QString::fromUtf8(um(tiposSt));
        d.cliente.motivoDesoneracaoIcms = sorte(25) ? QStringLiteral("7") : QString();

        d.estado = EstadoTributoItem{sorte(90) ? 18.0 : 0.0, 12, 4, QStringLiteral("090")};
        d.estadoDifal = icms::AliquotaEstado{18, 12, 18, 12, 0, sorte(30) ? 8.8 : 0, sorte(40) ? 2.0 : 0};
        d.classificacao = Classificacao{sorte(20), sorte(30) ? 61.11 : 0, 0.65, 3, 13.45, 20.1, 18, sorte() ? 2 : 0};
        d.incidePis = sorte(60);
        d.incideCofins = sorte(60);
        d.aliquotaCheia = 18;

        const double total = centavos(5000) + 0.01;
        item = QVariantMap{{"TOTAL", total}, {"ALIQUOTA_ICMS", um(aliquotas)}};
        if (sorte())
            item["VALOR_FRETE_RATEADO"] = centavos(80);
        if (sorte())
            item["VALOR_SEGURO_RATEADO"] = centavos(30);
        if (sorte())
            item["VALOR_DESPESA_RATEADO"] = centavos(20);
        if (sorte())
            item["VALOR_DESCONTO_RATEADO"] = centavos(50);
        if (sorte(20)) {
            item["ALIQUOTA_IMPORTACAO"] = 14;
            item["BASE_CALCULO_IMPORTACAO"] = total;
            item["VALOR_IMPOSTO_IMPORTACAO"] = os::roundHalfAway(total * 0.14, 3);
        }
        if (sorte(60)) {
            item["PERCENTUAL_ICMS_SUBSTITUICAO"] = sorte() ? 18.0 : 17.0;
            item["MVA_SUBSTITUICAO_TRIBUTARIA"] = sorte() ? 40.0 : 71.5;
            item["PERCENTUAL_REDUCAO_SUBSTITUICAO"] = sorte(30) ? 30.0 : 0.0;
            item["PERCENT_CARGA_TRIB_MEDIA_ST"] = sorte(20) ? 8.0 : 0.0;
        }
        if (sorte(20))
            item["ALIQUOTA_IPI"] = 15; // typed on the item: kept when the nature has no IPI
        if (sorte(20))
            item["BASE_ICMS"] = 300; // typed: kept on a complementary invoice
    }
};

TEST(MotorImpostosNota, MotorTipadoIgualAoCalculoPorColunas)
{
    GeradorItemNota g(20261213);
    // How many items reached each path, so the generator cannot go blind.
    std::map<std::string, int> caminhos;
    for (int i = 0; i < 4000; ++i) {
        Dados d;
        QVariantMap porColunas;
        g.gerar(d, porColunas);
        QVariantMap tipado = porColunas;

        CalcularImpostosItemNota(porColunas, d);
        const ItemNotaTributo lido = ItemNotaDaLinha(tipado);
        ItemNotaTributo calculado = lido;
        CalcularImpostosItemNota(calculado, d);
        GravarItemNotaNaLinha(lido, calculado, tipado);

        for (const ColunaItemNota& c : ColunasItemNota()) {
            const QString coluna = QLatin1String(c.coluna);
            if (c.numero)
                ASSERT_EQ(porColunas.value(coluna).toDouble(), tipado.value(coluna).toDouble())
                    << "item " << i << " " << c.coluna;
            else
                ASSERT_EQ(porColunas.value(coluna).toString(), tipado.value(coluna).toString())
                    << "item " << i << " " << c.coluna;
        }
        // Nothing outside the mapped columns is touched.
        for (auto it = porColunas.begin(); it != porColunas.end(); ++it)
            ASSERT_TRUE(tipado.contains(it.key()) || it.value().toDouble() == 0) << it.key().toStdString();
        const auto conta = [&](const char* caminho, bool passou) { caminhos[caminho] += passou ? 1 : 0; };
        conta("ipi", calculado.valorIpi > 0);
        conta("icms reduzido", calculado.baseCalculoReducaoIcms > 0);
        conta("credito simples", calculado.valorDebitoIcms > 0);
        conta("diferimento", calculado.valorIcmsDiferimento > 0);
        conta("desoneracao", calculado.valorDesoneracao != 0);
        conta("suframa icms", calculado.descontoIcms > 0);
        conta("suframa ipi", calculado.descontoIpi > 0);
        conta("suframa pis cofins", calculado.descontoPisCofins > 0);
        conta("partilha", calculado.valorIcmsInterDestino > 0);
        conta("fcp", calculado.valorFcpDestino > 0);
        conta("st", calculado.valorSubstituicaoTributaria > 0);
        conta("st regime especial", calculado.valorSubstituicaoObservacao > 0);
        conta("pis", calculado.valorPis > 0);
        conta("interestadual", calculado.aliquotaInterestadual > 0);
    }
    for (const auto& [caminho, itens] : caminhos)
        EXPECT_GE(itens, 20) << caminho;
}

} // namespace
