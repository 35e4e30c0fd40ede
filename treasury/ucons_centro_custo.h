#pragma once
// The cost-centre lookup of the company, by description; the chosen code comes
// back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_centro_custo : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_centro_custo(QWidget* parent = nullptr);
    explicit Tfrmcons_centro_custo(const db::Database& banco, QWidget* parent = nullptr);
};
