#pragma once
// What the statement and the screens that post on an account show alike:
// the account field with its stepping keys, the seven figures of the
// account with the buttons of their detail views, and the account's lines,
// newest first, reversals in red.
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"
#include "treasury/movimentos_conta.h"

#include <QList>

#include <memory>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QVBoxLayout;
namespace ui {
class DataTableModel;
}

class TfrmExtratoContaBase : public ui::Screen {
    Q_OBJECT
public:
    // titulo: the caption; dinheiro: what "Total em Dinheiro" shows.
    TfrmExtratoContaBase(const QString& nomeFormulario, const QString& titulo, DinheiroPainel dinheiro,
                         const QString& seta, QWidget* parent = nullptr);
    ~TfrmExtratoContaBase() override;

    std::unique_ptr<db::Transaction> trconta;
    std::unique_ptr<db::Query> qrit_conta;
    QLineEdit* edtcadastro = nullptr;
    QLineEdit* edtdescricao = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProcurar = nullptr;
    QToolButton* btnProximo = nullptr;
    QLineEdit* edtsaldo_atual = nullptr;
    QLineEdit* edttotal_dinheiro = nullptr;
    QLineEdit* edttotal_cheque_recebido = nullptr;
    QLineEdit* edtdeposito_vinculado = nullptr;
    QLineEdit* edtcheque_nao_compensado = nullptr;
    QLineEdit* edtprogramacao_pagamento = nullptr;
    QLineEdit* edtsaldo_disponivel = nullptr;
    QPushButton* btncheque_recebido = nullptr;
    QPushButton* btndeposito_vinculado = nullptr;
    QPushButton* btncheque_nao_compensado = nullptr;
    QPushButton* btnprogramacao_pagamento = nullptr;
    QTableView* dbconta = nullptr;
    QPushButton* btnSair = nullptr;

    // The account loaded (0: none) and its figures.
    int contaAtual() const { return conta_; }
    const PainelConta& painel() const { return painel_; }
    // Loads an account: its row, lines and figures read again.
    void carregarConta(int codigo);
    // The code typed (empty reads as 0).
    int codigoDigitado() const;
    // The account field's leave rule and keys.
    void saiuConta();
    void anterior();
    void proximo();
    void procurar();
    void pesquisarConta();
    // Opens a detail view for the typed account.
    void abrirVisao(const QString& classe);

protected:
    // Where a screen puts its own entries (between the account and the panel).
    QVBoxLayout* areaPropria() const { return area_; }
    // Shows figures other than the account's (a preview).
    void mostrarFiguras(double saldoAtual, double totalDinheiro, double saldoDisponivel);
    // Keeps the panel to the balance, the cash and the cheques held, and
    // lists the lines in the order they were posted, whatever their dates.
    void mostrarSoDinheiro();
    virtual void contaCarregada() {}
    void screenShown() override;
    void screenClosing() override;

private:
    void irPara(const QString& comparacao, bool decrescente);
    void mostrarPainel();

    DinheiroPainel dinheiro_;
    bool soDinheiro_ = false;
    QList<QWidget*> alemDoDinheiro_;
    int conta_ = 0;
    PainelConta painel_;
    QVBoxLayout* area_ = nullptr;
    ui::DataTableModel* modelo_ = nullptr;
};

// Numbers as the figures show them (",0.00").
QString FormatarValorExtrato(double valor);
