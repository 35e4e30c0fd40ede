#pragma once
// Receivable titles, or their receipts, per chart-of-accounts entry and
// customer, with days late and interest per day of the open titles.
#include "frames/relatorio_base.h"

class QComboBox;

class Tfrmrel_mapa_contas_receber_detalhado_por_plano_contas : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_receber_detalhado_por_plano_contas(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QComboBox* cbfiltro = nullptr;
    CampoCodigoRelatorio* edtplano_contas = nullptr;
    FaixaCodigosRelatorio cliente;
    GrupoOpcoesRelatorio rgexibir;

    enum Exibir { Todos = 0, Abertos = 1, Recebidos = 2 };

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayout(LayoutRelatorio& lr, bool pagos);
    // The account typed, when it exists: only then does it filter.
    bool contaExiste_ = false;
};
