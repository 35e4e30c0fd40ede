#pragma once
// Money received on one title, line by line: the title handed over in the
// document-key globals, its stored payment lines, and the line being typed
// (a new one, or a stored one chosen in the grid to be changed). A line is
// posted when Enter leaves its last field ("F.P."); every question (interest
// debt, deposit, the reversal of a changed line) is asked before the one
// transaction that stores it. "&Estornar" removes the chosen stored line.
#include "frames/campos_dialogo.h"
#include "platform/ui/screen.h"
#include "receivables/baixa_receber.h"
#include "receivables/campos_receber.h"

#include <QSet>
#include <optional>

class QLabel;
class QLineEdit;
struct CamposChaveTitulo;
class QPushButton;
class QTableWidget;

class Tfrmmov_contas_receber_baixa_titulo : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_baixa_titulo(QWidget* parent = nullptr);

    // The title's fields, read only but for "% Juros".
    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edtdocumento = nullptr;
    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtparcela = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtnome_banco = nullptr;
    QLineEdit* edtvalor_titulo = nullptr;
    QLineEdit* edtdespesas = nullptr;
    QLineEdit* edtvalor_pago = nullptr;
    QLineEdit* edtjuros_pagos = nullptr;
    QLineEdit* edtdescontos = nullptr;
    QLineEdit* edtjuros_pendentes = nullptr;
    QLineEdit* edtsaldo_titulo = nullptr;
    QLineEdit* edtdias_atraso = nullptr;
    QLineEdit* edttaxa_juros = nullptr;
    QLineEdit* edtjuros_atual = nullptr;
    QLineEdit* edtsaldo_atual = nullptr;
    // The payment lines and the line being typed.
    QTableWidget* dbit_receber = nullptr;
    QLineEdit* edtdata = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtjuros = nullptr;
    QLineEdit* edtdesconto = nullptr;
    QLineEdit* edttarifa = nullptr;
    QLineEdit* edtconta = nullptr;
    QLineEdit* edtdescricao_conta = nullptr;
    QLineEdit* edtforma_pagamento = nullptr;
    QLineEdit* edtdescricao_forma_pagamento = nullptr;
    QTableWidget* dbcheque_recebido = nullptr;
    QTableWidget* dbocorrencia = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnEstornar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnSair = nullptr;

    const Titulo& titulo() const { return titulo_; }
    const QList<LinhaPagamento>& linhas() const { return linhas_; }

    void carregar();
    void novaLinha();          // "&Limpar"
    void editarLinha(int row); // a stored line chosen in the grid
    void saiuData();
    void saiuValor();
    void saiuDesconto();
    // False when the code typed is refused (its table lacks it).
    bool saiuConta();
    bool saiuFormaPagamento();
    void pesquisarConta();
    void pesquisarFormaPagamento();
    bool postarLinha(); // true when the line was stored
    void estornar();
    // Takes a receipt typed in the row first; then stores the remark, asks
    // about the papers and closes.
    void gravar();
    // Receipt and accounting notice of the last line, as its payment form asks.
    void imprimir();

protected:
    void screenShown() override;
    // Closing with a receipt typed and not entered, or the remark changed,
    // asks first; "Sim" stores them as "&Gravar" does.
    bool screenMayClose() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The payment editor row's fields and the steps for leaving them.
    EditorPagamentoTitulo editor_{};
    SaidasEditorPagamento saidas_;
    CamposChaveTitulo camposChave();
    void mostrarTitulo();
    LinhaPagamento linhaDigitada() const;
    // The receipt typed and the remark stored; false when one was refused.
    bool gravarDigitado();
    // "&Gravar" before its closing: the above, then the papers.
    bool gravarEImprimir();
    int identificarDeposito();
    QString dadosCheque(int numero);
    int graceDias() const;

    TituloEntregue entregue_;
    Titulo titulo_;
    QList<LinhaPagamento> linhas_;
    // Payment lines received or changed in this opening of the screen.
    QSet<int> lancadasNestaAbertura_;
    std::optional<LinhaPagamento> anterior_;
    JurosTitulo juros_;
    double descontoAnterior_ = 0;
    bool carregado_ = false;
};
