#include "reports/stock_production/relatorio_centro_custo.h"

#include "frames/relatorio_filtros.h"

TRelatorioCentroCusto::TRelatorioCentroCusto(const QString& nomeFormulario, const QString& titulo, QWidget* pai)
    : TRelatorioBase(nomeFormulario, titulo, pai)
{
    CadastroCodigo cadastro = cadastros::centroCusto();
    cadastro.indiceAlternativo = cadastro.indiceNome;
    centro = adicionarFaixaCodigos(
        QStringLiteral("centro_custo"), QStringLiteral("descricao_centro_custo"), cadastro,
        {QStringLiteral("Centro Inicial"), QStringLiteral("Centro Final")},
        {QStringLiteral("Descrição do Centro de Custo Inicial"), QStringLiteral("Descrição do Centro de Custo Final")});
    definirAposSaida(AposSaida::FecharTela);
}

void TRelatorioCentroCusto::parametrosFaixa(SqlRelatorio& sql) const
{
    sql.parametro(QStringLiteral("CENTRO_CUSTO_INICIAL"), centro.inicial->valor());
    sql.parametro(QStringLiteral("CENTRO_CUSTO_FINAL"), centro.final->valor());
}

report::Group& TRelatorioCentroCusto::grupoCentro(report::Layout& l, bool texto, const QString& campoCodigo)
{
    using report::px;
    auto& g = l.addGroup(QStringLiteral("centro_custo"), QStringList{campoCodigo});
    g.header.height = texto ? 1 : px(16);
    auto& e = g.header.addComputed(texto ? QRectF(0, 0, 80, 1) : QRectF(0, px(2), px(500), px(14)),
                                   [campoCodigo](const report::Context& c) {
                                       return c.text(campoCodigo) + QStringLiteral(" - ") +
                                              c.text(QStringLiteral("C_DESCRICAO"));
                                   });
    if (!texto)
        e.setBold();
    return g;
}

void TRelatorioCentroCusto::montarLayouts(const std::function<void(LayoutRelatorio&)>& montar)
{
    for (const bool texto : {false, true}) {
        LayoutRelatorio& lr = adicionarLayout(texto ? QStringLiteral("qr_dos") : QStringLiteral("qr_windows"), texto);
        report::Layout& l = lr.relatorio.layout();
        if (!texto)
            l.font = report::defaultFont(8);
        MontarCabecalhoPadrao(l);
        montar(lr);
        MontarRodapePadrao(l);
    }
    concluirMontagem();
}
