#pragma once
// The quantities and values of each product reference sold month by month
// in a period of one year, for the product groups listed, from invoices,
// internal control documents or both, with group and grand totals.
#include "frames/relatorio_base_gerar.h"

class GradeGruposVenda;

class Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    GradeGruposVenda* dbgrupo = nullptr;
    GrupoOpcoesRelatorio rgexibir; // "Todos", "NF", "CI"

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void gerarTabela(EscopoProgresso& progresso) override;
    void aposMostrarTabela() override;
};
