#pragma once
// The question asked when a title's payment is above its balance: the excess
// as interest, as change, as the supplier's advance, or kept in the title
// with a reason. It only answers (opcao(), motivo(), and the global
// QuantidadeCopias); the settlement applies it. It closes only with an
// answer.
#include "treasury/regras_baixa_pagar.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfrmselecao_contas_pagar_valor_maior_saldo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmselecao_contas_pagar_valor_maior_saldo(QWidget* parent = nullptr);

    QCheckBox* cbjuros = nullptr;
    QCheckBox* cbtroco = nullptr;
    QCheckBox* cbadiantamento = nullptr;
    QCheckBox* cbvalor_titulo = nullptr;
    QLineEdit* edtmotivo = nullptr;
    QPushButton* btnvoltar = nullptr;

    OpcaoValorMaior opcao() const { return opcao_; }
    QString motivo() const { return motivo_; }
    void voltar();

protected:
    void reject() override; // Esc does not close it
    void keyPressEvent(QKeyEvent* e) override;

private:
    void marcar(QCheckBox* caixa, bool ligado);
    OpcaoValorMaior opcao_ = OpcaoValorMaior::Nenhuma;
    QString motivo_;
};
