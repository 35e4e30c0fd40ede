#pragma once
// SPED item genres, one table for every company; 0 is one of the codes and
// the description is a text of several lines.
#include "products/classificacao.h"

class Tfrmcad_genero_item_produto : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_genero_item_produto(QWidget* parent = nullptr);

    ui::DataMemo* medescricao = nullptr;
};
