#pragma once
// Colours, numbered per company; the colours of a product come from here.
#include "products/classificacao.h"

class Tfrmcad_cores : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_cores(QWidget* parent = nullptr);
};
