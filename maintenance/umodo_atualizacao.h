#pragma once
// The countdown a station shows when its company's update mode is on: the
// station that switched the mode on sees a closable thirty-second notice,
// every other station ten seconds and then the program ends.
#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

// Tick of the countdown (ms); tests make it short.
inline int IntervaloContagemModoAtualizacaoMs = 1000;

// The line shown while counting: the switching station's notice, or the
// time left before this station ends.
QString TextoContagemModoAtualizacao(bool estacaoLocal, int segundos);

class Tfrmmodo_atualizacao : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmmodo_atualizacao(QWidget* parent = nullptr, int intervaloMs = IntervaloContagemModoAtualizacaoMs);

    QLabel* lbltitulo = nullptr;
    QLabel* lblmensagem = nullptr;
    QLabel* lblfechar = nullptr;
    QTimer* Timer1 = nullptr;

    int SegundosRestantes() const { return segundos_; }
    void Timer1Timer();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool estacaoLocal_ = false;
    int segundos_ = 0;
    bool encerrando_ = false;
};

// Makes the update mode show this form and the support password prompt
// (the program's start-up calls it once).
void InstalarTelasModoAtualizacao();
