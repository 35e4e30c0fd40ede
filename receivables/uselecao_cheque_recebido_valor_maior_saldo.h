#pragma once
// The question asked when a payment exceeds what it settles: the excess as
// interest (1), as change (2) or as a customer advance (3). Callers replace
// the texts and may switch options off; the option chosen comes back from
// opcao() and in QuantidadeCopias. It closes only with an option chosen.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class Tfrmselecao_cheque_recebido_valor_maior_saldo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmselecao_cheque_recebido_valor_maior_saldo(QWidget* parent = nullptr);

    QLabel* lbltitulo_01 = nullptr;
    QLabel* lbltitulo_02 = nullptr;
    QCheckBox* cbjuros = nullptr;
    QLabel* lbljuros = nullptr;
    QCheckBox* cbtroco = nullptr;
    QLabel* lbltroco_01 = nullptr;
    QLabel* lbltroco_02 = nullptr;
    QCheckBox* cbadiantamento = nullptr;
    QLabel* lbladiantamento = nullptr;
    QPushButton* btnvoltar = nullptr;

    void definirTitulos(const QString& linha1, const QString& linha2);
    // opcao 1..3: the option's caption and its explanation lines.
    void definirOpcao(int opcao, const QString& legenda, const QStringList& explicacao);
    void habilitarOpcao(int opcao, bool habilitada);
    int opcao() const { return opcao_; }
    void voltar();

protected:
    void reject() override; // Esc does not close it
    void keyPressEvent(QKeyEvent* e) override;

private:
    void marcar(int opcao, bool ligado);
    QCheckBox* caixa(int opcao) const;
    int opcao_ = 0;
};
