#pragma once
// Consumption formulas: numbered, named arithmetic expressions with field
// names between "<" and ">", stored as typed (in capitals) and evaluated only
// where they are used. With the company's cost formulas on, each has a cost
// formula and a consumption formula.
#include "products/classificacao.h"

class QLabel;

class Tfrmcad_formulas_consumo_material : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_formulas_consumo_material(QWidget* parent = nullptr);

    ui::DataLineEdit* edtformula = nullptr;
    ui::DataLineEdit* edtformula_2 = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    QLabel* lbformula = nullptr;
    QLabel* lbformula_2 = nullptr;
};
