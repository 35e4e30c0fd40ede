#pragma once
// The issued invoices, one line per invoice: quantity or cubic volume,
// products of sales, the product total of other operations, IPI, ICMS, tax
// substitution and the invoice total, optionally grouped by operation nature.
#include "reports/sales_analysis/relatorio_notas.h"

class Tfrmrel_mapa_nota_fiscal_venda : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_venda(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente = nullptr;
    QCheckBox* cbfiltrar_transportadora = nullptr;
    CampoCodigoRelatorio* edttransportadora = nullptr;
    QCheckBox* cbfiltrar_natureza_operacao = nullptr;
    CampoCodigoRelatorio* edtnatureza_operacao = nullptr;
    QCheckBox* cbfiltrar_natureza_operacao_item = nullptr;
    CampoCodigoRelatorio* edtnatureza_operacao_item = nullptr;
    QCheckBox* cbfiltrar_classificacao_fiscal = nullptr;
    CampoCodigoRelatorio* edtclassificacao_fiscal = nullptr;
    CaixasStatus status;
    QCheckBox* cblistar_faturamento_operacional = nullptr;
    QCheckBox* cblistar_devolvida = nullptr;
    QCheckBox* cblistar_cubagem = nullptr;
    QCheckBox* cbagrupar_nenhum = nullptr;
    QCheckBox* cbagrupar_natureza = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayout(LayoutRelatorio& lr, bool agrupado);
};
