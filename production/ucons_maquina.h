#pragma once
// Lookup of the company's production machines, by description; the chosen
// machine comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_maquina : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_maquina(QWidget* parent = nullptr);
};
