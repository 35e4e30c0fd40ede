#pragma once
// The gross weight invoiced in a period per product subgroup within group,
// for a range of groups or for a range of subgroups of one group.
#include "reports/sales_analysis/relatorio_notas.h"

class Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo : public TRelatorioNotasBase {
    Q_OBJECT
public:
    explicit Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio grupos;
    GrupoOpcoesRelatorio rgexibir;
    FaixaCodigosRelatorio subgrupos;

    bool modoSubgrupo() const { return rgexibir.indice() == 1; }
    // The mode's labels, fields and ranges.
    void aplicarModo();

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;

private:
    void faixaSubgrupos();
};
