#pragma once
// Internal issues of finished products to an employee: each stored item takes
// its quantity out of the product's stock (and its bar code's).
#include "stock/movimento_produto.h"

class Tfrmmov_baixa_estoque_produto : public TfrmMovimentoProduto {
    Q_OBJECT
public:
    explicit Tfrmmov_baixa_estoque_produto(QWidget* parent = nullptr);

protected:
    RegrasItemMovimento regrasItem() override;
};
