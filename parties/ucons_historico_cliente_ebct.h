#pragma once
// One post-office shipment of the customer with its items, stepping through
// the customer's shipments of the company in number order.
#include "parties/visao_historico.h"

class QToolButton;

class Tfrmcons_historico_cliente_ebct : public TfrmVisaoHistorico {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente_ebct(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_ebct() override;

    std::unique_ptr<db::Query> query1, qrit_ebct;
    QLineEdit* edtnumero = nullptr;
    QLineEdit* edttipo_sedex = nullptr;
    QToolButton* btnanterior = nullptr;
    QToolButton* btnproximo = nullptr;
    QTableView* dbit_ebct = nullptr;

    // The shipment with this number (none: the view empty).
    void abrir(int numero);
    // The customer's previous or next shipment; nothing changes past either end.
    void anterior();
    void proximo();

private:
    void passo(bool anterior);
};
