#pragma once
// Positions of the company, and their lookup.
#include "frames/cadastro_base.h"
#include "frames/utela_cons_base.h"

class Tfrmcad_cargo : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit Tfrmcad_cargo(QWidget* parent = nullptr);
};

class Tfrmcons_cargo : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_cargo(QWidget* parent = nullptr);
};
