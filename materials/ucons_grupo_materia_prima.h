#pragma once
// Lookup of the material groups; answers the code in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_grupo_materia_prima : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_grupo_materia_prima(QWidget* parent = nullptr);
};
