#pragma once
// Materials taken out of stock for a customer's equipment, priced at their
// sale price; the header total is the sum of the stored items.
#include "frames/movimento_base.h"

class Tfrmmov_requisicao_materiais_cliente : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_requisicao_materiais_cliente(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtcliente = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtstatus = nullptr;
    ui::DataLineEdit* edtequipamento = nullptr;
    GradeDetalhe* dbrequisicao = nullptr;
    QPushButton* btnimprimir = nullptr;

    // "&Imprimir": printed, or mailed to the customer as a PDF.
    void btnimprimirClick();

protected:
    RegrasItemMovimento regrasItem() override;
    QString observacaoMovimento() const override;
    void valoresPadrao(db::RecordSet& r) override;
    void antesGravar() override;
    void aposGravar(const QVariant& numero) override;

private:
    void imprimir(int numero);
};
