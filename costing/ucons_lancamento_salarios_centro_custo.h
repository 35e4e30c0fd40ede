#pragma once
// The company's payroll entries by cost centre; the chosen number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_lancamento_salarios_centro_custo : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_lancamento_salarios_centro_custo(QWidget* parent = nullptr);
};
