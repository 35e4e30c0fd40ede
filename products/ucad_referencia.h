#pragma once
// References: the model a product belongs to, keyed by the text typed, with
// its profit margin, cost kind and the last lot and number production gave it.
#include "products/classificacao.h"

class Tfrmcad_referencia : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_referencia(QWidget* parent = nullptr);

    ui::DataLineEdit* edtultimo_lote = nullptr;
    ui::DataLineEdit* edtultimo_numero = nullptr;
    ui::DataLineEdit* edtmargem_lucro = nullptr;
    ui::DataComboBox* cbtipo_custo = nullptr;
};
