#pragma once
// Lookup of the subgroups of one material group (GrupoSelecionado); answers
// the subgroup in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_subgrupo_materia_prima : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_subgrupo_materia_prima(QWidget* parent = nullptr);
};
