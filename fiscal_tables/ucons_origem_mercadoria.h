#pragma once
// Lookup of the goods origins; answers the code in CodigoSelecionado (0: none).
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_origem_mercadoria : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_origem_mercadoria(QWidget* parent = nullptr);
};
