#pragma once
// The bank lookup: the banks shared by all companies, by name; the chosen
// bank comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_banco : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_banco(QWidget* parent = nullptr);
};
