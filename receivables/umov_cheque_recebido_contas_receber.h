#pragma once
// "Lançamento dos Cheques Recebidos...": a customer's cheque registered (or a
// pending, unused one corrected) while a settlement with received cheques is
// being prepared. It is stored "Pendente" with no account and posts nothing;
// the settlement picks it up and posts it. Opened only from that settlement
// (F3): no access check of its own, and no deletion.
#include "treasury/folha_cheque_recebido.h"

class Tfrmmov_cheque_recebido_contas_receber : public TfrmFolhaChequeRecebido {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_recebido_contas_receber(QWidget* parent = nullptr);

protected:
    void novoDocumento() override;
    bool carregarDocumento(int numero) override;
    void gravarDocumento() override;
    void excluirDocumento(int) override {}
    bool podeExcluir() override { return false; }
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
