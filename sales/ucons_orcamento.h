#pragma once
// The sales quote lookup: the company's quotes by number (newest first),
// issue date or buyer's name, narrowed by the caller's FiltroPesquisa (the
// quote's customer). The chosen quote's number comes back in
// CodigoSelecionado (0: none).
#include "frames/consulta_base.h"

class Tfrmcons_orcamento : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_orcamento(QWidget* parent = nullptr);
};
