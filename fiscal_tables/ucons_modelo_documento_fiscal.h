#pragma once
// Lookup of the fiscal document models; answers the code in TextoPesquisa.
// What is typed searches the order in force.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_modelo_documento_fiscal : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_modelo_documento_fiscal(QWidget* parent = nullptr);
};
