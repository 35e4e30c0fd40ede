#pragma once
// The cash dialog both title sides open to settle the marked (or listed)
// titles: the account, the payment form, the date, the balance, the amount
// paid, a discount and the change worked out from them, with "Baixar",
// "Limpar" and "Sair". Each side reads its codes, checks and hands back
// its own values; what differs in the layout is passed in.
#include "platform/ui/screen.h"

class QLineEdit;
class QPushButton;

struct DescritorBaixaDinheiro {
    QString nome;             // the form's object name
    QString rotuloForma;      // the payment form's row
    bool saldoAntesDaForma = false;
    bool contaADireita = false;
    bool comObservacao = false; // a remark row (at most 100 letters) at the foot
};

class TfrmBaixaDinheiroBase : public ui::Screen {
    Q_OBJECT
public:
    explicit TfrmBaixaDinheiroBase(const DescritorBaixaDinheiro& descritor, QWidget* parent);

    QLineEdit* edtconta = nullptr;
    QLineEdit* edtdescricao_conta = nullptr;
    QLineEdit* edtforma_pagamento = nullptr;
    QLineEdit* edtdescricao_forma_pagamento = nullptr;
    QLineEdit* edtdata_baixa = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLineEdit* edtvalor_pago = nullptr;
    QLineEdit* edtdesconto = nullptr;
    QLineEdit* edttroco = nullptr;
    QLineEdit* edtobservacao = nullptr; // none unless the descriptor asks
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    virtual void limpar() = 0;
    virtual void baixar() = 0;
    virtual void saiuConta() = 0;
    virtual void saiuFormaPagamento() = 0;
    // The change: the amount paid and the discount less the balance.
    void calcularTroco();

protected:
    // The check of "Baixar": its refusal told with the focus on its field,
    // or its question asked (a "no" clears the dialog); true to go on.
    bool aceitarConferencia(const QString& erro, const QString& campo, const QString& pergunta);
};
