#pragma once
// What came in (purchase invoices and the company's own entry invoices)
// against what went out (its billed invoices) in a period, by operation
// nature, with the ICMS and IPI credits, debits and balances.
#include "frames/relatorio_base_gerar.h"
#include "reports/sales_analysis/analise_vendas.h"

class QLineEdit;

class Tfrmrel_mapa_compra_venda_por_natureza_operacao : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_compra_venda_por_natureza_operacao(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    QTableView* dbcompra = nullptr;
    QTableView* dbvenda = nullptr;
    db::MemoryTable* tbcompra = nullptr;
    db::MemoryTable* tbvenda = nullptr;
    QLineEdit *edttotal_compras = nullptr, *edttotal_percentual_compras = nullptr, *edttotal_credito_icms = nullptr,
              *edttotal_credito_ipi = nullptr;
    QLineEdit *edttotal_vendas = nullptr, *edttotal_percentual_vendas = nullptr, *edttotal_debito_icms = nullptr,
              *edttotal_debito_ipi = nullptr;
    QLineEdit *edtsaldo_icms = nullptr, *edtpercentual_credito_icms = nullptr, *edtpercentual_debito_icms = nullptr;
    QLineEdit *edtsaldo_ipi = nullptr, *edtpercentual_credito_ipi = nullptr, *edtpercentual_debito_ipi = nullptr;

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
    void aposMostrarTabela() override;

private:
    void lerLado(LadoCompraVenda& lado, const QString& sql, const QDate& inicial, const QDate& final);
    void encherTabela(db::MemoryTable& t, const LadoCompraVenda& lado, const QString& icms, const QString& ipi);
    void zerar();
    QList<QLineEdit*> resultados() const;
};
