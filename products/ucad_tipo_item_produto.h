#pragma once
// SPED item types, one table for every company; 0 is one of the codes.
#include "products/classificacao.h"

class Tfrmcad_tipo_item_produto : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_tipo_item_produto(QWidget* parent = nullptr);
};
