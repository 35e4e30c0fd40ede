#pragma once
// The city lookup: the shared city table by name; the chosen city comes back
// in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_cidade : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_cidade(QWidget* parent = nullptr);
    explicit Tfrmcons_cidade(const db::Database& banco, QWidget* parent = nullptr);
};
