#pragma once
// The billing summary: month by month and product group by product group,
// what was billed (with each group's share of the period's billing), what
// was ordered and what of the orders is still to be billed.
#include "reports/sales_analysis/relatorio_faturamento.h"

class Tfrmrel_mapa_resumo_faturamento : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_resumo_faturamento(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtempresa_b = nullptr;

    static inline const QString Faturamento = QStringLiteral("Faturamento");
    static inline const QString Pedido = QStringLiteral("Pedido");
    static inline const QString PedidoPendente = QStringLiteral("Pedido Pendente");
    static inline const QString GrupoNaoDefinido = QStringLiteral("******GRUPO NÃO DEFINIDO******");

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
};
