#pragma once
// Lookup of every material subfamily of the company with its family; answers
// the subfamily in CodigoSelecionado and its family in GrupoSelecionado.
#include "products/consultas_classificacao.h"

class Tfrmcons_subfamilia_materia_prima : public TfrmConsultaFilhos {
    Q_OBJECT
public:
    explicit Tfrmcons_subfamilia_materia_prima(QWidget* parent = nullptr);
};
