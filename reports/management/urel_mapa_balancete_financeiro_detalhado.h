#pragma once
// The chart of accounts of the current company with, under each account,
// the payable and then the receivable titles issued in a period, each kind
// closed by its total; the whole chart or one analytic account.
#include "frames/relatorio_base_gerar.h"

class Tfrmrel_mapa_balancete_financeiro_detalhado : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_balancete_financeiro_detalhado(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtplano_contas = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void gerarTabela(EscopoProgresso& progresso) override;
};
