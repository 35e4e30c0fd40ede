#pragma once
// Lookup of the legal texts of the current company; callers restrict the
// kind with FiltroLegislacao. The text of the current row shows below the grid.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_legislacao : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_legislacao(QWidget* parent = nullptr);
};
