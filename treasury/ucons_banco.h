#pragma once
// The bank lookup: the banks shared by all companies, by name or by code;
// the chosen bank comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_banco : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_banco(QWidget* parent = nullptr);
    explicit Tfrmcons_banco(const db::Database& banco, QWidget* parent = nullptr);

protected:
    void screenShown() override;
};

// The code order of a lookup over a table shared by all companies starts at
// the code the caller handed in CodigoSelecionado (the nearest at or after it).
void PosicionarNoCodigoSelecionado();
