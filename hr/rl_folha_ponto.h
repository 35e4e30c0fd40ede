#pragma once
// The printed time sheet: the company and the sheet's number, the employee
// and the period, one line per day with its times and the hours measured
// against the employee's schedule (normal, missing, extra, holiday extra,
// weekly rest), their totals and the two signature lines.
#include "hr/folha_ponto.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"

namespace db {
class Transaction;
}

class RelatorioFolhaPonto {
public:
    RelatorioFolhaPonto();
    // Reads the sheet with its days, its employee and his schedule as they
    // stand now; false when the company has no such sheet.
    bool carregar(db::Transaction& tr, int empresa, int numero);

    report::Report& relatorio() { return relatorio_; }
    const FolhaPontoImpressa& folha() const { return folha_; }

private:
    void montar();

    report::Report relatorio_;
    report::MemoryDataSource dados_;
    FolhaPontoImpressa folha_;
    QString instituicao_, numero_, funcionario_, periodo_;
};
