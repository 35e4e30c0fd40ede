#pragma once
// Lookup of the company's units; answers the chosen unit in TextoPesquisa
// (empty when none was chosen). Inactive units are listed, in red, only with F5.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_unidade_medida : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_unidade_medida(QWidget* parent = nullptr);
};
