#pragma once
// Takes money, one received cheque or every cheque held out of a cash
// account, each with its expense posting. Posts only: no history row.
#include "treasury/extrato_conta.h"

class QComboBox;
class QLabel;

class Tfrmmov_extrato_bancario_retirada : public TfrmExtratoContaBase {
    Q_OBJECT
public:
    explicit Tfrmmov_extrato_bancario_retirada(QWidget* parent = nullptr);

    QComboBox* cbtipo_retirada = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtbanco = nullptr;
    QLineEdit* edtnome_banco = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edtvalor_cheque = nullptr;
    QPushButton* btnretirada = nullptr;
    QPushButton* btnretirada_cheque_parcial = nullptr;
    QPushButton* btnlimpar = nullptr;

    int chequeEscolhido() const { return cheque_; }
    void cbtipo_retiradaChange();
    void edtbancoButtonClick();
    // Loads the cheque picked (0 or a number without row: none).
    void escolherCheque(int numero);
    void btnretirada_cheque_parcialClick();
    void btnlimparClick();

protected:
    void screenShown() override;

private:
    QList<QWidget*> camposCheque_;
    QLabel* lbvalor_ = nullptr;
    int cheque_ = 0;
};
