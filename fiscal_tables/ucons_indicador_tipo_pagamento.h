#pragma once
// Lookup of the payment-type indicators. Code 0 is valid: CodigoSelecionado
// is -1 when nothing was chosen.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_indicador_tipo_pagamento : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_indicador_tipo_pagamento(QWidget* parent = nullptr);
};
