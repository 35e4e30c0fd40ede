#pragma once
// Groups of materials, numbered per company.
#include "products/classificacao.h"

class Tfrmcad_grupo_materia_prima : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_grupo_materia_prima(QWidget* parent = nullptr);
};
