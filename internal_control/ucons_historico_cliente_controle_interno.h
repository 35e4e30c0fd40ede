#pragma once
// One internal control of a customer, read-only, with its items, stepping
// through the same customer's other documents; "Vencto" shows its receivable
// titles. The caller sets NumeroDocumento (the document) and ClienteAtual
// (its customer).
#include "parties/visao_historico.h"

class QPushButton;
class QToolButton;

class Tfrmcons_historico_cliente_controle_interno : public TfrmVisaoHistorico {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente_controle_interno(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_controle_interno() override;

    std::unique_ptr<db::Query> qrcontrole_interno, qrit_controle_interno;
    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtdespesa = nullptr;
    QToolButton* btnanterior = nullptr;
    QToolButton* btnproximo = nullptr;
    QTableView* dbit_controle_interno = nullptr;
    QPushButton* btnvencimento = nullptr;

    // Reads the document and its items (nothing shown when the company has no such number).
    void abrir(int numero);
    // The customer's previous and next documents (buttons, F7 and F8 in the number).
    void anterior();
    void proximo();
    void btnvencimentoClick();

private:
    void passo(bool paraTras);
};
