#pragma once
// Lookup of the fiscal document situations. Code 0 is a valid situation, so
// CodigoSelecionado is -1 when nothing was chosen.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_situacao_documento_fiscal : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_situacao_documento_fiscal(QWidget* parent = nullptr);
};
