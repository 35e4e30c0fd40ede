#pragma once
// The map of unidentified deposits with the receivable payments that used
// them, filtered by company, period (deposit or payment date), status and
// account. Without the company filter every company's deposits are listed.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_deposito : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_deposito(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QCheckBox* cbfiltrar_status = nullptr;
    QCheckBox* cbfiltrar_conta = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QComboBox* cbtipo_data = nullptr;
    QComboBox* cbstatus = nullptr;
    CampoCodigoRelatorio* edtconta = nullptr;

    // The balance of the deposits listed, each counted once.
    double saldoDepositos() const { return saldoDepositos_; }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr);
    double saldoDepositos_ = 0;
};
