#pragma once
// The company's sales invoices line by line, product and service items, with
// the invoice's customer, contact, representative, collection instruction and
// status; plain, by customer or by collection instruction.
#include "reports/sales_analysis/relatorio_notas.h"

class Tfrmrel_mapa_nota_fiscal_venda_detalhado : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_venda_detalhado(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente_inicial = nullptr;
    CampoCodigoRelatorio* edtcliente_final = nullptr;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    QCheckBox* cbfiltrar_transportadora = nullptr;
    CampoCodigoRelatorio* edttransportadora = nullptr;
    QCheckBox* cbfiltrar_natureza_operacao = nullptr;
    CampoCodigoRelatorio* edtnatureza_operacao = nullptr;
    QCheckBox* cbfiltrar_natureza_operacao_item = nullptr;
    CampoCodigoRelatorio* edtnatureza_operacao_item = nullptr;
    QCheckBox* cbfiltrar_produto = nullptr;
    CampoCodigoRelatorio* edtproduto = nullptr;
    CampoCodigoRelatorio* edtproduto_final = nullptr;
    QCheckBox* cbfiltrar_instrucao_cobranca = nullptr;
    CampoCodigoRelatorio* edtinstrucao_cobranca = nullptr;
    QCheckBox* cbfiltrar_estado = nullptr;
    CampoCodigoRelatorio* edtestado = nullptr;
    QCheckBox* cbfiltrar_subgrupo = nullptr;
    CampoCodigoRelatorio* edtsubgrupo = nullptr;
    CaixasStatus status;
    QCheckBox* cbagrupar_nenhum = nullptr;
    QCheckBox* cbagrupar_cliente = nullptr;
    QCheckBox* cbagrupar_instrucao_cobranca = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

    // The group of the subgroup chosen on this screen.
    int grupoSubgrupo = 0;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayout(LayoutRelatorio& lr, int agrupamento);
};
