#pragma once
// "Adiantamentos de Fornecedores...": money handed to a supplier ahead of
// its titles, in money from a deposit account, in customers' cheques and in
// cheques the company issues. The header is stored (and, when the user
// says so, executed) in one transaction; cheque rows are added to a stored
// open advance and removed, with what they moved, from any. Opened for a
// settlement's excess, the screen is filled from the settlement and hands
// the advance back, which the settlement stores and executes with itself.
#include "payables/adiantamento_pagar.h"
#include "receivables/umov_adiantamento_recebimento.h"
#include "treasury/documento_adiantamento.h"

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;

// Opens the screen for a settlement's excess and answers the advance typed
// (not stored; its deposit account is the settlement's), or nothing when it
// was closed without "Gravar".
std::optional<AdiantamentoPagar> PedirAdiantamentoPagarDoExcedente(int fornecedor, const QString& historico,
                                                                   double valor);

// The notice of a stored advance: its total is the money part and every cheque.
TextosAvisoAdiantamento TextosAvisoAdiantamentoPagar(const AdiantamentoPagar& a, double total,
                                                     const QString& empresa, const QString& descricaoConta);

class Tfrmmov_adiantamento_pagamento : public TfrmDocumentoAdiantamento {
    Q_OBJECT
public:
    explicit Tfrmmov_adiantamento_pagamento(QWidget* parent = nullptr);
    ~Tfrmmov_adiantamento_pagamento() override;

    CampoCodigoRelatorio* fornecedor = nullptr;
    QLineEdit* edtstatus = nullptr;
    QPushButton* btnimprimir = nullptr;
    // Received cheques: the cheque's number (F4 its lookup), Enter adds it.
    QTableWidget* dbcheque_recebido = nullptr;
    QLineEdit* edtcheque_recebido = nullptr;
    // Issued cheques: account, leaf number, due date and value; Enter in the
    // value adds it.
    QTableWidget* dbcheque_emitido = nullptr;
    QLineEdit* edtconta_cheque = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edtvencimento_cheque = nullptr;
    QLineEdit* edtvalor_cheque = nullptr;

    const std::optional<AdiantamentoPagar>& lido() const { return lido_; }
    AdiantamentoPagar adiantamentoDaTela() const;
    // The cheque typed in its row added to the advance (Enter in its last
    // field); false when refused (told). A row without its cheque number or
    // account adds nothing.
    bool incluirChequeRecebido();
    bool incluirChequeEmitido();
    void pesquisarChequeRecebido();
    // The current row of a grid, after the question (Delete).
    void excluirCheque(bool recebido);
    void pesquisarAdiantamento();
    void imprimir();
    // Stores the header; `executar`: the save of "&Gravar" (asks whether to
    // execute). False when refused.
    bool gravarCabecalho(bool executar);

    bool paraExcedente = false;

protected:
    void novoDocumento() override;
    bool carregarDocumento(int numero) override;
    void gravarDocumento() override;
    void excluirDocumento(int numero) override;
    FiltroPesquisaEstruturado filtroConta(const QLineEdit* codigo) const override;
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrar(const AdiantamentoPagar& a);
    void mostrarCheques();
    // The advance stored before a cheque row is added (saved first when new).
    bool cabecalhoGravado();
    std::optional<AdiantamentoPagar> lido_;
    QList<ChequeRecebidoAdiantamentoPagar> recebidos_;
    QList<ChequeEmitidoAdiantamentoPagar> emitidos_;
};
