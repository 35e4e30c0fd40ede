#pragma once
// The payments of one payable title, item by item: the title handed over in
// the document-key globals and FornecedorAtual, its stored items, and the
// item being typed (a new one, or a stored one chosen in the grid to be
// changed). An item is stored when Enter leaves its last field ("F.P.");
// every question (the excess, an old date, the reversal of a changed item)
// is asked before the one transaction that stores it. "&Estorno" removes
// the chosen stored item. Items paid with cheques are shown, never changed.
#include "payables/adiantamento_pagar.h"
#include "treasury/regras_baixa_pagar.h"
#include "frames/campos_dialogo.h"
#include "platform/ui/screen.h"

#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_contas_pagar_baixa_titulo : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar_baixa_titulo(QWidget* parent = nullptr);

    QLineEdit* edtnome_fornecedor = nullptr;
    QLineEdit* edtendereco = nullptr;
    QLineEdit* edtcidade = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtdocumento = nullptr;
    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtparcela = nullptr;
    QLineEdit* edtvalor_titulo = nullptr;
    QLineEdit* edtvalor_pago = nullptr;
    QLineEdit* edtsaldo_titulo = nullptr;
    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtplano_contas = nullptr;
    QLineEdit* edtdescricao_plano_contas = nullptr;
    QLineEdit* edtcentro_custo = nullptr;
    QLineEdit* edtdescricao_centro_custo = nullptr;
    QTableWidget* dbpagar = nullptr;
    QLineEdit* edtdata = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtjuros = nullptr;
    QLineEdit* edtdesconto = nullptr;
    QLineEdit* edtconta = nullptr;
    QLineEdit* edtdescricao_conta = nullptr;
    QLineEdit* edtforma_pagamento = nullptr;
    QLineEdit* edtdescricao_forma_pagamento = nullptr;
    QTableWidget* dbcheque_emitido = nullptr;
    QTableWidget* dbcheque_recebido = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnEstorno = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    const TituloPagar& titulo() const { return titulo_; }
    const QList<ItemPagar>& itens() const { return itens_; }
    // The supplier's advance typed for the item's excess, stored and
    // executed with the item.
    const std::optional<AdiantamentoPagar>& adiantamento() const { return adiantamento_; }

    void carregar();
    void novoItem();           // "&Limpar"
    void editarItem(int row);  // a stored item chosen in the grid
    void saiuData();
    void saiuValor();
    void saiuDesconto();
    // False when the code typed is refused (its table lacks it).
    bool saiuConta();
    bool saiuFormaPagamento();
    void pesquisarConta();
    void pesquisarFormaPagamento();
    bool postarItem(); // true when the item was stored
    void estornar();
    // Takes a payment typed in the row first; then stores the remark and closes.
    void gravar();

protected:
    void screenShown() override;
    // Closing with a payment typed and not entered, or the remark changed,
    // asks first; "Sim" stores them as "&Gravar" does.
    bool screenMayClose() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The payment editor row's fields and the steps for leaving them.
    EditorPagamentoTitulo editor_{};
    SaidasEditorPagamento saidas_;
    ItemPagar itemDigitado() const;
    // The payment typed and the remark stored; false when one was refused.
    bool gravarDigitado();
    QString dadosChequeEmitido(int numero);
    QString descricaoConta(int conta);
    QString descricaoForma(int forma);

    ChaveTituloPagar chave_;
    TituloPagar titulo_;
    QList<ItemPagar> itens_;
    std::optional<ItemPagar> anterior_;
    QString motivo_;
    std::optional<AdiantamentoPagar> adiantamento_;
    double descontoAnterior_ = 0;
    bool carregado_ = false;
};
