#pragma once
// Lookup of the service list: each description on one line in the grid and
// whole in the memo below it; answers the chosen code in TextoPesquisa
// (empty when none was chosen). Inactive services are listed, in red, only
// with F12.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_lista_servico : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_lista_servico(QWidget* parent = nullptr);
};
