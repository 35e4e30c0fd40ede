#pragma once
// Freight-type indicators of the SPED file, shared by all companies; 0 is a
// code. Each freight modality names one.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_indicador_tipo_frete : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_indicador_tipo_frete(QWidget* parent = nullptr);
};
