#pragma once
// Lookup of the IPI legal framework codes (CENQ), shared by all companies.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_cenq : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_cenq(QWidget* parent = nullptr);
};
