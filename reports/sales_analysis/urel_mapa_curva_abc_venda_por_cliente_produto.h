#pragma once
// ABC curve of the current company's customers by the quantity of the one
// product each bought most of in the period.
#include "reports/sales_analysis/curva_abc_venda.h"

class Tfrmrel_mapa_curva_abc_venda_por_cliente_produto : public TCurvaAbcVendaBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_curva_abc_venda_por_cliente_produto(QWidget* pai = nullptr);

protected:
    void lerLinhas(std::vector<LinhaCurvaAbcVenda>& linhas, double& denominador) override;
};

// One customer's product: among equal largest quantities the lowest product
// code is kept.
struct ProdutoClienteCurva {
    int cliente = 0;
    int produto = 0;
    double quantidade = 0;
    double total = 0;
    QString nomeCliente, descricaoProduto;
};
// Of each customer's products (in any order), the one of largest quantity;
// customers in the order they first appear.
std::vector<ProdutoClienteCurva> MaiorProdutoPorCliente(const std::vector<ProdutoClienteCurva>& produtos);
