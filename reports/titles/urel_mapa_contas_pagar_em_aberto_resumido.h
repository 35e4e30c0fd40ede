#pragma once
// The open balance of the payable titles of a period per supplier, or per
// chart-of-accounts entry, largest first.
#include "frames/relatorio_base.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_contas_pagar_em_aberto_resumido : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_pagar_em_aberto_resumido(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    QComboBox* cbfiltro = nullptr;
    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio tipo_fornecedor;
    QCheckBox* cbplano_contas = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
