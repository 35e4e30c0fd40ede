#pragma once
// Lookup of every subgroup of the company with its group; answers the
// subgroup in CodigoSelecionado and its group in GrupoSelecionado.
#include "products/consultas_classificacao.h"

class Tfrmcons_subgrupo_grupo_produto : public TfrmConsultaFilhos {
    Q_OBJECT
public:
    explicit Tfrmcons_subgrupo_grupo_produto(QWidget* parent = nullptr);
};
