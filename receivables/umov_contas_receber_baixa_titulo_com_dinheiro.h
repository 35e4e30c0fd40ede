#pragma once
// One amount of money for the marked (or listed) titles: the account, the
// payment form, the date, the amount, a discount and a remark, checked and
// handed back; the excess is taken as interest, change or the customer's
// advance (typed on the advance screen, stored with the run). Nothing is
// written here: the list settles its titles in one transaction afterwards.
#include "frames/baixa_dinheiro_base.h"
#include "receivables/adiantamento_recebimento.h"

#include <QDate>
#include <optional>

class QLineEdit;
class QPushButton;

// What the dialog hands back (also in the settlement globals).
struct ValoresBaixa {
    int conta = 0;
    int formaPagamento = 0;
    QDate data;
    double valor = 0;
    double desconto = 0;   // minus the excess when it is taken as interest
    double excedente = 0;
    int opcaoExcedente = 0; // 1 interest, 2 change, 3 advance
    int contaTroco = 0;
    QString observacao;
    std::optional<AdiantamentoRecebimento> adiantamento; // option 3: typed, stored by the run
};

class Tfrmmov_contas_receber_baixa_titulo_com_dinheiro : public TfrmBaixaDinheiroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_baixa_titulo_com_dinheiro(QWidget* parent = nullptr);

    const std::optional<ValoresBaixa>& resultado() const { return resultado_; }
    void limpar() override;
    void baixar() override;
    void saiuConta() override;
    void saiuFormaPagamento() override;
    // The payment form typed read again; false when it is refused.
    bool lerFormaPagamento();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::optional<ValoresBaixa> resultado_;
};
