#pragma once
// The company's material requisitions by number or emission date, with the
// employee's name; the chosen number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_requisicao_materiais : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_requisicao_materiais(QWidget* parent = nullptr);
};
