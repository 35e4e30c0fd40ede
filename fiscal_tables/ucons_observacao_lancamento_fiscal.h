#pragma once
// Lookup of the fiscal-entry observations: each observation is one grid line
// (line breaks as blanks, cut at 150 characters) and whole in the memo below.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_observacao_lancamento_fiscal : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_observacao_lancamento_fiscal(QWidget* parent = nullptr);
};
