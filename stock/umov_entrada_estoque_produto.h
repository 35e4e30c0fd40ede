#pragma once
// Finished products entered into stock by an employee, in working hours and
// for a production order; each stored line enters its quantity and may
// issue the product's composition.
#include "stock/movimento_produto.h"

class Tfrmmov_entrada_estoque_produto : public TfrmMovimentoProduto {
    Q_OBJECT
public:
    explicit Tfrmmov_entrada_estoque_produto(QWidget* parent = nullptr);

    ui::DataCodeEdit* edthorario_trabalho = nullptr;
    ui::DataLineEdit* edtordem_producao = nullptr;

protected:
    RegrasItemMovimento regrasItem() override;
};
