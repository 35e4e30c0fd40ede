#pragma once
// Subfamilies of materials, numbered within their family. Their only lookup
// lists every subfamily with its family: a choice of another family loads
// that family and subfamily.
#include "products/classificacao.h"

class Tfrmcad_subfamilia_materia_prima : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_subfamilia_materia_prima(QWidget* parent = nullptr);
};
