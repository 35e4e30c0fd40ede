#pragma once
// The lookup of the company's assembly purchase lists, newest first; the
// chosen list's NUMERO comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_orcamento_montagem_compras : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_orcamento_montagem_compras(QWidget* parent = nullptr);
};
