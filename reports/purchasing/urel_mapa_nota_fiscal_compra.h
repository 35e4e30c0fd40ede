#pragma once
// The purchase invoices, one line per invoice or per invoice and item
// nature, their value split into purchases (natures that generate
// operational billing) and other entries, beside IPI and ICMS, with grand
// totals. Every filter is optional; with none every company is listed.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_nota_fiscal_compra : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_compra(QWidget* pai = nullptr);

    QCheckBox* cbempresa = nullptr;
    QCheckBox* cbemissao = nullptr;
    QCheckBox* cbrecebimento = nullptr;
    QCheckBox* cbsegmentacao = nullptr;
    QCheckBox* cbtransportadora = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio emissao;
    PeriodoRelatorio recebimento;
    QLineEdit* edtsegmentacao = nullptr;
    CampoCodigoRelatorio* edttransportadora = nullptr;
    QCheckBox* cbcfop_corpo = nullptr;
    QCheckBox* cbcfop_itens = nullptr;
    QCheckBox* cbgera_faturamento = nullptr;
    QCheckBox* cbordem_recebimento = nullptr;
    QCheckBox* cbordem_fornecedor = nullptr;

    // The value of a line under "Compras" and "Outras": the whole of it under
    // one of them, by its nature's GERA_FATURAMENTO_OPERACIONAL.
    static double ValorCompras(const QVariant& geraFaturamento, const QVariant& total);
    static double ValorOutras(const QVariant& geraFaturamento, const QVariant& total);

protected:
    QString montarTitulo() override;
    bool prepararParaImprimir() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void validarEmpresa();
    void montarLayout(LayoutRelatorio& lr);
};
