#pragma once
// The time sheets of the company by number or by employee name; the chosen
// number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_folha_ponto : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_folha_ponto(QWidget* parent = nullptr);
};
