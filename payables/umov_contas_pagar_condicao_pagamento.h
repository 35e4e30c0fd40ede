#pragma once
// "Condição de Pagamento...": a document's total turned into payable titles
// paid in cash, with company cheques issued on the spot, with customers'
// cheques passed on to the supplier, or due later; written in one
// transaction. A document that has titles already goes straight to their
// due dates.
#include "payables/condicao_pagamento_pagar.h"
#include "platform/db/memory_table.h"
#include <functional>
#include "platform/ui/screen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
namespace ui {
class DataItemDelegate;
class DataTableModel;
}

class Tfrmmov_contas_pagar_condicao_pagamento : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar_condicao_pagamento(const DocumentoTitulosPagar& documento,
                                                     QWidget* parent = nullptr);

    QTabWidget* pgcondicao = nullptr;
    // Cash and instalments.
    QLineEdit* edtconta_dinheiro = nullptr;
    QLineEdit* edtdescricao_conta_dinheiro = nullptr;
    QLineEdit* edtvalor_dinheiro = nullptr;
    QLineEdit* edtdata_pagamento = nullptr;
    QLineEdit* edtvencimento_a_prazo = nullptr;
    QLineEdit* edtparcelas_a_prazo = nullptr;
    QLineEdit* edtvalor_parcela_a_prazo = nullptr;
    QLineEdit* edttotal_a_prazo_01 = nullptr;
    QPushButton* btngerar_a_prazo = nullptr;
    QCheckBox* cbvencimento_emissao = nullptr;
    QTableView* dbvencimento_a_prazo = nullptr;
    QLineEdit* edttotal_a_pagar = nullptr;
    QLineEdit* edttotal_origem = nullptr;
    // Company cheques.
    QLineEdit* edtconta_cheque_emitido = nullptr;
    QLineEdit* edtdescricao_conta_cheque_emitido = nullptr;
    QLineEdit* edtnumero_cheque_emitido = nullptr;
    QLineEdit* edtvencimento_cheque_emitido = nullptr;
    QLineEdit* edtparcelas_cheque_emitido = nullptr;
    QLineEdit* edtvalor_parcela_cheque_emitido = nullptr;
    QPushButton* btngerar_cheque_emitido = nullptr;
    QTableView* dbcheque_emitido = nullptr;
    QLineEdit* edtdata_baixa_empresa = nullptr;
    QLineEdit* edttotal_cheque_emitido = nullptr;
    // Customers' cheques passed on.
    QTableView* dbcheque_recebido = nullptr;
    QLineEdit* edtdata_baixa = nullptr;
    QLineEdit* edttotal_cheque_recebido = nullptr;
    QPushButton* btngravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    db::MemoryTable tbpagar;
    db::MemoryTable tbcheque_emitido;
    db::MemoryTable tbcheque_recebido;

    const DocumentoTitulosPagar& documento() const { return documento_; }
    bool gravado() const { return gravado_; }

    void btnlimparClick();
    void btngerar_a_prazoClick();
    void btngerar_cheque_emitidoClick();
    void edtconta_dinheiroExit();
    void edtparcelas_a_prazoExit();
    void edtconta_cheque_emitidoExit();
    void atualizarTotais();
    // An instalment typed by hand: a new row at the end (next Parcela, the
    // document's issue date), on its due date.
    void novaParcela();
    // Entering the value of an instalment without one proposes what the
    // document still lacks; nothing left: on to "Gravar".
    void proporValorParcela();
    // The checks, the question on the difference, the save in one
    // transaction, the cheques printed after the commit; true when saved.
    bool btngravarClick();
    PedidoCondicaoPagar pedido() const;

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void excluirLinha(QTableView* grade, db::MemoryTable& tabela, const QString& pergunta);
    // The cheque rows: typed cells checked as the row is stored; a row
    // refused is told and its change dropped (false).
    void prepararChequesEmitidos();
    void prepararChequesRecebidos();
    // A code column of a cheque grid: F4 and the cell's ellipsis run pesquisa.
    ui::DataItemDelegate* colunaPesquisaCheque(QTableView* grade, int coluna, std::function<QString()> pesquisa);
    // F3 in a cell: the registration opened modally.
    std::function<QString(int)> cadastroNaCelula(const QString& classe);
    bool guardarCheque(db::MemoryTable& tabela);
    db::MemoryTable& tabelaDaGrade(QTableView* grade);
    ui::DataTableModel* modeloDaGrade(QTableView* grade) const;
    // Into a cheque grid: on its first column, a row to type in when empty.
    void entrarGradeCheque(QTableView* grade);
    // Enter in a cheque grid: the next column, the next row past the last.
    void enterGradeCheque(QTableView* grade);
    // Stores the row and moves to the next one (a new one after the last).
    void proximaLinhaCheque(QTableView* grade);
    // A customer's cheque found by bank, branch, account and number: its
    // number, value and holder copied, or cleared when there is none.
    void chequeRecebidoPorChave(const QString& campo, const QVariant& valor);
    // Stores the instalment being typed; false when its checks refused it.
    bool guardarParcelaDigitada();
    // The instalments stored in the list (not the row being typed).
    double totalParcelasGuardadas() const;
    void imprimirCheques(const QList<int>& cheques);

    DocumentoTitulosPagar documento_;
    QString nomeFornecedor_;
    ui::DataTableModel* modeloPagar_ = nullptr;
    ui::DataTableModel* modeloEmitidos_ = nullptr;
    ui::DataTableModel* modeloRecebidos_ = nullptr;
    bool gravado_ = false;
    bool linhaChequeRemovida_ = false;
};

// Opens the payment condition of the document modally (its due dates when
// it has titles already). Callers fill the document whole.
void AbrirCondicaoPagamentoPagar(const DocumentoTitulosPagar& documento, QWidget* pai = nullptr);
