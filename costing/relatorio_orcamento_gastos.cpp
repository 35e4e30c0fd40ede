#include "costing/relatorio_orcamento_gastos.h"

#include "frames/relatorio_base.h"
#include "services/funcoes_texto.h"
#include "platform/os/numbers.h"

using namespace orcamento;

namespace {

constexpr double larguraDescricao = 150;

QString valor(double v)
{
    return os::formatNumber(v, 2);
}

} // namespace

QString TituloRelatorioOrcamento(TipoGasto tipo, int ano)
{
    switch (tipo) {
    case TipoGasto::Fixos:
        return QStringLiteral("Mapa do Orçamento dos Custos Fixos Mensais do Ano de %1").arg(ano);
    case TipoGasto::Variaveis:
        return QStringLiteral("Mapa do Orçamento dos Custos Variáveis Mensais do Ano de %1").arg(ano);
    case TipoGasto::Todos:
        break;
    }
    return QStringLiteral("Mapa do Orçamento dos Gastos Fixos Mensais do Ano de %1").arg(ano);
}

void MontarRelatorioOrcamento(RelatorioCustos& r, const DadosRelatorioOrcamento& d, int parte)
{
    const int primeiro = parte == 1 ? 1 : 8;
    const int ultimo = parte == 1 ? 7 : 12;
    const bool comTotal = parte == 2;
    const int pares = ultimo - primeiro + 1 + (comTotal ? 1 : 0);

    QStringList campos{QStringLiteral("DESCRICAO")};
    for (int m = primeiro; m <= ultimo; ++m)
        campos << ColunaPrevisto(m) << ColunaMes(m) + QStringLiteral("_REALIZADO");
    if (comTotal)
        campos << QStringLiteral("TOTAL_PREVISTO") << QStringLiteral("TOTAL_REALIZADO");
    r.dados.setFieldNames(campos);
    r.dados.clear();
    Meses somaPrevisto{}, somaRealizado{};
    for (const LinhaOrcamento& l : d.linhas) {
        QVariantList v{l.descricao};
        for (int m = primeiro; m <= ultimo; ++m)
            v << l.previsto[m - 1] << l.realizado[m - 1];
        if (comTotal)
            v << l.totalPrevisto() << l.totalRealizado();
        r.dados.addRow(v);
        for (int i = 0; i < 12; ++i) {
            somaPrevisto[i] += l.previsto[i];
            somaRealizado[i] += l.realizado[i];
        }
    }
    for (int i = 0; i < 12; ++i) {
        somaPrevisto[i] = os::roundMoney(somaPrevisto[i]);
        somaRealizado[i] = os::roundMoney(somaRealizado[i]);
    }

    auto& l = r.relatorio.layout();
    l.page.orientation = QPageLayout::Landscape;
    TituloRelatorio = TituloRelatorioOrcamento(d.tipo, d.ano);
    MontarCabecalhoPadrao(l);
    const double largura = (l.width() - larguraDescricao) / (pares * 2);
    const auto x = [&](int par, int lado) { return larguraDescricao + (par * 2 + lado) * largura; };

    report::Band& h = l.columnHeader;
    h.addLabel({0, 12, larguraDescricao, 11}, QStringLiteral("Descrição do Gasto Fixo Mensal"));
    for (int p = 0; p < pares; ++p) {
        const int m = primeiro + p;
        const QString nome = m <= ultimo ? ObterNomeMesExtenso(m) : QStringLiteral("Total");
        h.addLabel({x(p, 0), 0, largura * 2, 11}, nome, Qt::AlignHCenter);
        h.addLabel({x(p, 0), 12, largura, 11}, QStringLiteral("Previsto"), Qt::AlignRight);
        h.addLabel({x(p, 1), 12, largura, 11}, QStringLiteral("Realizado"), Qt::AlignRight);
    }
    h.height = 25;
    if (d.faturamento) {
        h.addLabel({0, 25, larguraDescricao, 11}, QStringLiteral("Faturamento Mensal"));
        for (int p = 0; p < pares; ++p) {
            const int m = primeiro + p;
            const double previsto = m <= ultimo ? d.faturamentoPrevisto[m - 1] : SomaMeses(d.faturamentoPrevisto);
            const double real = m <= ultimo ? d.faturamentoRealizado[m - 1] : SomaMeses(d.faturamentoRealizado);
            h.addLabel({x(p, 0), 25, largura, 11}, valor(previsto), Qt::AlignRight);
            h.addLabel({x(p, 1), 25, largura, 11}, valor(real), Qt::AlignRight);
        }
        h.height = 38;
    }

    l.detail.height = 11;
    l.detail.addField({0, 0, larguraDescricao, 10}, QStringLiteral("DESCRICAO"));
    for (int p = 0; p < pares; ++p) {
        l.detail.addField({x(p, 0), 0, largura, 10}, campos[1 + p * 2], QStringLiteral(",0.00"), Qt::AlignRight);
        l.detail.addField({x(p, 1), 0, largura, 10}, campos[2 + p * 2], QStringLiteral(",0.00"), Qt::AlignRight);
    }

    report::Band& s = l.summary;
    s.addLabel({0, 2, larguraDescricao, 11}, QStringLiteral("T.O.T.A.L ==>"));
    s.addLabel({0, 14, larguraDescricao, 11}, QStringLiteral("S.A.L.D.O ==>"));
    for (int p = 0; p < pares; ++p) {
        const int m = primeiro + p;
        const double previsto = m <= ultimo ? somaPrevisto[m - 1] : SomaMeses(somaPrevisto);
        const double real = m <= ultimo ? somaRealizado[m - 1] : SomaMeses(somaRealizado);
        s.addLabel({x(p, 0), 2, largura, 11}, valor(previsto), Qt::AlignRight);
        s.addLabel({x(p, 1), 2, largura, 11}, valor(real), Qt::AlignRight);
        s.addLabel({x(p, 1), 14, largura, 11}, valor(os::roundMoney(real - previsto)), Qt::AlignRight);
    }
    s.height = 26;
    MontarRodapePadrao(l);
    r.relatorio.setDataSource(&r.dados);
}

void ImprimirOrcamentoGastos(const DadosRelatorioOrcamento& dados, QWidget* pai)
{
    RelatorioCustos parte1, parte2;
    MontarRelatorioOrcamento(parte1, dados, 1);
    MontarRelatorioOrcamento(parte2, dados, 2);
    const int destino = PerguntarDestinoRelatorio(false, false, pai);
    if (SaidaRelatorio(parte1.relatorio, destino, pai))
        SaidaRelatorio(parte2.relatorio, destino, pai);
}
