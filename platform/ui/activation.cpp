#include "platform/ui/activation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

class ActivationReturn : public QObject {
public:
    ActivationReturn(QWidget* window, QWidget* opener) : QObject(window), opener_(opener)
    {
        window->installEventFilter(this);
    }
    QWidget* opener() const { return opener_; }

    static ActivationReturn* returnOf(QWidget* window)
    {
        for (QObject* child : window->children())
            if (auto* r = dynamic_cast<ActivationReturn*>(child))
                return r;
        return nullptr;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && opener_ && opener_->isVisible()) {
            // After the window system has settled the hiding.
            QTimer::singleShot(0, opener_, [opener = opener_] { activate(opener); });
        }
        return false;
    }

private:
    static void activate(QWidget* opener)
    {
        if (!opener || !opener->isVisible())
            return;
        // A modal window shown meanwhile (a message, the next progress
        // window) keeps the keys, and hands them to the screen when it closes.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != opener->window()) {
            if (!returnOf(modal))
                new ActivationReturn(modal, opener);
            return;
        }
        opener->raise();
        opener->activateWindow();
    }

    QPointer<QWidget> opener_;
};

} // namespace

void returnActivationOnHide(QWidget* window)
{
    QWidget* opener = QApplication::activeWindow();
    // The application may still name a window already destroyed.
    if (!QApplication::topLevelWidgets().contains(opener))
        return;
    // Opened while another such window, closing, still held the
    // activation: the screen beneath them both.
    if (opener && opener != window && opener->isHidden())
        if (ActivationReturn* previous = ActivationReturn::returnOf(opener))
            opener = previous->opener();
    if (!opener || opener == window)
        return;
    new ActivationReturn(window, opener);
}

} // namespace ui
