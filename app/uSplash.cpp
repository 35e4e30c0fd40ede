/*
 * Shows a timed splash, then a modal login form, and reports whether login succeeded. EfetuarLogin
 * runs the two in turn; showEvent starts the timer whose ticks end the splash's exec().
 * LoginInicial stays true throughout, and the outcome comes from ResultadoSenha.
 */
#include "app/uSplash.h"
#include "app/criar_data_module.h"
#include "frames/usenha.h"

#include "services/inicializacao.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(500, 275);
    setCursor(Qt::WaitCursor);

    lbltitulo = new QLabel(TituloAplicacao.isEmpty() ? TituloAplicacaoPadrao : TituloAplicacao, this);
    lbltitulo->setObjectName(QStringLiteral("lbltitulo"));
    lbltitulo->setAlignment(Qt::AlignCenter);
    lbltitulo->setWordWrap(true);
    QFont fonte = lbltitulo->font();
    fonte.setPointSize(fonte.pointSize() + 6);
    fonte.setBold(true);
    lbltitulo->setFont(fonte);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbltitulo);

    Timer1 = new QTimer(this);
    Timer1->setInterval(IntervaloMs);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
}

void TfrmSplash::showEvent(QShowEvent* evento)
{
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    // Each showing counts from zero, so a dialog shown again gets its full time.
    ticks_ = 0;
    Timer1->start();
    QDialog::showEvent(evento);
}

void TfrmSplash::Timer1Timer()
{
    // Ticks 1 to 5 return here; the sixth, after about 6 * 250 = 1500 ms, closes the dialog.
    if (++ticks_ < TicksAteFechar)
        return;
    Timer1->stop();
    accept();
}

bool EfetuarLogin()
{
    // No automatic login exists: every start shows the login form.
    struct Inicial {
        // This initializer runs before the constructor body, so it saves the old value, which the
        // destructor restores on every exit.
        bool anterior = LoginInicial;
        Inicial() { LoginInicial = true; }
        ~Inicial() { LoginInicial = anterior; }
    } inicial;
    {
        TfrmSplash splash;
        splash.exec();
    }
    {
        Tfrmsenha formulario;
        // Without a connection the login's "&Ok" tries it again.
        formulario.ConectarBanco = CriarDataModule;
        formulario.exec();
    }
    // exec()'s own result is ignored.
    return ResultadoSenha == ResultadoSenhaOk;
}
