#pragma once
// The vehicles of every carrier of the company (only one carrier's while
// TransportadoraPesquisa is above 0; only traction units or trailers when
// the filter's kind says "Tração" or "Reboque"). A choice answers the
// carrier in CodigoSelecionado and the vehicle's number in TextoPesquisa;
// leaving answers neither.
#include "parties/consulta_transportadoras.h"

class Tfrmcons_veiculo_transportadora : public TfrmConsultaTransportadoras {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_veiculo_transportadora(QWidget* parent = nullptr);

    QCheckBox* cbplaca = nullptr;
    QCheckBox* cbnome_transportadora = nullptr;
};
