#pragma once
// Units of measure of the company, keyed by their abbreviation ("Sigla").
#include "products/classificacao.h"

class Tfrmcad_unidade_medida : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_unidade_medida(QWidget* parent = nullptr);

    ui::DataLineEdit* edtfator_conversao = nullptr;
    ui::DataCheckBox* cbpermite_quantidade_fracionado = nullptr;
};
