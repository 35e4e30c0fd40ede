#pragma once
// Lookup of the tax regimes; answers the code in CodigoSelecionado.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_regime_tributario : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_regime_tributario(QWidget* parent = nullptr);
};
