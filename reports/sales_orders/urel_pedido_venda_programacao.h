#pragma once
// The production programme of the open sales orders: every item of a
// pending order due in a period that is neither fully billed nor fully
// produced, with the quantity still open and its weight, by product group
// and subgroup. It can be mailed as a PDF file.
#include "reports/sales_orders/relatorio_pedidos.h"

#include <optional>

class Tfrmrel_pedido_venda_programacao : public TRelatorioPedidosBase {
    Q_OBJECT
public:
    explicit Tfrmrel_pedido_venda_programacao(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio clientes;
    GrupoSubgrupo grupos;

    // The quantity still open of an item: ordered less produced (when
    // something was produced) less billed; an empty figure counts as 0.
    static double QuantidadeAberta(double quantidade, std::optional<double> faturada, std::optional<double> produzida);

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void enviarPorEmail(LayoutRelatorio& layout) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
