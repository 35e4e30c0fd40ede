#pragma once
// The billed invoices with the taxes and charges of their headers: freight,
// IPI, ICMS, tax substitution, product total, quantity and total, optionally
// grouped by sales representative.
#include "reports/sales_analysis/relatorio_notas.h"

class Tfrmrel_mapa_nota_fiscal_venda_imposto : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_venda_imposto(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_emissao = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtcadastro_inicial = nullptr;
    CampoCodigoRelatorio* edtcadastro_final = nullptr;
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente_inicial = nullptr;
    CampoCodigoRelatorio* edtcliente_final = nullptr;
    QCheckBox* cbagrupar_representante = nullptr;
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
