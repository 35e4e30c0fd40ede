#pragma once
// The drivers of every carrier of the company (only one carrier's while
// TransportadoraPesquisa is above 0), for the conductors of a cargo manifest.
// A choice answers the carrier in CodigoSelecionado and the driver's number
// in TextoPesquisa; leaving answers neither.
#include "parties/consulta_transportadoras.h"

class Tfrmcons_condutor_transportadora : public TfrmConsultaTransportadoras {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_condutor_transportadora(QWidget* parent = nullptr);

    QCheckBox* cbcondutor = nullptr;
    QCheckBox* cbnome_transportadora = nullptr;
};
