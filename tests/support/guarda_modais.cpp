#include "tests/support/guarda_modais.h"

#include "platform/ui/application.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

namespace {

int nivelLaco() { return QThread::currentThread()->loopLevel(); }

std::string descrever(const QWidget* janela)
{
    return (janela->metaObject()->className() + QStringLiteral(" [") + janela->windowTitle()
            + QStringLiteral("]"))
        .toStdString();
}

} // namespace

namespace {
int esperaDefinidaMs = 0;
} // namespace

void GuardaModais::definirEsperaMs(int esperaMs) { esperaDefinidaMs = esperaMs; }

GuardaModais::GuardaModais(int esperaMs) : esperaMs_(esperaMs)
{
    relogio_.setInterval(50);
    connect(&relogio_, &QTimer::timeout, this, &GuardaModais::verificar);
    qApp->installEventFilter(this);
}

GuardaModais::~GuardaModais()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool GuardaModais::eventFilter(QObject* objeto, QEvent* evento)
{
    // QDialog::exec and the form opener mark the window they are about to
    // wait on; a window shown modal without a loop of its own (the progress
    // window) is left alone.
    if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
        auto* janela = static_cast<QWidget*>(objeto);
        if (janela->isWindow() && janela->testAttribute(Qt::WA_ShowModal)) {
            std::erase_if(vigias_, [janela](const Vigia& v) { return v.janela == janela; });
            Vigia v;
            v.janela = janela;
            v.laco = nivelLaco();
            v.profundidade = ui::Application::deliveryDepth();
            vigias_.push_back(v);
            if (!relogio_.isActive())
                relogio_.start();
        }
    }
    return false;
}

// Each watched window's loop runs the ticks at the depth its show event had
// and one loop level above the code that showed it. A tick any deeper comes
// from a handler at work inside the loop (someone is acting on the window); a
// tick at a shallower depth or level means the loop has ended.
void GuardaModais::verificar()
{
    const int laco = nivelLaco();
    const int profundidade = ui::Application::deliveryDepth();
    const QWidget* topo = QApplication::activeModalWidget();
    std::vector<QPointer<QWidget>> presas;
    for (auto it = vigias_.begin(); it != vigias_.end();) {
        Vigia& v = *it;
        const bool terminou = !v.janela || profundidade < v.profundidade
                              || (profundidade == v.profundidade && laco <= v.laco)
                              || (v.janela->isHidden() && !v.janela->testAttribute(Qt::WA_ShowModal));
        if (terminou) {
            it = vigias_.erase(it);
            continue;
        }
        bool esperando = false;
        if (profundidade == v.profundidade && laco == v.laco + 1) {
            if (v.janela == topo) {
                esperando = true;
            } else if (v.janela->isHidden() && qobject_cast<QDialog*>(v.janela.data())) {
                // A dialog hidden while its exec() loop runs: nothing on
                // screen can end it, unless a modal window opened after it is
                // the one waiting. (The form opener runs no loop for a window
                // already hidden.)
                esperando = !topo || std::none_of(vigias_.begin(), vigias_.end(), [&](const Vigia& o) {
                    return o.janela == topo && o.laco >= v.laco;
                });
            }
        }
        if (!esperando) {
            v.parada.invalidate();
        } else if (!v.parada.isValid()) {
            v.parada.start();
        } else if (v.parada.elapsed() >= (esperaDefinidaMs > 0 ? esperaDefinidaMs : esperaMs_)) {
            presas.push_back(v.janela);
            it = vigias_.erase(it);
            continue;
        }
        ++it;
    }
    if (vigias_.empty())
        relogio_.stop();
    for (const QPointer<QWidget>& janela : presas) {
        if (!janela->isHidden())
            ADD_FAILURE() << "modal window left unanswered: " << descrever(janela);
        else
            ADD_FAILURE() << "modal window closed during its opening left its loop waiting: " << descrever(janela);
        // Ended from the loop itself, so whatever its closing shows is
        // watched again.
        QMetaObject::invokeMethod(
            this,
            [janela] {
                if (!janela)
                    return;
                if (auto* dialogo = qobject_cast<QDialog*>(janela.data())) {
                    // A hidden dialog's loop ends only as it is hidden again.
                    if (dialogo->isHidden())
                        dialogo->setVisible(true);
                    dialogo->reject();
                } else {
                    janela->close();
                }
                if (janela && janela->isVisible())
                    janela->hide();
            },
            Qt::QueuedConnection);
    }
}

} // namespace testsupport
