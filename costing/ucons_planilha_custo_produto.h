#pragma once
// The company's active product cost sheets, by product description,
// reference or code; the chosen sheet's number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_planilha_custo_produto : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    // The order of the product code, in force while no box is ticked.
    static constexpr int OrdemProduto = 2;
    explicit Tfrmcons_planilha_custo_produto(QWidget* parent = nullptr);
};
