#pragma once
// The depreciation recorded by cost centre, account and month; the chosen number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_depreciacao_centro_custo : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_depreciacao_centro_custo(QWidget* parent = nullptr);
};
