#pragma once
// The monthly fixed-expense lookup of the company, by description; the chosen
// code comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_gasto_fixo_mensal : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_gasto_fixo_mensal(QWidget* parent = nullptr);
    explicit Tfrmcons_gasto_fixo_mensal(const db::Database& banco, QWidget* parent = nullptr);
};
