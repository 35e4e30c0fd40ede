#pragma once
// The products sold on the billed invoices of the company, one line per
// product with its quantity and value, under its group and subgroup or
// under its NCM classification.
#include "reports/sales_analysis/relatorio_notas.h"

class Tfrmrel_mapa_nota_fiscal_grupo_subgrupo : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_grupo_subgrupo(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data_emissao = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente_inicial = nullptr;
    CampoCodigoRelatorio* edtcliente_final = nullptr;
    QCheckBox* cbfiltrar_grupo = nullptr;
    QCheckBox* cbfiltrar_subgrupo = nullptr;
    CampoCodigoRelatorio* edtgrupo_inicial = nullptr;
    CampoCodigoRelatorio* edtgrupo_final = nullptr;
    CampoCodigoRelatorio* edtsubgrupo_inicial = nullptr;
    CampoCodigoRelatorio* edtsubgrupo_final = nullptr;
    QCheckBox* cbfiltrar_codigo_ncm = nullptr;
    CampoCodigoRelatorio* edtcodigo_ncm = nullptr;
    QCheckBox* cblistar_notas_sem_faturamento_operacional = nullptr;
    QCheckBox* cbagrupar_nenhum = nullptr;
    QCheckBox* cbagrupar_codigo_ncm = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    LayoutRelatorio* escolherLayout() override;
    bool prepararParaImprimir() override;

private:
    void mostrarGrupos();
    void montarLayout(LayoutRelatorio& lr, bool ncm);
};
