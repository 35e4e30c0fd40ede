#pragma once
// Per product, the quantity in pending sales orders beside the quantity
// ordered in the last six months, the average ordered per month and the
// stock balance; largest six-month sales first.
#include "reports/sales_orders/relatorio_pedidos.h"

class Tfrmrel_mapa_pedido_venda_produto : public TRelatorioPedidosBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_venda_produto(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data_emissao = nullptr;
    PeriodoRelatorio periodo;

    // The first day of the six months up to the reference date: the same day
    // six months before, or that month's last day when it is shorter.
    static QDate InicioSemestre(const QDate& referencia);
    // Calendar months from the first date's month to the last one's, both included.
    static int MesesPeriodo(const QDate& inicial, const QDate& final);
    // The months the average divides by in the last print.
    int mesesPeriodo() const { return meses_; }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr);
    int meses_ = 1;
};
