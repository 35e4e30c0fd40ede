#pragma once
// Freight modalities of the NF-e (who contracts and pays the transport),
// shared by all companies; 0 is a code. Each carries the SPED freight-type
// indicator, read as it is typed.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_modalidade_frete : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_modalidade_frete(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtindicador_tipo_frete = nullptr;
};
