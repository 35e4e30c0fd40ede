#pragma once
// The lookup of the supplier representatives of the company by name or
// trade name, inactive ones on request; the chosen representative comes
// back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_representante_compra : public Tfrmtela_cons_nome_fantasia {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_representante_compra(QWidget* parent = nullptr);
};
