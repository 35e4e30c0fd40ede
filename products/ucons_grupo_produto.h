#pragma once
// Lookup of the product groups; answers the code in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_grupo_produto : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_grupo_produto(QWidget* parent = nullptr);
};
