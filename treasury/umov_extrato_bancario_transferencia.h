#pragma once
// Money moved between two accounts of the company: the transfer row and its
// two postings are stored together; a stored transfer cannot be changed,
// and deleting it posts the two reversals.
#include "treasury/documento_conta.h"
#include "treasury/movimentos_conta.h"

class Tfrmmov_extrato_bancario_transferencia : public TfrmDocumentoConta {
    Q_OBJECT
public:
    explicit Tfrmmov_extrato_bancario_transferencia(QWidget* parent = nullptr);

    QLineEdit* edtdata = nullptr;
    CampoContaDocumento contaOrigem;
    CampoContaDocumento contaDestino;
    QLineEdit* edtobservacao = nullptr;
    QLineEdit* edtvalor = nullptr;

protected:
    void novoDocumento() override;
    bool carregarDocumento(int numero) override;
    void gravarDocumento() override;
    void excluirDocumento(int numero) override;
};
