#pragma once
// Material structures: each company's four-level classification tree of
// materials; only "Analítico" nodes may be given to an item.
#include "products/ucad_estrutura_produto.h"

class Tfrmcad_estrutura_materia_prima : public TfrmCadastroEstrutura {
    Q_OBJECT
public:
    explicit Tfrmcad_estrutura_materia_prima(QWidget* parent = nullptr);
};
