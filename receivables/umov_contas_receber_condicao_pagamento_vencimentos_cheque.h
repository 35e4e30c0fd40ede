#pragma once
// "Vencimento dos Cheques Recebidos...": the received cheques of one document,
// one per due date. In title mode each cheque keeps its receivable title and
// link in step, and closing settles every cheque's title with its cheque; in
// advance mode closing ties every cheque to the advance and its account.
#include "frames/campos_dialogo.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"
#include "receivables/regras_condicao_pagamento.h"

#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableView;
namespace ui {
class DataTableModel;
}
struct ChequeVencimento;

enum class ModoVencimentosCheque { Titulos, Adiantamento };

// Opens the grid modally for the document's cheques (its kind, customer,
// number and series; an advance: "AR", its number and contaDeposito) and
// returns when the grid has closed.
void AbrirVencimentosCheque(const DocumentoTitulos& documento, ModoVencimentosCheque modo, QWidget* pai = nullptr);

class Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque : public ui::Screen {
    Q_OBJECT
public:
    Tfrmmov_contas_receber_condicao_pagamento_vencimentos_cheque(const DocumentoTitulos& documento,
                                                                 ModoVencimentosCheque modo, QWidget* parent = nullptr);

    QLineEdit* edtconta = nullptr;
    QLineEdit* edtdescricao_conta = nullptr;
    db::MemoryTable cheques;
    QTableView* RxDBGrid1 = nullptr;
    // The cheque being typed or corrected.
    QLineEdit* edtbanco = nullptr;
    QLineEdit* edtnome_banco = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edttitular = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    const DocumentoTitulos& documento() const { return doc_; }
    ModoVencimentosCheque modo() const { return modo_; }
    // Reads the document's cheques into the list again.
    void recarregar();
    // A new cheque row.
    void novaLinha();
    // The row of the list into the fields, to correct it.
    void editarLinha(int linha);
    // Stores the cheque typed (committed at once); false when refused (told).
    bool gravarLinha();
    // "&Gravar": a cheque typed in the row and not entered is stored first,
    // as Enter in "Valor" stores it; refused, the grid stays open with it.
    void gravar();
    void entrouAgencia();
    void saiuBanco();
    void saiuNumeroCheque();
    void saiuConta();
    // The closing work; false keeps the grid open.
    bool fechar();
    bool fechado() const { return fechado_; }

protected:
    void screenShown() override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    DocumentoTitulos doc_;
    ModoVencimentosCheque modo_;
    ui::DataTableModel* modelo_ = nullptr;
    LinhaDigitavel linha_;
    int numeroEditado_ = 0; // the stored cheque in the fields (0: a new one)
    int seqEditado_ = 0;
    bool fechado_ = false;
};
