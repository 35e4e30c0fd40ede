#pragma once
// Lookup of the NF-e payment forms. Code 0 is valid: CodigoSelecionado is -1
// when nothing was chosen.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_indicador_forma_pagamento : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_indicador_forma_pagamento(QWidget* parent = nullptr);
};
