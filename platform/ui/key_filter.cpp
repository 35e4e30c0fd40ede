#include "platform/ui/key_filter.h"

#include "platform/ui/data_controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace ui {

bool focusMovedByUser(const QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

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
    // The keypad flag tells nothing here (the keypad's Enter is its own key);
    // declarations are stored without it (addAction).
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

void KeyFilter::setMemoSecondEnter(QWidget* memo, bool takesBreakBack, bool leaves)
{
    std::erase_if(memoRules_, [memo](const MemoSecondEnter& r) { return !r.memo || r.memo == memo; });
    memoRules_.push_back({memo, takesBreakBack, leaves});
}

void KeyFilter::resetMemoEnter()
{
    enterMemo_ = nullptr;
    enterBreakEnd_ = enterLength_ = -1;
}

void KeyFilter::resetKeyState()
{
    resetMemoEnter();
    releaseArmedKey_ = 0;
}

bool KeyFilter::leaveField(QWidget* to)
{
    if (!window_)
        return true;
    // The click that brought the focus to `to` met the field's refusal: the
    // focus goes back there.
    if (to && refusedMoveTo_ == to) {
        refusedMoveTo_ = nullptr;
        if (leftField_ && window_->focusWidget() == to)
            leftField_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    QWidget* focus = window_->focusWidget();
    // The click that brought the focus to `to` left a grid (InputSettler),
    // which settles its row only once the click is over: it settles now,
    // before the action, as the action's key would settle it.
    if (to && focus == to && settlerLeftFor_ == to) {
        settlerLeftFor_ = nullptr;
        if (auto* settler = dynamic_cast<InputSettler*>(settlerLeft_.data()))
            return settler->settleInput();
    }
    if (!focus || focus == to || focus == window_ || !focus->isVisible() || qobject_cast<QAbstractButton*>(focus))
        return true; // nothing is being typed
    for (QWidget* w = focus; w && w != window_; w = w->parentWidget())
        if (auto* settler = dynamic_cast<InputSettler*>(w))
            return settler->settleInput();
    const QPointer<QWidget> field = focus;
    const int before = refusedInputCount();
    if (to && to->isEnabled() && to->isVisible() && (to->focusPolicy() & Qt::ClickFocus) &&
        window_->isActiveWindow()) {
        // As the user's click on `to` leaves the field.
        to->setFocus(Qt::OtherFocusReason);
        if (refusedInputCount() == before && (!field || window_->focusWidget() != field))
            return true;
        // Refused: the focus goes back to the field (unless its rule put it
        // elsewhere), with what was typed.
        if (field && (window_->focusWidget() == to || !window_->focusWidget()))
            field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The window is not the active one (a question it asked has just
    // closed), or no click would move the focus (a tool button, none): the
    // field is left where it is, as losing the focus would leave it.
    QFocusEvent leaving(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(field, &leaving);
    if (refusedInputCount() == before)
        return true;
    if (field && window_->focusWidget() == field) {
        QFocusEvent back(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(field, &back);
    }
    return false;
}

bool KeyFilter::takeRefusedEntry(const QWidget* w)
{
    if (!w || refusedMoveTo_.data() != w)
        return false;
    refusedMoveTo_ = nullptr;
    return true;
}

bool KeyFilter::buttonShortcut(QAbstractButton* button)
{
    // A mnemonic does what a click does: a button a click gives the focus to
    // takes it first, so the field being left runs its leave rule; when that
    // rule refuses, the button is not pressed.
    if (!button->isEnabled() || !(button->focusPolicy() & Qt::ClickFocus) || button->hasFocus())
        return false;
    return !leaveField(button);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!window_ || !watched->isWidgetType())
        return false;
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QWidget*>(watched)->window() == window_) {
            resetKeyState();
            if (watched != refusedMoveTo_)
                refusedMoveTo_ = nullptr;
            // The press brought the focus to a button from a field whose rule
            // refused what was typed: the button is not pressed, and the
            // focus goes back to the field, as its mnemonic would leave it.
            else if (auto* button = qobject_cast<QAbstractButton*>(watched))
                return !leaveField(button);
        }
        return false;
    case QEvent::FocusOut:
    case QEvent::FocusIn: {
        if (static_cast<QWidget*>(watched)->window() != window_)
            return false;
        resetKeyState();
        if (type == QEvent::FocusOut) {
            // The user (or the program for the user) leaves a control; a
            // window that asks something on the way only steps aside.
            if (focusMovedByUser(event)) {
                leaving_ = true;
                leftField_ = static_cast<QWidget*>(watched);
                refusalsAtLeave_ = refusedInputCount();
            }
        } else if (std::exchange(leaving_, false)) {
            // A grid (InputSettler) left for this control: which one, and
            // for what (a focus move inside the grid leaves nothing).
            settlerLeft_ = nullptr;
            settlerLeftFor_ = nullptr;
            for (QWidget* w = leftField_; w && w != window_; w = w->parentWidget())
                if (dynamic_cast<InputSettler*>(w)) {
                    if (!isInside(static_cast<QWidget*>(watched), w)) {
                        settlerLeft_ = w;
                        settlerLeftFor_ = static_cast<QWidget*>(watched);
                    }
                    break;
                }
            // The field left for this control refused its value on the way.
            const bool refused = refusedInputCount() != refusalsAtLeave_;
            if (qobject_cast<QAbstractButton*>(watched))
                refusedMoveTo_ = refused ? static_cast<QWidget*>(watched) : nullptr;
            else if (refused)
                refusedMoveTo_ = static_cast<QWidget*>(watched);
        }
        return false;
    }
    case QEvent::Shortcut:
        if (auto* button = qobject_cast<QAbstractButton*>(watched);
            button && button->window() == window_ && !static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return buttonShortcut(button);
        return false;
    default:
        return false;
    }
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
    refusedMoveTo_ = nullptr;
    return keyPress(focus, key->key(), key->modifiers());
}

bool KeyFilter::memoEnter(QWidget* memo)
{
    auto* plain = qobject_cast<QPlainTextEdit*>(memo);
    auto* rich = qobject_cast<QTextEdit*>(memo);
    QTextCursor c = plain ? plain->textCursor() : rich->textCursor();
    const QString text = plain ? plain->toPlainText() : rich->toPlainText();
    const int length = static_cast<int>(text.size());
    // A second Enter only right after the first one's break, the caret not
    // moved meanwhile: that break is taken back and the memo is left. One
    // that typed nothing (the memo is full) leaves it as it is.
    bool second = false, breakTyped = false;
    if (enterMemo_ == memo && !c.hasSelection()) {
        if (c.position() == enterBreakEnd_ && length == enterLength_ + 1 && enterBreakEnd_ > 0 &&
            text.at(enterBreakEnd_ - 1) == QLatin1Char('\n'))
            second = breakTyped = true;
        else if (c.position() == enterBreakEnd_ - 1 && length == enterLength_)
            second = true;
    }
    if (!second) {
        // The first: the line break is typed where the caret (or selection) is.
        enterMemo_ = memo;
        enterBreakEnd_ = c.selectionStart() + 1;
        enterLength_ = length - (c.selectionEnd() - c.selectionStart());
        return false;
    }
    resetMemoEnter();
    MemoSecondEnter rule;
    for (const MemoSecondEnter& r : memoRules_)
        if (r.memo == memo)
            rule = r;
    if (breakTyped && rule.takesBreakBack) {
        c.deletePreviousChar();
        if (plain)
            plain->setTextCursor(c);
        else
            rich->setTextCursor(c);
    }
    if (rule.leaves && (!memoLeftByEnter || !memoLeftByEnter(memo)))
        moveFocus(true);
    return true;
}

bool KeyFilter::keyPress(QWidget* focus, int key, Qt::KeyboardModifiers modifiers)
{
    if (const KeyAction* a = actionFor(focus, key, modifiers)) {
        resetMemoEnter();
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
            resetMemoEnter();
            return false; // the open cell editor takes its Enter
        }
        if (isMemo(focus))
            return memoEnter(focus);
        resetMemoEnter();
        moveFocus(true);
        return true;
    }
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt)
        resetMemoEnter();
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
