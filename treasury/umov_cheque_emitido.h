#pragma once
// Cheques the company writes on its own accounts to pay payable titles:
// the cheque, the titles it pays (chosen in the payable lookup), removal of
// a payment, deletion and cancellation (its payments undone), and a copy of
// the cheque on A4. Writing it moves no money; the account is debited when
// it clears.
#include "treasury/cheques_emitidos.h"
#include "treasury/documento_conta.h"

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QStandardItemModel;
class QTableView;

class Tfrmmov_cheque_emitido : public TfrmDocumentoConta {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_emitido(QWidget* parent = nullptr);

    CampoContaDocumento conta;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QLabel* lbstatus = nullptr;
    QLineEdit* edttotal = nullptr;
    QTableView* dbgrid = nullptr;
    QStandardItemModel* modelo = nullptr;
    QFrame* pnmotivo = nullptr;
    QLabel* lbmotivo = nullptr;
    QPushButton* btnconsulta = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnimprimir = nullptr;

    // The cheque as loaded (none for a new one).
    const std::optional<ChequeEmitido>& lido() const { return lido_; }
    const QList<PagamentoChequeEmitido>& pagamentos() const { return pagamentos_; }
    // "Consultar": saves the header, then pays the titles chosen in the lookup.
    void btnconsultaClick();
    // Delete released in the grid: removes the current payment.
    void removerPagamento();
    void btnCancelarClick();
    void btnimprimirClick();
    void pesquisarCheque();
    // Leaving "Nr. Cheque": a leaf already written is loaded instead.
    void edtnumero_chequeExit();
    // Entering the payment grid: the header is stored first, as "&Gravar" does.
    void entrarGrade();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void novoDocumento() override;
    bool carregarDocumento(int numero) override;
    void gravarDocumento() override;
    void excluirDocumento(int numero) override;
    bool podeExcluir() override;

private:
    ChequeEmitido chequeDaTela() const;
    // Stores the header; false (told) when refused.
    bool salvarCabecalho();
    void mostrarPagamentos();
    // "O Cheque da Conta Corrente ... se encontra <status>" when not pending.
    bool recusarSeNaoPendente(const QString& fim);
    // The settlement password before the cheque's payments are taken back;
    // true at once when it has none.
    bool senhaEstornoPagamentos();
    // Deletes or cancels the loaded cheque through `operacao` in its own
    // transaction and records the payments it removed and the cheque; false
    // (told) when refused.
    bool encerrarCheque(const std::function<QList<PagamentoChequeEmitido>(db::Transaction&)>& operacao);
    // Puts the focus in the grid without storing the header again.
    void focarGrade();
    std::optional<ChequeEmitido> lido_;
    QList<PagamentoChequeEmitido> pagamentos_;
    bool entrandoGrade_ = false;
};
