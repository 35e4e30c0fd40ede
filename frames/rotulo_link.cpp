/*
 * Builds an underlined label and attaches an event filter that turns a left release over it into
 * the given action, and the mouse entering or leaving into colour changes. The filter is a child
 * of the label, so Qt deletes both together and no caller has to keep it.
 */
#include "frames/rotulo_link.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

class FiltroRotuloLink : public QObject {
public:
    FiltroRotuloLink(QLabel* rotulo, std::function<void()> aoClicar, const QColor& corSobre)
        : QObject(rotulo), rotulo_(rotulo), aoClicar_(std::move(aoClicar)), corSobre_(corSobre)
    {
        rotulo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != rotulo_)
            return false;
        switch (evento->type()) {
        case QEvent::Enter:
            if (corSobre_.isValid())
                colorir(corSobre_);
            break;
        case QEvent::Leave:
            // Tested here as well, so a label without a hover colour is never turned black.
            if (corSobre_.isValid())
                colorir(Qt::black);
            break;
        case QEvent::MouseButtonRelease: {
            const auto* m = static_cast<QMouseEvent*>(evento);
            // Released over the caption: a click (not a press dragged away).
            if (m->button() == Qt::LeftButton && rotulo_->rect().contains(m->position().toPoint()) && aoClicar_) {
                aoClicar_();
                // The label does not see a release that ran the action; other events still reach
                // it.
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void colorir(const QColor& cor)
    {
        // Changes one role in a copy of the palette, leaving the label's other colours as they
        // were.
        QPalette p = rotulo_->palette();
        p.setColor(QPalette::WindowText, cor);
        rotulo_->setPalette(p);
    }
    QLabel* rotulo_;
    std::function<void()> aoClicar_;
    QColor corSobre_;
};

} // namespace

QLabel* CriarRotuloLink(const QString& texto, const QString& nome, QWidget* pai, std::function<void()> aoClicar,
                        const QColor& corSobre)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setObjectName(nome);
    rotulo->setCursor(Qt::PointingHandCursor);
    QFont fonte = rotulo->font();
    fonte.setUnderline(true);
    rotulo->setFont(fonte);
    new FiltroRotuloLink(rotulo, std::move(aoClicar), corSobre);
    return rotulo;
}
