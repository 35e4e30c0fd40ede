#pragma once
// The column grid of the production listings: each column's title over its
// detail field, placed in points on paper and in characters on the text
// printer.
#include "frames/relatorio_base.h"

#include <QList>
#include <QString>

struct ColunaProducao {
    QString titulo;
    QString campo;
    double x, largura; // points
    double xt, lt;     // characters
    Qt::Alignment alinhamento;
    QString mascara = {};
};

// The titles (bold on paper) in the column header, the fields in the detail
// band, both bands sized for one line (the header two on the text printer,
// a line and a gap on paper).
void MontarColunasProducao(report::Layout& l, bool texto, double linha, const QList<ColunaProducao>& colunas);
// The rule under the column titles.
void MontarRegraColunasProducao(report::Layout& l, bool texto, double linha);
