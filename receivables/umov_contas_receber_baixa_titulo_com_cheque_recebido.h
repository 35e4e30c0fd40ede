#pragma once
// "Baixa dos Títulos com Cheques de Terceiros...": the customer's open titles
// (or the ones the calling screen marked) settled with received cheques,
// typed in or picked among the customer's pending cheques. The list lives in
// memory, each row telling whether it is a stored cheque or a new one;
// "Baixar" hands it to the writer in one transaction and closes.
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"
#include "receivables/baixa_receber.h"

#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace ui {
class DataTableModel;
}

// The titles the calling screen marked (empty: none marked), handed over
// with SaldoTitulosSelecionados.
inline QList<ChaveTitulo> TitulosMarcadosBaixaCheques;

class Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_baixa_titulo_com_cheque_recebido(QWidget* parent = nullptr);

    // The cheque list: one row per cheque, ARMAZENADO "S" for a stored one.
    db::MemoryTable cheques;
    QTableView* dbcheques = nullptr;
    // The row being typed.
    QLineEdit* edtbanco = nullptr;
    QLineEdit* edtnome_banco = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edttitular = nullptr;
    QLineEdit* edtinstrucao = nullptr;
    QLabel* lblinstrucao = nullptr;
    // Below the list.
    QLineEdit* edtconta = nullptr;
    QLineEdit* edtdescricao_conta = nullptr;
    QLineEdit* edtdata_baixa = nullptr;
    QLineEdit* edttotal = nullptr;
    QLineEdit* edtdesconto = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLineEdit* edtsaldo_atual = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void limpar();
    // The row typed into the list, after its checks; false when refused (told).
    bool aceitarLinha();
    // Leaving a field of the leaf: the stored cheque with that identity fills the row.
    void procurarChequeGuardado();
    void saiuBanco();
    void saiuConta();
    void saiuVencimento();
    // F4 in "Banco": a pending cheque chosen in the lookup.
    void escolherCheque();
    // F3 in "Banco": the cheque register.
    void cadastrarCheque();
    // "I.C.": the collection instruction typed, emptied when it does not
    // exist; F4 picks one, F3 opens its register.
    bool saiuInstrucao(); // false when refused
    void escolherInstrucao();
    void cadastrarInstrucao();
    // The Delete key on the list.
    void excluirLinha();
    void baixar();
    double total() const;
    // The stored cheque on the row being typed (0: a new cheque).
    int chequeGuardado() const { return guardado_; }

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void limparLinha();
    void mostrarGuardado(const SituacaoChequeBaixa& c);
    void atualizarSaldos();
    int guardado_ = 0;
    ui::DataTableModel* modelo_ = nullptr;
    bool exigeInstrucao_ = false;
    // The customer whose titles the list handed over, taken as the screen
    // opens: a register or history opened from here hands over its own.
    int cliente_ = 0;
};
