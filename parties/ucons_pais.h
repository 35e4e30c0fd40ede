#pragma once
// The country lookup: the shared country table by name; the chosen country
// comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_pais : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_pais(QWidget* parent = nullptr);
};
