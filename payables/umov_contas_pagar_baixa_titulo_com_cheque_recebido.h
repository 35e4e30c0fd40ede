#pragma once
// "Baixa dos Títulos com Cheques de Terceiros...": a supplier's titles paid
// by passing on customers' cheques the company holds, picked by their
// number or by bank, agency, account and leaf.
#include "payables/tela_baixa_cheques_pagar.h"

class Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido : public TelaBaixaChequesPagar {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar_baixa_titulo_com_cheque_recebido(QWidget* parent = nullptr);

    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtbanco = nullptr;
    QLineEdit* edtnome_banco = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edttitular = nullptr;

    bool aceitarLinha() override;
    // F4: a pending cheque chosen in the received-cheque lookup fills the row.
    void escolherCheque();
    QList<ChequeRecebidoBaixaPagar> cheques() const { return cheques_; }

protected:
    void montarLinha(QBoxLayout* linha) override;
    void limparLinha() override;
    void limparCheques() override { cheques_.clear(); }
    void removerCheque(int linha) override { cheques_.removeAt(linha); }
    QList<double> valoresCheques() const override;
    void completarPedido(PedidoChequesPagar& p) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrar(const ChequeRecebidoBaixaPagar& c);
    QList<ChequeRecebidoBaixaPagar> cheques_;
};
