#pragma once
// Internal issues of finished products to an employee: each stored item takes
// its quantity out of the product's stock (and its bar code's).
#include "frames/movimento_base.h"

class Tfrmmov_baixa_estoque_produto : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_baixa_estoque_produto(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtfuncionario = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    GradeDetalhe* dbproduto = nullptr;

protected:
    RegrasItemMovimento regrasItem() override;
    QString observacaoMovimento() const override;
    void valoresPadrao(db::RecordSet& r) override;
};
