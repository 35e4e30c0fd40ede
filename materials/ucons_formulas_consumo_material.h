#pragma once
// Lookup of the company's consumption formulas, by number or by description
// ("*" searches inside it); answers the number in CodigoSelecionado (0 when
// none was chosen).
#include "frames/consulta_base.h"

class Tfrmcons_formulas_consumo_material : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_formulas_consumo_material(QWidget* parent = nullptr);
};
