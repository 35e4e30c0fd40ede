#pragma once
// Payment forms of the NF-e, shared by all companies; each points to one
// payment type. 0 is a code in both tables.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_indicador_forma_pagamento : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_indicador_forma_pagamento(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtindicador_tipo_pagamento = nullptr;
};
