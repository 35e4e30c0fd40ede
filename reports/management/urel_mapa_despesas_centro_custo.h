#pragma once
// The expense postings issued in a period, by account (and cost centre),
// and their detailed rows written to a CSV file for a spreadsheet.
#include "frames/arquivo_csv.h"
#include "reports/management/mapa_centro_custo.h"

class QPushButton;

class Tfrmrel_mapa_despesas_centro_custo : public TRelatorioMapaCentroCusto {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_despesas_centro_custo(QWidget* pai = nullptr);

    QPushButton* btngerar_arquivo_csv = nullptr;

    // "Gerar arquivo CSV": the detailed rows of the filters, whatever
    // "Resumido" said, to the file the user chooses.
    void GerarArquivoCsv();
    // The lines of the file for the rows query1 holds: the header, then one
    // line per posting.
    QList<QVariantList> LinhasCsv();
};

