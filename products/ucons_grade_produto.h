#pragma once
// Lookup of the size grids; answers the code in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_grade_produto : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_grade_produto(QWidget* parent = nullptr);
};
