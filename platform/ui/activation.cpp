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

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && opener_ && opener_->isVisible()) {
            // After the window system has settled the hiding.
            QTimer::singleShot(0, opener_, [opener = opener_] {
                if (opener && opener->isVisible()) {
                    opener->raise();
                    opener->activateWindow();
                }
            });
        }
        return false;
    }

private:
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
        for (QObject* child : opener->children())
            if (auto* previous = dynamic_cast<ActivationReturn*>(child))
                opener = previous->opener();
    if (!opener || opener == window)
        return;
    new ActivationReturn(window, opener);
}

} // namespace ui
