#pragma once
// A customer's cheque passed on to a supplier that bounced and came back
// through the supplier: the titles of both sides reopened, the cheque's
// arrival and pass-on reversed on their accounts, the cheque "Devolvido".
#include "treasury/cheque_repassado_tela.h"

class Tfrmmov_cheque_recebido_devolucao_cheque_repassado : public TfrmChequeRepassadoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_recebido_devolucao_cheque_repassado(QWidget* parent = nullptr);

    QLineEdit* edtconta = nullptr;
    QLineEdit* edtdescricao_conta = nullptr;
    QLineEdit* edtfornecedor = nullptr;
    QLineEdit* edtnome_fornecedor = nullptr;

    void btnGravarClick();
    void btnlimparClick();
    // Leaving "Número": shows a passed-on cheque, refuses any other.
    void saiuNumero();
    void pesquisarCheque();

protected:
    void mostrar(const std::optional<ChequeRecebido>& c) override;
    void screenShown() override;

private:
    // Shows the cheque when it is passed on; false (told) when it is not.
    bool mostrarRepassado(const std::optional<ChequeRecebido>& c);
};
