#include "platform/ui/activation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// The window a hidden window is giving the activation back to, until it has it.
QPointer<QWidget>& returningTo()
{
    static QPointer<QWidget> window;
    return window;
}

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
            returningTo() = opener_;
            // After the window system has settled the hiding.
            QTimer::singleShot(0, opener_, [opener = opener_] {
                if (returningTo() == opener)
                    returningTo() = nullptr;
                activate(opener);
            });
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

QWidget* activationOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (returningTo() && returningTo()->isVisible())
        return returningTo();
    return QApplication::activeModalWidget();
}

void returnActivationOnHide(QWidget* window)
{
    // Opened while no window is active (right after another window closed,
    // before the activation came back): the window it goes back to.
    QWidget* opener = activationOwner();
    if (ActivationReturn::returnOf(window))
        return; // shown again: it already gives it back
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
