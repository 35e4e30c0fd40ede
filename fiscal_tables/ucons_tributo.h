#pragma once
// Lookups of the tax situation codes (ICMS, IPI, PIS, COFINS, CSOSN): one
// text-code table lookup per table, within the current company.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_tributo : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_tributo(QWidget* parent = nullptr);
};

class Tfrmcons_tributo_ipi : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_tributo_ipi(QWidget* parent = nullptr);
};

class Tfrmcons_tributo_pis : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_tributo_pis(QWidget* parent = nullptr);
};

class Tfrmcons_tributo_cofins : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_tributo_cofins(QWidget* parent = nullptr);
};

class Tfrmcons_tributo_simples_nacional : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_tributo_simples_nacional(QWidget* parent = nullptr);
};
