#pragma once
// The hours recorded by cost centre and month; the chosen number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_horas_trabalhadas_centro_custo : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_horas_trabalhadas_centro_custo(QWidget* parent = nullptr);
};
