#pragma once
// Lookup of the material families; answers the code in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_familia_materia_prima : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_familia_materia_prima(QWidget* parent = nullptr);
};
