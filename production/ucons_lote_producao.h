#pragma once
// The lookup of the company's production lots by reference; a caller that
// serves one product puts its reference in FiltroPesquisa. The chosen lot's
// NUMERO comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_lote_producao : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_lote_producao(QWidget* parent = nullptr);
};
