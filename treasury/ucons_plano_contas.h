#pragma once
// The chart-of-accounts lookup. Account codes are text ("01.01.01.01.001"):
// the code order positions on the typed text, and the chosen account comes
// back in TextoPesquisa (empty when the lookup was left without a choice).
#include "frames/utela_cons_base.h"

class Tfrmcons_plano_contas : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_plano_contas(QWidget* parent = nullptr);
    explicit Tfrmcons_plano_contas(const db::Database& banco, QWidget* parent = nullptr);
};
