#pragma once
// The current company's purchase-invoice items grouped by material: the
// invoices that brought each one in, with supplier, quantity, unit value,
// total, purchase order and the invoice's payment days, totalled per
// material and in all. Optional filters: receipt period, item nature,
// supplier, material and material structure.
#include "frames/relatorio_base.h"

#include <QMap>

class Tfrmrel_nota_fiscal_compra_por_materia_prima : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_nota_fiscal_compra_por_materia_prima(QWidget* pai = nullptr);

    QCheckBox* cbrecebimento = nullptr;
    QCheckBox* cbnatureza = nullptr;
    QCheckBox* cbfornecedor = nullptr;
    QCheckBox* cbmaterial = nullptr;
    QCheckBox* cbestrutura = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtnatureza = nullptr;
    CampoCodigoRelatorio* edtfornecedor = nullptr;
    CampoCodigoRelatorio* edtmaterial = nullptr;
    CampoCodigoRelatorio* edtestrutura = nullptr;

    // The payment days of the invoices listed by the last run, by entry number.
    const QMap<int, QString>& diasPagamento() const { return dias_; }

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    void montarLayout(LayoutRelatorio& lr);
    QMap<int, QString> dias_;
};
