#pragma once
// Lookup of the subgroups of one group (GrupoSelecionado); answers the
// subgroup in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_subgrupo_produto : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_subgrupo_produto(QWidget* parent = nullptr);
};
