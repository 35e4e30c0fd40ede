#pragma once
// Product groups, numbered per company.
#include "products/classificacao.h"

class Tfrmcad_grupo_produto : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_grupo_produto(QWidget* parent = nullptr);
};
