#pragma once
// NCM lookup (sliding window); lists only the classifications of kind "0".
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_classificacao_fiscal : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_classificacao_fiscal(QWidget* parent = nullptr);
};
