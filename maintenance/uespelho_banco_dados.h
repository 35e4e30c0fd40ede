#pragma once
// "Executar Espelho do Banco de Dados...": the mirror of the installation,
// made by the engine while stations may work (see espelho_banco.h), one run
// per opening of the screen.
#include "maintenance/espelho_banco.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class Tfrmespelho_banco_dados : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmespelho_banco_dados(QWidget* parent = nullptr);

    QLabel* lblpergunta = nullptr;
    QLabel* lblaviso1 = nullptr;
    QLabel* lblaviso2 = nullptr;
    QPushButton* btnexecutar = nullptr;
    QPushButton* btnSair = nullptr;
    QTimer* Timer1 = nullptr;

    // "&Executar": true when the mirror was made.
    bool btnexecutarClick();
    void Timer1Timer();

    // Tests make a step of the mirror fail (see PedidoEspelho::antesExclusao).
    std::function<void(const QString&)> antesExclusao;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    PedidoEspelho montarPedido() const;
    bool verificado_ = false;
    bool executando_ = false;
};
