#pragma once
// The occurrence kinds of the company, by description or by code; the chosen
// code comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_ocorrencia_titulo : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_ocorrencia_titulo(QWidget* parent = nullptr);
};
