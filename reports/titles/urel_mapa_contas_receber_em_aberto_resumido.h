#pragma once
// The open balance of the receivable titles of a period (issue or due dates)
// summed per customer, or per chart-of-accounts code, with a general total;
// per customer it may add the received cheques still pending.
#include "frames/relatorio_base.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_contas_receber_em_aberto_resumido : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_receber_em_aberto_resumido(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QComboBox* cbfiltro = nullptr;
    FaixaCodigosRelatorio instrucao;
    QCheckBox* cbplano_contas = nullptr;
    QCheckBox* cbcheques_recebidos = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    bool porEmissao() const;
    void montarLayout(LayoutRelatorio& lr);
};
