#pragma once
// The invoices of a period to one customer (to every customer when none is
// chosen; or to every customer attached to one associate), item by item with
// quantity, net unit value, IPI rate and net total. The screen closes once
// the report was shown or printed.
#include "reports/sales_analysis/relatorio_notas.h"

class QComboBox;

class Tfrmrel_mapa_nota_fiscal_venda_por_cliente : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_venda_por_cliente(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtcliente = nullptr;
    GrupoOpcoesRelatorio rgexibir;

protected:
    // The associate's screen: the customer field names the associate.
    Tfrmrel_mapa_nota_fiscal_venda_por_cliente(bool associado, QWidget* pai);
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;
    // No customer typed: the invoices of every customer, each under his block.
    bool todosClientes() const;
    bool associado_ = false;
};

class Tfrmrel_mapa_nota_fiscal_venda_por_associado : public Tfrmrel_mapa_nota_fiscal_venda_por_cliente {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_venda_por_associado(QWidget* pai = nullptr);

    QComboBox* cbtipo = nullptr;

protected:
    QString montarTitulo() override;
    LayoutRelatorio* escolherLayout() override;
};
