#pragma once
// Return of deposited cheques that bounced: the return date, the debit of an
// "Antecipação" deposit, the titles the cheque paid reopened on request and
// the accounting document; re-dated or undone.
#include "treasury/cheques_depositados.h"

class Tfrmmov_cheque_recebido_devolucao : public TfrmChequesDepositadosBase {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_recebido_devolucao(QWidget* parent = nullptr);

    QPushButton* btndevolver = nullptr;
    QPushButton* btnalterar = nullptr;
    QPushButton* btnexcluir = nullptr;
    QPushButton* btnimprimir = nullptr;

    void btndevolverClick();
    void btnalterarClick();
    void btnexcluirClick();
    void btnimprimirClick();
    // A digit typed: the list keeps to one cheque number for one reading.
    void pesquisarNumero(QChar digito);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
