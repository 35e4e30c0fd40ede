#pragma once
// Lookup of the fiscal benefit codes; what is typed searches the order in force.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_beneficio_fiscal : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_beneficio_fiscal(QWidget* parent = nullptr);
};
