#pragma once
// Lookup of the company's equipment by code or description, with the
// customer's name; the chosen code comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_equipamento : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_equipamento(QWidget* parent = nullptr);
};
