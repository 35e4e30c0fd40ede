#pragma once
// The stock card of one material over a period: the opening balance, every
// movement of the period in day order with the running balance and the
// average cost after each entry, and the period's totals.
#include "frames/relatorio_base.h"
#include "reports/stock_production/estoque_na_data.h"

class QCheckBox;

class Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado(QWidget* pai = nullptr);

    QCheckBox* cbempresa = nullptr;
    CampoCodigoRelatorio* empresa = nullptr;
    QCheckBox* cbdata = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbmaterial = nullptr;
    CampoCodigoRelatorio* edtmateria_prima = nullptr;

    // The card of the last run.
    const FichaEstoque& ficha() const { return ficha_; }
    // How many statements the last run read the movements with.
    int consultasMovimento() const { return consultasMovimento_; }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr);
    // A material registered only as a product is refused in the field.
    void conferirMaterial();

    FichaEstoque ficha_;
    int consultasMovimento_ = 0;
};
