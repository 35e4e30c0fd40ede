#pragma once
// One order of a customer with its items, read-only: steps to the
// customer's previous and next orders and changes an order's status by hand.
// The caller sets NumeroDocumento (the order) and ClienteAtual (its customer).
#include "frames/historico_documento.h"

class QCheckBox;
class QRadioButton;

class Tfrmcons_historico_cliente_pedido_venda : public TfrmHistoricoDocumento {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente_pedido_venda(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_pedido_venda() override;

    QLineEdit* edtstatus = nullptr;
    QRadioButton* rbdireta = nullptr;
    QRadioButton* rbrepresentante = nullptr;
    QRadioButton* rbtelemarketing = nullptr;
    QCheckBox* cbconsumidor_final = nullptr;
    QTableWidget* dbit_pedido_venda = nullptr;
    QPushButton* btnalterar = nullptr;

    // The status of the order on screen, as read.
    const QString& statusAtual() const { return status_; }

    void btnalterarClick();
    // Reads the order and its items; false when the company has no such order.
    bool LerPedido(int numero);

protected:
    void passo(bool proximo) override;

private:
    int pedidoInicial_ = 0;
    QString status_;
};
