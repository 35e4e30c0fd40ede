#pragma once
// One cash amount for the marked (or listed) payable titles: the account,
// the payment form, the date, the amount and a discount, checked and handed
// back. Nothing is written here: the list pays its titles afterwards in one
// transaction (BaixarDinheiroPagar).
#include "frames/baixa_dinheiro_base.h"
#include "treasury/regras_baixa_pagar.h"

#include <optional>

class QLineEdit;
class QPushButton;

class Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro : public TfrmBaixaDinheiroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar_baixa_titulo_com_dinheiro(QWidget* parent = nullptr);

    // The balances offered: of the marked titles (0: none marked) and of
    // all listed titles.
    void definirSaldos(double saldoSelecionado, double saldoTitulos);

    // None when the screen was left without "Baixar".
    const std::optional<ValoresBaixaPagar>& resultado() const { return resultado_; }
    void limpar() override;
    void baixar() override;
    void saiuConta() override;
    // The codes typed read again; false when one is refused.
    bool lerConta();
    bool lerFormaPagamento();
    void saiuFormaPagamento() override;

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    double saldoSelecionado_ = 0;
    double saldoTitulos_ = 0;
    std::optional<ValoresBaixaPagar> resultado_;
};
