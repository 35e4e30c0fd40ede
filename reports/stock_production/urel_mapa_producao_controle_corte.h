#pragma once
// The cut control of a period: per reference, colour and size the sales-order
// balance, the stock, the cuts, each process's service orders and what is
// still to cut, generated into a grid and printed in landscape.
#include "frames/relatorio_base_gerar.h"

class Tfrmrel_mapa_producao_controle_corte : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_producao_controle_corte(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    // The statements of a generation, with :EMPRESA, :INICIO and :FIM: the
    // sales-order balances, the stock of the references sold, the
    // production orders and the service orders of every process.
    static QStringList consultas();

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
