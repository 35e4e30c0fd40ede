#pragma once
// The drivers of the company by name or code, with the city of each one's
// postal code and the name of his carrier.
#include "frames/utela_cons_base.h"

class Tfrmcons_motorista : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_motorista(QWidget* parent = nullptr);
};
