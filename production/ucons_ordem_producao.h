#pragma once
// The lookup of the company's production orders by number; the chosen
// order's NUMERO comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_ordem_producao : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_ordem_producao(QWidget* parent = nullptr);
};
