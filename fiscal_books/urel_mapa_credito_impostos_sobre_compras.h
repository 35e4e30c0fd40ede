#pragma once
// The taxes of the material items of the purchase entries posted in a
// period, for a range of suppliers and materials: per item the ICMS, IPI,
// PIS/COFINS and substitution values, per entry its totals, and the grand total.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_credito_impostos_sobre_compras : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_credito_impostos_sobre_compras(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio materiaPrima;
    FaixaCodigosRelatorio fornecedor;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
