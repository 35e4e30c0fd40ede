#pragma once
// "Lançamento dos Cheques Recebidos...": a customer's cheque registered (or a
// pending, unused one corrected) while a settlement with received cheques is
// being prepared. It is stored "Pendente" with no account and posts nothing;
// the settlement picks it up and posts it. Opened only from that settlement
// (F3): no access check of its own, and no deletion.
#include "frames/relatorio_base.h"
#include "treasury/cheques_recebidos.h"
#include "treasury/documento_conta.h"

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

class Tfrmmov_cheque_recebido_contas_receber : public TfrmDocumentoConta {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_recebido_contas_receber(QWidget* parent = nullptr);

    QLabel* lbstatus = nullptr;
    CampoCodigoRelatorio* banco = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;
    CampoCodigoRelatorio* cliente = nullptr;
    QLineEdit* edttitular = nullptr;
    QLineEdit* edtobservacao = nullptr;

    const std::optional<ChequeRecebido>& lido() const { return lido_; }
    // Leaving "Nr. Cheque": the leaf already on file is shown instead.
    void edtnumero_chequeExit();

protected:
    void novoDocumento() override;
    bool carregarDocumento(int numero) override;
    void gravarDocumento() override;
    void excluirDocumento(int) override {}
    bool podeExcluir() override { return false; }
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::optional<ChequeRecebido> lido_;
    std::unique_ptr<db::Transaction> trnomes_;
};
