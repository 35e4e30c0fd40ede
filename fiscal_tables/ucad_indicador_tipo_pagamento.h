#pragma once
// Payment-type indicators (the payment indicator of the SPED Fiscal file),
// shared by all companies; 0 is a code.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_indicador_tipo_pagamento : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_indicador_tipo_pagamento(QWidget* parent = nullptr);
};
