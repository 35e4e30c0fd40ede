#include "platform/ui/window_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// A scroll area that asks for its contents' size, up to a limit.
class FittingScrollArea : public QScrollArea {
public:
    FittingScrollArea(QSize limit, QWidget* parent) : QScrollArea(parent), limit_(limit) {}

    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const QSize wanted = content->sizeHint();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        QSize s = wanted;
        // A scroll bar takes room across the other direction.
        if (wanted.height() > limit_.height())
            s.rwidth() += bar;
        if (s.width() > limit_.width())
            s.rheight() += bar;
        return s.boundedTo(limit_);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QSize limit_;
};

bool onlyButtons(QLayoutItem* item, int* buttons)
{
    if (item->spacerItem())
        return true;
    if (QWidget* w = item->widget()) {
        if (qobject_cast<QAbstractButton*>(w)) {
            ++*buttons;
            return true;
        }
        // A caption beside the buttons (their keys' hints) stays with them.
        if (qobject_cast<QLabel*>(w))
            return true;
        // A panel holding only buttons (and its own spacing).
        if (w->layout()) {
            for (int i = 0; i < w->layout()->count(); ++i)
                if (!onlyButtons(w->layout()->itemAt(i), buttons))
                    return false;
            return true;
        }
        return false;
    }
    if (QLayout* l = item->layout()) {
        for (int i = 0; i < l->count(); ++i)
            if (!onlyButtons(l->itemAt(i), buttons))
                return false;
        return true;
    }
    return false;
}

// The index of the row of buttons (with their captions) closing a vertical
// layout; -1 when none.
int trailingButtonRow(QBoxLayout* root)
{
    if (root->direction() != QBoxLayout::TopToBottom)
        return -1;
    for (int i = root->count() - 1; i >= 0; --i) {
        QLayoutItem* item = root->itemAt(i);
        if (item->spacerItem())
            continue;
        int buttons = 0;
        return onlyButtons(item, &buttons) && buttons > 0 ? i : -1;
    }
    return -1;
}

} // namespace

QRect usableClientArea(const QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->availableGeometry().adjusted(kFrameWidth / 2, kFrameHeight - kFrameWidth / 2, -kFrameWidth / 2,
                                                -kFrameWidth / 2);
}

QPoint centredPosition(const QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return window->pos();
    const QRect area = screen->availableGeometry();
    // Before the window manager framed it, the frame is not known yet.
    QSize frame = window->frameGeometry().size();
    if (frame == window->size())
        frame += QSize(kFrameWidth, kFrameHeight);
    const QPoint corner = area.topLeft() + QPoint((area.width() - frame.width()) / 2,
                                                  (area.height() - frame.height()) / 2);
    return QPoint(qMax(area.left(), corner.x()), qMax(area.top(), corner.y()));
}

QPoint keptInside(const QRect& frame, const QRect& area)
{
    QPoint corner = frame.topLeft();
    if (frame.right() > area.right())
        corner.rx() -= frame.right() - area.right();
    if (frame.bottom() > area.bottom())
        corner.ry() -= frame.bottom() - area.bottom();
    return QPoint(qMax(area.left(), corner.x()), qMax(area.top(), corner.y()));
}

namespace {

class GuardaNaTela : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        const QEvent::Type t = evento->type();
        if (t != QEvent::Show && t != QEvent::Resize && t != QEvent::Move)
            return false;
        auto* janela = static_cast<QWidget*>(objeto);
        // Once the window manager has placed it and after every change.
        QTimer::singleShot(0, janela, [janela] {
            if (!janela->isVisible())
                return;
            QScreen* screen = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
            if (!screen)
                return;
            QRect frame = janela->frameGeometry();
            // Not framed yet: the frame it is about to get.
            if (frame.size() == janela->size())
                frame.adjust(0, 0, kFrameWidth, kFrameHeight);
            const QPoint dentro = keptInside(frame, screen->availableGeometry());
            if (dentro != frame.topLeft())
                janela->move(janela->pos() + (dentro - frame.topLeft()));
        });
        return false;
    }
};

} // namespace

void keepOnScreen(QWidget* window)
{
    if (window && window->isWindow() && !window->findChild<GuardaNaTela*>(QString(), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new GuardaNaTela(window));
}

int titleWidth(const QWidget* window)
{
    if (!window || window->windowTitle().isEmpty())
        return 0;
    // Window managers draw titles in a bold face; the icon and the buttons
    // take about as much again as a short word.
    constexpr int kTitleControls = 120;
    QFont negrito = window->font();
    negrito.setBold(true);
    const int largura = QFontMetrics(negrito).horizontalAdvance(window->windowTitle()) + kTitleControls;
    return qMin(largura, usableClientArea(window).width());
}

bool fitToScreen(QWidget* window)
{
    QLayout* root = window ? window->layout() : nullptr;
    const QRect area = usableClientArea(window);
    if (!root || area.isEmpty())
        return false;
    // The hint, not an activation: activating the layout of a window not yet
    // shown would size it to its contents. The window takes its size now, as
    // its native window is made at the size it has when first shown: a
    // screen that opens a lookup while it is being shown gets that size back
    // from the window system afterwards, whatever its layout asked since.
    window->ensurePolished();
    const bool resized = window->testAttribute(Qt::WA_Resized);
    const QSize wanted = resized ? window->size() : window->sizeHint();
    if (wanted.width() <= area.width() && wanted.height() <= area.height()) {
        window->resize(wanted);
        window->setAttribute(Qt::WA_Resized, resized);
        return false;
    }
    // Larger than the screen only by what its stretching parts (grids, memos)
    // can give up: it takes the room there is and they shrink, nothing scrolls.
    const QSize minimo = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (minimo.width() <= area.width() && minimo.height() <= area.height()) {
        // Given its size: shown, it keeps it instead of growing to its hint.
        window->resize(wanted.boundedTo(area.size()));
        return false;
    }

    // Moving the widgets into the panel makes their focus chain anew, in the
    // order the layout lists them: Tab is to keep the order it had.
    QList<QPointer<QWidget>> order;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            order << w;

    const QMargins margins = root->contentsMargins();
    const int spacing = qMax(0, root->spacing());
    QLayoutItem* buttons = nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(root)) {
        const int row = trailingButtonRow(box);
        if (row >= 0)
            buttons = box->takeAt(row);
    }
    // The window's layout and the widgets in it move into the scrolled panel.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("conteudoRolavel"));
    content->setLayout(root);
    root->setSizeConstraint(QLayout::SetDefaultConstraint);

    const int buttonsHeight = buttons ? buttons->sizeHint().height() + spacing + margins.bottom() : 0;
    const QSize limit(area.width(), area.height() - buttonsHeight);
    auto* scroll = new FittingScrollArea(limit, window);
    scroll->setObjectName(QStringLiteral("rolagemTela"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The scrolled part is no field: a click on a button inside it that takes
    // no focus (a step, a lookup's "...") leaves the caret where it was, as
    // on a screen that fits, and Tab never stops on it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(spacing);
    outer->addWidget(scroll, 1);
    if (buttons) {
        // The buttons stay the window's own children, below the scrolled part.
        auto* row = new QVBoxLayout;
        row->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        if (QLayout* l = buttons->layout()) {
            row->addLayout(l);
        } else {
            row->addWidget(buttons->widget());
            delete buttons;
        }
        outer->addLayout(row);
    }
    QWidget* previous = nullptr;
    for (const QPointer<QWidget>& w : std::as_const(order)) {
        if (!w || w->window() != window)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // A field reached by the keyboard is brought into view.
    QPointer<FittingScrollArea> guard(scroll);
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [guard](QWidget*, QWidget* now) {
        if (guard && now && guard->widget() && guard->widget()->isAncestorOf(now))
            guard->ensureWidgetVisible(now);
    });
    // A size the window may already have taken from its contents goes too.
    window->setMinimumSize(0, 0);
    window->resize(resized ? window->size().boundedTo(area.size()) : window->sizeHint().boundedTo(area.size()));
    window->setAttribute(Qt::WA_Resized, resized);
    return true;
}

} // namespace ui
