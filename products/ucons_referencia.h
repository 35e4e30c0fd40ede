#pragma once
// Lookup of the references; answers the chosen reference in TextoPesquisa
// (empty when none was chosen).
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_referencia : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_referencia(QWidget* parent = nullptr);
};
