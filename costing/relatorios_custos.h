#pragma once
// The printed pages of costing, built from what the screens list or what is
// stored: the comparison of the sheets with today's costs and the two maps
// of a stored product cost sheet.
#include "costing/planilha_custo.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <vector>

// The report and the rows it reads live together.
struct RelatorioCustos {
    report::Report relatorio;
    report::MemoryDataSource dados;
};

// texto: the text printer's layout (character cells) instead of the graphic one.
void MontarRelatorioComparativo(RelatorioCustos& r, const std::vector<LinhaComparativo>& linhas, bool texto = false);
// "Mapa da Planilha de Custo do Produto": the summary page (header values,
// fixed-cost lines, variable-cost lines as detail) and the material page.
void MontarMapaPlanilha(RelatorioCustos& resumo, RelatorioCustos& materiais, const PlanilhaCustoProduto& planilha);
