#pragma once
// The production drawings of the company, by description or code; the
// chosen drawing's code (text) comes back in TextoPesquisa.
#include "frames/utela_cons_base.h"

class Tfrmcons_desenho_producao : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_desenho_producao(QWidget* parent = nullptr);
};
