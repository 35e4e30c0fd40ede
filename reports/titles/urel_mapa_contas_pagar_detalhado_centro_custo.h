#pragma once
// The expenses of a period per cost centre and account: each account's titles
// apportioned over the cost centres by the percentages their records list.
#include "frames/relatorio_base.h"

class QComboBox;

class Tfrmrel_mapa_contas_pagar_detalhado_centro_custo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_pagar_detalhado_centro_custo(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QComboBox* cbfiltro = nullptr;
    FaixaCodigosRelatorio centro_custo;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
