#pragma once
// The module lookup: modules are shared by all companies.
#include "frames/utela_cons_base.h"

class Tfrmcons_modulo_sistema : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_modulo_sistema(QWidget* parent = nullptr);
};
