#pragma once
// Payable titles, or their settlements, per supplier type and supplier.
#include "reports/titles/relatorio_pagar_periodo.h"

class Tfrmrel_mapa_contas_pagar_tipo_fornecedor : public TRelatorioPagarPeriodo {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_pagar_tipo_fornecedor(QWidget* pai = nullptr);

    FaixaCodigosRelatorio tipo_fornecedor;

    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr, bool pagos);
};
