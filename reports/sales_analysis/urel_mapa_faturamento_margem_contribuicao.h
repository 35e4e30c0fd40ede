#pragma once
// The products and services sold on the billed invoices, with their average
// price, the cost recorded on the items, the profit and its mark-up on cost;
// the totals deduct the invoices' freight.
#include "frames/relatorio_base_gerar.h"
#include "reports/sales_analysis/analise_vendas.h"

class QCheckBox;
class QLineEdit;

class Tfrmrel_mapa_faturamento_margem_contribuicao : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_faturamento_margem_contribuicao(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_data = nullptr;
    QCheckBox* cbfiltrar_grupo = nullptr;
    QCheckBox* cbfiltrar_subgrupo = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtgrupo = nullptr;
    CampoCodigoRelatorio* edtsubgrupo = nullptr;
    QLineEdit *edtquantidade = nullptr, *edttotal_venda_bruta = nullptr, *edttotal_venda_liquida = nullptr,
              *edttotal_frete = nullptr, *edttotal_custo = nullptr, *edttotal_lucro = nullptr,
              *edtpercentual_lucro = nullptr;

    // F12: the first row whose description begins with the text.
    void PesquisarDescricao(const QString& texto);
    // A click on a column title: the order of that column, largest first.
    void OrdenarPelaColuna(int coluna);

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void gerarTabela(EscopoProgresso& progresso) override;
    void aposMostrarTabela() override;

private:
    QString indice_;
};
