#pragma once
// The billed invoices of a period, item by item, for the customers of one
// state or of one sales representative, narrowed by line of business and
// customer, customer after customer by state, city and name. The screen
// closes once the report was shown or printed.
#include "reports/sales_analysis/relatorio_notas.h"

class Tfrmrel_mapa_nota_fiscal_venda_por_regiao : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_nota_fiscal_venda_por_regiao(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    GrupoOpcoesRelatorio rgfiltrar;
    CampoCodigoRelatorio* edtcadastro = nullptr;
    FaixaCodigosRelatorio ramos;
    FaixaCodigosRelatorio clientes;

    // "Estado" (0) or "Representante" (1): relabels and empties the code field.
    void filtrarPor(int indice);

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
};
