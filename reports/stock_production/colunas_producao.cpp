#include "reports/stock_production/colunas_producao.h"

#include "frames/relatorio_filtros.h"

void MontarColunasProducao(report::Layout& l, bool texto, double linha, const QList<ColunaProducao>& colunas)
{
    using report::px;
    const bool t = texto;
    l.columnHeader.height = t ? 2 : linha + px(3);
    l.detail.height = linha;
    for (const ColunaProducao& c : colunas) {
        const QRectF r = t ? QRectF(c.xt, 0, c.lt, 1) : QRectF(px(c.x), 0, px(c.largura), linha);
        auto& e = l.columnHeader.addLabel(r, c.titulo, c.alinhamento);
        if (!t)
            e.setBold();
        l.detail.addField(r, c.campo, c.mascara, c.alinhamento);
    }
}

void MontarRegraColunasProducao(report::Layout& l, bool texto, double linha)
{
    if (texto)
        MontarRegraRelatorio(l, l.columnHeader, 1, true);
    else
        l.columnHeader.addLine(linha + report::px(1));
}
