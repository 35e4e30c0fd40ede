#include "platform/ui/key_filter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace ui {

bool isMemo(const QWidget* w)
{
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return !p->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    return false;
}

bool isInGrid(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w))
            return true;
    return false;
}

namespace {
bool isGridEditor(const QWidget* w)
{
    return w && !qobject_cast<const QAbstractItemView*>(w) && isInGrid(w);
}

bool isInside(const QWidget* w, const QWidget* container)
{
    for (; w; w = w->parentWidget())
        if (w == container)
            return true;
    return false;
}
} // namespace

KeyFilter::KeyFilter(QWidget* window) : QObject(window), window_(window)
{
    // The application sees every key first, as a form that previews keys does.
    qApp->installEventFilter(this);
}

KeyFilter::~KeyFilter()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void markRegistrationKey(QWidget* field)
{
    if (!field)
        return;
    const QString dica = field->toolTip();
    if (dica.contains(DicaTeclaCadastro))
        return;
    field->setToolTip(dica.isEmpty() ? DicaTeclaCadastro : dica + QLatin1Char('\n') + DicaTeclaCadastro);
}

void KeyFilter::addAction(KeyAction action)
{
    // Keys are matched without the keypad flag, so a keypad key declared
    // with it is the same key.
    action.modifiers &= ~Qt::KeypadModifier;
    if (action.key == Qt::Key_F3 && action.modifiers == Qt::NoModifier && action.onlyIn)
        markRegistrationKey(action.onlyIn);
    actions_.push_back(std::move(action));
}

void KeyFilter::removeActions(int key)
{
    std::erase_if(actions_, [key](const KeyAction& a) { return a.key == key; });
}

const KeyAction* KeyFilter::actionFor(QWidget* focus, int key, Qt::KeyboardModifiers modifiers) const
{
    modifiers &= ~Qt::KeypadModifier;
    const KeyAction* general = nullptr;
    for (const KeyAction& a : actions_) {
        if (a.key != key || a.modifiers != modifiers)
            continue;
        if (a.onlyIn) {
            if (isInside(focus, a.onlyIn))
                return &a; // the field's own meaning wins
            continue;
        }
        if (!general)
            general = &a;
    }
    return general;
}

void KeyFilter::moveFocus(bool forward)
{
    if (!window_)
        return;
    QWidget* start = window_->focusWidget();
    if (!start)
        start = window_;
    QWidget* w = start;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return;
        if (w->window() == window_ && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
            && w->isVisibleTo(window_) && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !window_ || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != window_)
        return false;
    // Only the first delivery (to the focused control) counts, not its
    // propagation to the parents.
    QWidget* focus = window_->focusWidget();
    if (target != (focus ? focus : window_.data()))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        if (key->isAutoRepeat())
            return false;
        if (const KeyAction* a = actionFor(focus, key->key(), key->modifiers()); a && a->onRelease) {
            // A release whose press went to another window (a dialog that
            // closed on that press) does not act here.
            if (std::exchange(releaseArmedKey_, 0) != key->key())
                return true;
            const auto run = a->run;
            run();
            return true;
        }
        return false;
    }
    return keyPress(focus, key->key(), key->modifiers());
}

bool KeyFilter::keyPress(QWidget* focus, int key, Qt::KeyboardModifiers modifiers)
{
    if (const KeyAction* a = actionFor(focus, key, modifiers)) {
        enterCount_ = 0;
        if (!a->onRelease) {
            const auto run = a->run;
            run();
        } else {
            releaseArmedKey_ = key;
        }
        return true; // a release action takes its press too
    }
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier && enterAsTab_) {
        if (isGridEditor(focus)) {
            enterCount_ = 0;
            return false; // the open cell editor takes its Enter
        }
        if (isMemo(focus)) {
            if (++enterCount_ < 2)
                return false; // the line break is typed
            enterCount_ = 0;
            if (auto* p = qobject_cast<QPlainTextEdit*>(focus)) {
                QTextCursor c = p->textCursor();
                c.deletePreviousChar();
                p->setTextCursor(c);
            } else if (auto* t = qobject_cast<QTextEdit*>(focus)) {
                QTextCursor c = t->textCursor();
                c.deletePreviousChar();
                t->setTextCursor(c);
            }
            if (!memoLeftByEnter || !memoLeftByEnter(focus))
                moveFocus(true);
            return true;
        }
        enterCount_ = 0;
        moveFocus(true);
        return true;
    }
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt)
        enterCount_ = 0;
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && mods == Qt::NoModifier && arrows_) {
        const bool leaves = std::any_of(arrowsLeave_.begin(), arrowsLeave_.end(),
                                        [focus](const QPointer<QWidget>& v) { return v && isInside(focus, v); });
        if (isMemo(focus) || (isInGrid(focus) && !leaves))
            return false;
        moveFocus(key == Qt::Key_Down);
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && escape_) {
        window_->close();
        return true;
    }
    return false;
}

} // namespace ui
