#pragma once
// The splash shown once before the start-up login; it closes itself.
#include <QDialog>

class QLabel;
class QTimer;

class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // The timer's period and the tick that closes the splash (1.5 seconds).
    static constexpr int IntervaloMs = 250;
    static constexpr int TicksAteFechar = 6;

    QLabel* lbltitulo = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Timer1Timer();
    int ticks_ = 0;
};

// The start-up login: the splash, then the login form, also when the data
// module has no connection (the form then tries it again). True when a user
// logged in; otherwise the program's end was requested and the caller stops.
bool EfetuarLogin();
