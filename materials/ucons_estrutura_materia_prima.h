#pragma once
// Lookup of the material structure nodes; answers the chosen node's code, as
// stored, in TextoPesquisa (empty when none was chosen). A code typed in the
// prompt gets its dots as it is typed.
#include "products/consultas_classificacao.h"

class Tfrmcons_estrutura_materia_prima : public TfrmConsultaEstrutura {
    Q_OBJECT
public:
    explicit Tfrmcons_estrutura_materia_prima(QWidget* parent = nullptr);
};
