#pragma once
// The lookup of the company's collection instructions, by description; the
// chosen instruction comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_instrucao_cobranca : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_instrucao_cobranca(QWidget* parent = nullptr);
};
