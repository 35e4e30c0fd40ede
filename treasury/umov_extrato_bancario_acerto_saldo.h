#pragma once
// Corrects the balance of an account with one posting "Acerto do Saldo",
// showing beforehand what the figures would become. Posts only: no history
// row, no change to past lines.
#include "treasury/extrato_conta.h"

class QDateEdit;

class Tfrmmov_extrato_bancario_acerto_saldo : public TfrmExtratoContaBase {
    Q_OBJECT
public:
    explicit Tfrmmov_extrato_bancario_acerto_saldo(QWidget* parent = nullptr);

    QLineEdit* edtdata_acerto = nullptr; // dd/mm/yyyy
    QLineEdit* edtmotivo = nullptr;
    QLineEdit* edtdebito = nullptr;
    QLineEdit* edtcredito = nullptr;
    QPushButton* btnalterar = nullptr;
    QPushButton* btnlimpar = nullptr;

    void edtdebitoExit();  // the preview
    void btnalterarClick();
    void btnlimparClick();

protected:
    void screenShown() override;
};
