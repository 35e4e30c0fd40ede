#pragma once
// One more EAN-13 code for a product, without colour or size.
#include "platform/ui/screen.h"

#include <memory>

class QLineEdit;
class QPushButton;
namespace db {
class Transaction;
}

class Tfrmmov_gera_codigo_barra_por_produto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_gera_codigo_barra_por_produto(QWidget* parent = nullptr);
    ~Tfrmmov_gera_codigo_barra_por_produto() override;

    QLineEdit* edtproduto = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QLineEdit* edtunidade = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void btngerarClick();
    void btnlimparClick();
    void saiuProduto();

protected:
    void screenShown() override;

private:
    std::unique_ptr<db::Transaction> trgeral_;
};
