#pragma once
// Lookup of the product structure nodes; answers the chosen node's code, as
// stored, in TextoPesquisa (empty when none was chosen). Codes are searched
// as typed, the user typing the dots.
#include "products/consultas_classificacao.h"

class Tfrmcons_estrutura_produto : public TfrmConsultaEstrutura {
    Q_OBJECT
public:
    explicit Tfrmcons_estrutura_produto(QWidget* parent = nullptr);
};
