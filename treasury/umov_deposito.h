#pragma once
// Unidentified deposits: money credited to an account at once, whose titles
// are named later by the receivable settlement. Account, date and value of a
// stored deposit never change; a closed ("Baixado") or partly used deposit
// is only shown.
#include "treasury/documento_conta.h"
#include "treasury/movimentos_conta.h"

#include <optional>

class QLabel;

class Tfrmmov_deposito : public TfrmDocumentoConta {
    Q_OBJECT
public:
    explicit Tfrmmov_deposito(QWidget* parent = nullptr);

    QLineEdit* edtdata = nullptr;
    CampoContaDocumento conta;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLabel* edtstatus = nullptr;

    void pesquisarDeposito();

protected:
    void novoDocumento() override;
    bool carregarDocumento(int numero) override;
    void gravarDocumento() override;
    void excluirDocumento(int numero) override;

private:
    void mostrarSomenteLeitura(bool baixado);
    // The deposit as it was loaded (none for a new one).
    std::optional<Deposito> lido_;
};
