#pragma once
// One order of a customer with its items, read-only: steps to the
// customer's previous and next orders and changes an order's status by hand.
// The caller sets NumeroDocumento (the order) and ClienteAtual (its customer).
#include "platform/ui/screen.h"

#include <QHash>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace db {
class Transaction;
}

class Tfrmcons_historico_cliente_pedido_venda : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente_pedido_venda(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_pedido_venda() override;

    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtstatus = nullptr;
    QRadioButton* rbdireta = nullptr;
    QRadioButton* rbrepresentante = nullptr;
    QRadioButton* rbtelemarketing = nullptr;
    QCheckBox* cbconsumidor_final = nullptr;
    QTableWidget* dbit_pedido_venda = nullptr;
    QPushButton* btnAnterior = nullptr;
    QPushButton* btnProximo = nullptr;
    QPushButton* btnalterar = nullptr;
    QPushButton* btnsair = nullptr;

    // The field showing a column of the order ("CLIENTE", "NOME_CLIENTE", ...).
    QLineEdit* campo(const QString& coluna) const { return campos_.value(coluna); }
    // The order on screen (0: none) and its status as read.
    int pedidoAtual() const { return pedido_; }
    const QString& statusAtual() const { return status_; }

    void btnAnteriorClick();
    void btnProximoClick();
    void btnalterarClick();
    // Reads the order and its items; false when the company has no such order.
    bool LerPedido(int numero);

protected:
    void screenClosing() override;

private:
    void passo(bool proximo);

    std::unique_ptr<db::Transaction> tr_;
    QHash<QString, QLineEdit*> campos_;
    int pedido_ = 0;
    int pedidoInicial_ = 0;
    QString status_;
};
