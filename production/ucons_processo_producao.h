#pragma once
// Lookup of the company's production processes, by description; the chosen
// process comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_processo_producao : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_processo_producao(QWidget* parent = nullptr);
};
