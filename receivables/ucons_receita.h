#pragma once
// The revenues of the company by number, description or issue date; the
// chosen number comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_receita : public TfrmTela_Cons_Mov_Data {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_receita(QWidget* parent = nullptr);
};
