#pragma once
// Lookup of the colours; answers the code in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_cores : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_cores(QWidget* parent = nullptr);
};
