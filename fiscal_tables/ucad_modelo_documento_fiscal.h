#pragma once
// Fiscal document models by their two-character code ("01", "1B", "55"),
// shared by all companies.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_modelo_documento_fiscal : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_modelo_documento_fiscal(QWidget* parent = nullptr);
};
