#pragma once
// Tax regimes, shared by all companies; code 1 is the Simples Nacional.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_regime_tributario : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_regime_tributario(QWidget* parent = nullptr);
};
