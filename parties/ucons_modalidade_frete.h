#pragma once
// Lookups of the freight modalities and of the freight-type indicators: 0 is
// a code of both, so CodigoSelecionado is -1 when nothing was chosen.
// Inactive rows are hidden until F5, then drawn in red.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_modalidade_frete : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_modalidade_frete(QWidget* parent = nullptr);
};

class Tfrmcons_indicador_tipo_frete : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_indicador_tipo_frete(QWidget* parent = nullptr);
};
