#pragma once
// The sales orders still to bill, one line per order and product group with
// its pending quantity, value and freight, by month of the delivery
// forecast; each month closes with its pending total, what was billed in
// that calendar month (invoices and internal control documents) and both
// together.
#include "reports/sales_orders/relatorio_pedidos.h"

#include <QHash>

class Tfrmrel_mapa_pedido_venda_pendente : public TRelatorioPedidosBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_venda_pendente(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QComboBox* cbfiltro_data = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_status = nullptr;
    QComboBox* cbfiltro_status = nullptr;
    QCheckBox* cbvalores = nullptr;
    QCheckBox* cbordem_previsao_entrega = nullptr;

    // What was billed in one calendar month.
    struct FaturadoMes {
        double quantidade = 0;  // invoices
        double totalNota = 0;
        double totalControleInterno = 0;
        double valor() const { return totalNota + totalControleInterno; }
    };
    // The month of a year (ano * 100 + mes) as the last print read it.
    FaturadoMes faturadoMes(int ano, int mes) const { return faturados_.value(ano * 100 + mes); }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& l);
    void lerFaturados();

    QHash<int, FaturadoMes> faturados_;
};
