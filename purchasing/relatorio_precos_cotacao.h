#pragma once
// The printed comparison of a quotation's prices, "Preços da Cotação Nº":
// one line per material with its last purchase and, per supplier, the
// price, the ICMS rate and the net price, the lowest net price of each
// material marked. The suppliers go in chained parts: the first part holds
// four beside the material's columns, every further part nine more.
#include "purchasing/cotacao.h"

#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <memory>
#include <utility>
#include <vector>

namespace cotacao {

// The parts of the comparison for n suppliers: (first supplier index, count).
std::vector<std::pair<int, int>> PartesComparacao(int fornecedores);

class RelatorioPrecosCotacao {
public:
    RelatorioPrecosCotacao(int numero, const QDate& data, const PrecosCotacao& precos);
    report::Report& relatorio() { return relatorio_; }

private:
    report::MemoryDataSource dados_;
    report::Report relatorio_;
};

} // namespace cotacao
