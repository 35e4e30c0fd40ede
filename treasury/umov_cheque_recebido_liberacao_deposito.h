#pragma once
// Release of deposited cheques: the day the bank made each one available,
// credited to the deposit's account; re-dated or undone.
#include "treasury/cheques_depositados.h"

class Tfrmmov_cheque_recebido_liberacao_deposito : public TfrmChequesDepositadosBase {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_recebido_liberacao_deposito(QWidget* parent = nullptr);

    QPushButton* btnreceber = nullptr;
    QPushButton* btnalterar = nullptr;
    QPushButton* btnexcluir = nullptr;

    void btnreceberClick();
    void btnalterarClick();
    void btnexcluirClick();
};

// The column texts both lists share.
QList<TfrmChequesDepositadosBase::ColunaLista> ColunasChequesDepositados(bool devolucao);
