#pragma once
// When the sales orders of a production lot, or of a delivery-forecast
// period, turn into money: per order its quantity, average price, total,
// cost from the product's cost sheet and profit, and its total spread over
// eight term columns by its instalment days; subtotals per collection
// instruction, general totals and each column's share.
#include "frames/relatorio_base.h"

#include <array>

class QLineEdit;

class Tfrmrel_mapa_pedido_venda_previsao_faturamento : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_venda_previsao_faturamento(QWidget* pai = nullptr);

    GrupoOpcoesRelatorio rgfiltro; // Lote de Fabricação, Previsão de Entrega
    QLineEdit* edtlote_fabricacao = nullptr;
    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio cliente;
    FaixaCodigosRelatorio instrucao_cobranca;

    // The general totals of the eight term columns in the last print.
    const std::array<double, 8>& totaisPrazo() const { return totaisPrazo_; }

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    void aplicarFiltro();
    void montarLayout(LayoutRelatorio& lr);
    std::array<double, 8> totaisPrazo_{};
    double quantidadeGeral_ = 0, totalGeral_ = 0;
};
