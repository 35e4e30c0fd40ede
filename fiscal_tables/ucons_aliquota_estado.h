#pragma once
// The state lookup of the whole system, over the current company's rates;
// answers the state in TextoPesquisa.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_aliquota_estado : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_aliquota_estado(QWidget* parent = nullptr);
};
