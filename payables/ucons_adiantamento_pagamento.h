#pragma once
// "Consulta dos Adiantamentos Pagos...": the company's supplier advances by
// number, date or supplier name, newest first; the chosen advance's number
// comes back in CodigoSelecionado (0: none).
#include "frames/consulta_base.h"

class Tfrmcons_adiantamento_pagamento : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_adiantamento_pagamento(QWidget* parent = nullptr);
};
