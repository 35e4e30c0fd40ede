#pragma once
// What both entries of a customer's cheque share: the leaf fields (bank,
// branch, account, number, dates, value, customer, holder, notes), the
// cheque as loaded, how a stored cheque fills them and how they are read
// back, and the leaf already on file found on leaving "Nr. Cheque". Each
// entry lays the fields out and stores the cheque its own way.
#include "frames/relatorio_base.h"
#include "platform/db/transaction.h"
#include "treasury/cheques_recebidos.h"
#include "treasury/documento_conta.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

class TfrmFolhaChequeRecebido : public TfrmDocumentoConta {
    Q_OBJECT
public:
    TfrmFolhaChequeRecebido(const QString& nomeFormulario, const QString& titulo, QWidget* parent);

    QLabel* lbstatus = nullptr;
    CampoCodigoRelatorio* banco = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    CampoCodigoRelatorio* cliente = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edttitular = nullptr;
    QLineEdit* edtobservacao = nullptr;

    // The cheque as loaded (none for a new one).
    const std::optional<ChequeRecebido>& lido() const { return lido_; }
    // Leaving "Nr. Cheque": a leaf already entered is loaded instead.
    void edtnumero_chequeExit();
    // Entering the holder while blank: the customer's name, as much of it
    // as the holder keeps, the user told when that is not all of it.
    void proporTitular();

protected:
    // "dd/MM/yyyy", empty for no date.
    static QString textoData(const QDate& d);
    // The stored cheque read into lido_; false when none.
    bool lerCheque(int numero);
    // Bank, branch, account and cheque number shown.
    void mostrarFolha(const ChequeRecebido& c);
    // Issue, due date and value shown.
    void mostrarDatasValor(const ChequeRecebido& c);
    // The cheque as loaded (or a new one, under the typed number) with the
    // leaf fields as typed.
    ChequeRecebido folhaDaTela() const;
    // Stores `c`: `conferir` first, then `naTransacao` in the storing
    // transaction; a refusal is told (focus on the field it names) and keeps
    // the fields. Stored, the inclusion or change is recorded and the fields
    // emptied.
    void gravarCheque(ChequeRecebido c, bool novo, const std::function<void()>& conferir,
                      const std::function<void(db::Transaction&)>& naTransacao);

    std::unique_ptr<db::Transaction> trnomes_;
    std::optional<ChequeRecebido> lido_;
};
