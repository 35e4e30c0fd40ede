#pragma once
// The current company's purchase invoices received in a period, grouped by
// the operation nature of the invoice body within a range of nature codes
// (compared as text), one line per invoice with its supplier, total and
// account, totalled per nature and in all.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    QLineEdit* edtsegmentacao = nullptr;
    FaixaCodigosRelatorio natureza;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
};
