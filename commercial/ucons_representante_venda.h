#pragma once
// The lookup of the company's sales representatives by name or trade name,
// inactive ones hidden until asked for; the chosen representative comes back
// in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_representante_venda : public Tfrmtela_cons_nome_fantasia {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_representante_venda(QWidget* parent = nullptr);
};
