#pragma once
// Families of materials, numbered per company.
#include "products/classificacao.h"

class Tfrmcad_familia_materia_prima : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_familia_materia_prima(QWidget* parent = nullptr);
};
