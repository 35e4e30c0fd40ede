#pragma once
// The printed budget of the monthly fixed expenses: two landscape pages per
// sheet of lines, January to July and August to December with the totals.
#include "costing/orcamento_gastos.h"
#include "costing/relatorios_custos.h"

struct DadosRelatorioOrcamento {
    int ano = 0;
    orcamento::TipoGasto tipo = orcamento::TipoGasto::Fixos;
    QList<orcamento::LinhaOrcamento> linhas;
    bool faturamento = false; // the revenue row in the column header
    orcamento::Meses faturamentoPrevisto{};
    orcamento::Meses faturamentoRealizado{};
};

QString TituloRelatorioOrcamento(orcamento::TipoGasto tipo, int ano);
// parte 1: January to July; 2: August to December and the year.
void MontarRelatorioOrcamento(RelatorioCustos& r, const DadosRelatorioOrcamento& dados, int parte);
// Asks the destination and outputs both parts.
void ImprimirOrcamentoGastos(const DadosRelatorioOrcamento& dados, QWidget* pai = nullptr);
