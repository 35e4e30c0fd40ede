#pragma once
// Lookup of the company's production sectors, by description; the chosen
// sector's code comes back in TextoPesquisa.
#include "frames/utela_cons_base.h"

class Tfrmcons_setor_producao : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_setor_producao(QWidget* parent = nullptr);
};
