#pragma once
// Subgroups of materials, numbered within their group.
#include "products/classificacao.h"

class Tfrmcad_subgrupo_materia_prima : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_subgrupo_materia_prima(QWidget* parent = nullptr);
};
