#pragma once
// Lookup of the ICMS relief reasons; with FiltroMotivoPorTributo only the
// reasons allowed for that ICMS situation, each once.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_motivo_desoneracao_icms : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_motivo_desoneracao_icms(QWidget* parent = nullptr);
};
