#pragma once
// The hours an employee worked in a month on each machine, day by day, from
// the daily production control records that name the employee in any of
// their three employee columns, with the month's total per machine and a
// total line.
#include "reports/stock_production/relatorio_horas_producao.h"

class Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario : public TRelatorioHorasProducao {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtfuncionario = nullptr;
    // The employee printed in the header (the last generation's).
    QString qrlnome_funcionario;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void gerarTabela(EscopoProgresso& progresso) override;

private:
    int funcionario_ = 0;
};
