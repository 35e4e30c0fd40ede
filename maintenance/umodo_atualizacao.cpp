#include "maintenance/umodo_atualizacao.h"

#include "services/modo_atualizacao.h"
#include "frames/usenha.h"
#include "maintenance/usenha_suporte.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

QString TextoContagemModoAtualizacao(bool estacaoLocal, int segundos)
{
    return (estacaoLocal ? QStringLiteral("Ativando... Aguarde o encerramento das sessões... ")
                         : QStringLiteral("O sistema será encerrado em: "))
           + QString::number(segundos) + QStringLiteral("s");
}

Tfrmmodo_atualizacao::Tfrmmodo_atualizacao(QWidget* parent, int intervaloMs) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmmodo_atualizacao"));
    setWindowTitle(QStringLiteral("ATENÇÃO!!! MODO ATUALIZAÇÃO"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { background: #b00000; } QLabel { color: white; }"));

    lblfechar = new QLabel(QStringLiteral("[ X ]"), this);
    lblfechar->setObjectName(QStringLiteral("lblfechar"));
    lblfechar->setAlignment(Qt::AlignRight);
    lblfechar->setCursor(Qt::PointingHandCursor);
    lblfechar->installEventFilter(this);

    lbltitulo = new QLabel(QStringLiteral("ATENÇÃO!!! MODO ATUALIZAÇÃO"), this);
    lbltitulo->setObjectName(QStringLiteral("lbltitulo"));
    lbltitulo->setAlignment(Qt::AlignCenter);
    QFont fonte = lbltitulo->font();
    fonte.setPointSize(18);
    fonte.setBold(true);
    lbltitulo->setFont(fonte);

    lblmensagem = new QLabel(this);
    lblmensagem->setObjectName(QStringLiteral("lblmensagem"));
    lblmensagem->setAlignment(Qt::AlignCenter);
    fonte.setPointSize(12);
    lblmensagem->setFont(fonte);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblfechar);
    layout->addWidget(lbltitulo);
    layout->addWidget(lblmensagem);
    resize(560, 180);

    Timer1 = new QTimer(this);
    Timer1->setInterval(intervaloMs);
    connect(Timer1, &QTimer::timeout, this, &Tfrmmodo_atualizacao::Timer1Timer);
}

void Tfrmmodo_atualizacao::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    estacaoLocal_ = ModoAtualizacaoLigado;
    segundos_ = estacaoLocal_ ? 30 : 10;
    encerrando_ = false;
    lblfechar->setVisible(estacaoLocal_);
    lblmensagem->setText(TextoContagemModoAtualizacao(estacaoLocal_, segundos_));
    if (parentWidget() == nullptr) {
        // Centred on the screen.
        if (const QScreen* tela = screen())
            move(tela->availableGeometry().center() - rect().center());
    }
    Timer1->start();
}

void Tfrmmodo_atualizacao::Timer1Timer()
{
    if (segundos_ > 0)
        --segundos_;
    lblmensagem->setText(TextoContagemModoAtualizacao(estacaoLocal_, segundos_));
    if (segundos_ > 0)
        return;
    Timer1->stop();
    if (estacaoLocal_) {
        accept();
        return;
    }
    encerrando_ = true;
    QDialog::reject();
    FinalizarSistema(false);
}

void Tfrmmodo_atualizacao::reject()
{
    // Esc leaves only the switching station's notice; elsewhere the count runs out.
    if (estacaoLocal_ || encerrando_) {
        Timer1->stop();
        QDialog::reject();
    }
}

void Tfrmmodo_atualizacao::closeEvent(QCloseEvent* evento)
{
    if (estacaoLocal_ || encerrando_) {
        Timer1->stop();
        QDialog::closeEvent(evento);
        return;
    }
    evento->ignore();
}

bool Tfrmmodo_atualizacao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lblfechar && evento->type() == QEvent::MouseButtonRelease && estacaoLocal_) {
        reject();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void InstalarTelasModoAtualizacao()
{
    DefinirTelaModoAtualizacao([] {
        Tfrmmodo_atualizacao tela;
        tela.exec();
    });
    DefinirSenhaSuporteModoAtualizacao([](const QString& login) {
        Tfrmsenha_suporte senha;
        senha.edtlogin->setText(login);
        senha.exec();
        return ResultadoSenha == ResultadoSenhaOk;
    });
}
