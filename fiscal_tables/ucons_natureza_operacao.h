#pragma once
// Lookup of the natures of operation of the current company; starts in code
// order from the first row and answers the code in TextoPesquisa.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_natureza_operacao : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_natureza_operacao(QWidget* parent = nullptr);
};
