#pragma once
// EAN-13 codes for a product: one for every size of its grid in one colour,
// or one more for the product alone.
#include <optional>
#include "printing/campos_etiqueta.h"
#include "platform/ui/screen.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class Transaction;
}

class Tfrmmov_gera_codigo_barra : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_gera_codigo_barra(QWidget* parent = nullptr);
    ~Tfrmmov_gera_codigo_barra() override;

    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QLineEdit* edtunidade = nullptr;
    QLineEdit* edtcor = nullptr;
    QLineEdit* edtdescricao_cor = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void btngerarClick();
    void btnlimparClick();
    void saiuReferencia();
    void saiuCor();

protected:
    void screenShown() override;

private:
    std::unique_ptr<db::Transaction> trgeral_;
    int produto_ = 0;
    std::optional<ProdutoEtiqueta> carregado_;
    void mostrarProduto(const std::optional<ProdutoEtiqueta>& p);
};
