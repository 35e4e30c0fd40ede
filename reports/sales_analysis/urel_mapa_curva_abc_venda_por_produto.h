#pragma once
// ABC curve of the products sold in a period on invoices, internal control
// documents or both, ranked by net value, with each product's average price.
#include "reports/sales_analysis/curva_abc_venda.h"

class Tfrmrel_mapa_curva_abc_venda_por_produto : public TCurvaAbcVendaBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_curva_abc_venda_por_produto(QWidget* pai = nullptr);

    GrupoOpcoesRelatorio rgexibir; // "Todos", "Notas Fiscais", "Controles Internos"
    CampoCodigoRelatorio* edtcliente = nullptr;

protected:
    void lerLinhas(std::vector<LinhaCurvaAbcVenda>& linhas, double& denominador) override;
};
