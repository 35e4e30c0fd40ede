#pragma once
// The postal-code lookup, by city or by postal code. It answers the chosen
// postal code in TextoPesquisa, and nothing when left without a choice.
#include "frames/utela_cons_base.h"

class Tfrmcons_cep : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_cep(QWidget* parent = nullptr);

protected:
    void screenShown() override;
};
