#pragma once
// The revenue postings issued in a period, by account (and cost centre).
#include "reports/management/mapa_centro_custo.h"

class Tfrmrel_mapa_receitas_centro_custo : public TRelatorioMapaCentroCusto {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_receitas_centro_custo(QWidget* pai = nullptr);
};
