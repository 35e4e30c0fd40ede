#pragma once
// Lookup of every material subgroup of the company with its group; answers
// the subgroup in CodigoSelecionado and its group in GrupoSelecionado.
#include "products/consultas_classificacao.h"

class Tfrmcons_subgrupo_grupo_materia_prima : public TfrmConsultaFilhos {
    Q_OBJECT
public:
    explicit Tfrmcons_subgrupo_grupo_materia_prima(QWidget* parent = nullptr);
};
