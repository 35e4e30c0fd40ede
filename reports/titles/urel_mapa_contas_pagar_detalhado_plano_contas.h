#pragma once
// Payable titles, or the payments made on them, per chart-of-accounts entry
// over a range of accounts.
#include "reports/titles/relatorio_pagar_periodo.h"

class Tfrmrel_mapa_contas_pagar_detalhado_plano_contas : public TRelatorioPagarPeriodo {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_pagar_detalhado_plano_contas(QWidget* pai = nullptr);

    FaixaCodigosRelatorio plano_contas;

    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr, bool pagos);
};
