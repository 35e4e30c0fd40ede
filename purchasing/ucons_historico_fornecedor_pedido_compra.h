#pragma once
// One purchase order of a supplier with its lines, read-only, stepping to
// the supplier's previous and next orders. The caller sets NumeroDocumento
// (the order) and FornecedorAtual (its supplier).
#include "platform/ui/screen.h"

#include <QHash>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace db {
class Transaction;
}

class Tfrmcons_historico_fornecedor_pedido_compra : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_fornecedor_pedido_compra(QWidget* parent = nullptr);
    ~Tfrmcons_historico_fornecedor_pedido_compra() override;

    QLineEdit* edtnumero = nullptr;
    QPlainTextEdit* meobservacao = nullptr;
    QTableWidget* dbitens = nullptr;
    QPushButton* btnAnterior = nullptr;
    QPushButton* btnProximo = nullptr;
    QPushButton* btnsair = nullptr;

    // The field showing a column of the order ("FORNECEDOR", "NOME_FORNECEDOR", ...).
    QLineEdit* campo(const QString& coluna) const { return campos_.value(coluna); }
    int pedidoAtual() const { return pedido_; }

    void btnAnteriorClick();
    void btnProximoClick();
    // Reads the order and its lines; false when the company has no such order.
    bool LerPedido(int numero);

protected:
    void screenClosing() override;

private:
    void passo(bool proximo);

    std::unique_ptr<db::Transaction> tr_;
    QHash<QString, QLineEdit*> campos_;
    int pedido_ = 0;
    int fornecedor_ = 0;
};
