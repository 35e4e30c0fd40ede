#pragma once
// For each representative of a range, three blocks of orders: those issued in
// the period ("Vendas do Mês"), those billed in it with an invoice number
// ("Faturados no Mês") and those still to bill whatever their date
// ("Carteira a Faturar"), one line per order, each block with its totals.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_pedido_venda_por_representante : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_venda_por_representante(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio representante;

    // The statement of one block (1, 2 or 3) for the filters now.
    SqlRelatorio consultaBloco(int nivel);

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;
};
