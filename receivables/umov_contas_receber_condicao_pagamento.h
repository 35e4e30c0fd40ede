#pragma once
// The payment condition of a document: its total turned into titles paid in
// cash, in portfolio instalments or with the customer's cheques, written in
// one transaction; then the due-date grid of the kind chosen. A document
// that has titles already goes straight to its portfolio grid.
#include "receivables/condicao_pagamento.h"
#include "platform/ui/screen.h"

#include <functional>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;


// Runs a receivables operation on a transaction of its own, committed when it
// succeeds. A refusal is told after the rollback (recusado, when given, runs
// then too: the focus to the field) and a database error is translated;
// both answer nothing.
std::optional<ResultadoReceber> OperarReceber(const std::function<ResultadoReceber(db::Transaction&)>& operacao,
                                              const std::function<void(const ErroReceber&)>& recusado = {});

// The account lookup of the receivables' account fields (F4): the code
// chosen, 0 when none.
int PesquisarContaCorrenteReceber(const QString& descricao, const QString& tituloChamador);
// The bank lookup (F4): the code chosen, 0 when none.
int PesquisarBancoReceber(const QString& nome, const QString& tituloChamador);

class Tfrmmov_contas_receber_condicao_pagamento : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_condicao_pagamento(const DocumentoTitulos& documento, QWidget* parent = nullptr);

    QPushButton* btndinheiro = nullptr;
    QPushButton* btnaprazo = nullptr;
    QPushButton* btncheque = nullptr;
    QGroupBox* gbpagamento_dinheiro = nullptr;
    QLineEdit* edtconta_dinheiro = nullptr;
    QLineEdit* edtdescricao_conta_dinheiro = nullptr;
    QLineEdit* edtvalor_dinheiro = nullptr;
    QLineEdit* edtdata_recebimento = nullptr;
    QGroupBox* gbvencimento_a_prazo = nullptr;
    QLineEdit* edtvencimento_carteira = nullptr;
    QLineEdit* edtparcelas_carteira = nullptr;
    QLineEdit* edtvalor_parcela_carteira = nullptr;
    QLineEdit* edttotal_carteira = nullptr;
    QGroupBox* gbpagamento_cheque = nullptr;
    QLineEdit* edtbanco = nullptr;
    QLineEdit* edtnome_banco = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edtvencimento_cheque = nullptr;
    QLineEdit* edtparcelas_cheque = nullptr;
    QLineEdit* edtvalor_parcela_cheque = nullptr;
    QLineEdit* edttotal_cheque = nullptr;
    QPushButton* btngravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    const DocumentoTitulos& documento() const { return documento_; }
    TipoCondicaoPagamento tipo() const { return tipo_; }

    void btndinheiroClick();
    void btnaprazoClick();
    void btnchequeClick();
    void btnlimparClick();
    // The checks, the save in one transaction, then the grid of the kind;
    // true when the titles were written.
    bool btngravarClick();
    void edtparcelas_carteiraExit();
    void edtparcelas_chequeExit();
    // The account or bank typed read again: false when it is refused.
    bool saiuConta();
    bool saiuBanco();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarTipo(TipoCondicaoPagamento tipo);
    PedidoCondicaoPagamento pedido() const;
    void abrirVencimentos();

    DocumentoTitulos documento_;
    TipoCondicaoPagamento tipo_ = TipoCondicaoPagamento::Nenhum;
};
