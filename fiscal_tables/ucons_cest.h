#pragma once
// CEST lookup; with an NCM in FiltroPesquisa (FiltroCestPorNcm) only the CESTs
// listed for that NCM or one of its leading parts, each once.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_cest : public TfrmConsultaFiscal {
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_cest(QWidget* parent = nullptr);
};
