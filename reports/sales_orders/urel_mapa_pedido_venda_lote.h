#pragma once
// One page per production lot of a range: the lot's reference, quantity to
// make, committed and available quantities and delivery forecast, then every
// sales order with items in the lot (ordered, billed and remaining), with the
// lot's and the general totals.
#include "frames/relatorio_base.h"

class QLineEdit;

class Tfrmrel_mapa_pedido_venda_lote : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_venda_lote(QWidget* pai = nullptr);

    // The lot number with its reference beside it, and the reference's description.
    FaixaCodigosRelatorio lote;
    QLineEdit* edtdescricao_referencia_inicial = nullptr;
    QLineEdit* edtdescricao_referencia_final = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    void montarLayout(LayoutRelatorio& lr);
    QLineEdit* descricaoReferencia(CampoCodigoRelatorio* campo, const QString& nome, const QString& rotulo);
};
