#pragma once
// Parts of report layouts that many listings share: the filter line band
// and a row of columns with their titles.
#include "platform/report/report.h"

#include <initializer_list>

// A column of a listing: its title, field, position and width in pixels;
// values are right-aligned and shown ",0.00" unless a mask or an alignment
// of the column's own is given.
struct ColunaRelatorio {
    const char* titulo;
    const char* campo;
    double x, largura;
    bool valor;
    const char* mascara = nullptr;
    Qt::Alignment alinhamento = {};
};
// The titles in the column header band (bold, a rule below) and the fields
// in the detail band, each `linha` high.
void MontarColunasRelatorio(report::Layout& l, std::initializer_list<ColunaRelatorio> colunas, double linha);
// The title band: "Opções de Filtro ==>" and, beside it, the three filter
// description columns (FiltroRelatorio1 to 3, one line per filter, lines
// ended by "\n"), room for `linhas` filters.
void MontarFaixaFiltrosRelatorio(report::Layout& l, double linha, int linhas);
