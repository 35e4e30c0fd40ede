#pragma once
// The company's material requisitions per customer by number or emission
// date, with the customer's name; the chosen number comes back in
// CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_requisicao_materiais_cliente : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_requisicao_materiais_cliente(QWidget* parent = nullptr);
};
