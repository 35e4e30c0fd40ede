#include "platform/ui/screen.h"

#include <QAbstractButton>
#include <QCloseEvent>

namespace ui {

namespace {
constexpr const char* kRoleProperty = "screenButtonRole";

Screen::AccessCheck& accessCheck()
{
    static Screen::AccessCheck check;
    return check;
}
} // namespace

void Screen::setAccessCheck(AccessCheck check)
{
    accessCheck() = std::move(check);
}

bool Screen::hasAccessCheck()
{
    return static_cast<bool>(accessCheck());
}

Screen::Screen(const QString& formName, QWidget* parent) : QDialog(parent), formName_(formName), keys_(this)
{
    setObjectName(formName);
}

void Screen::declareAction(const QString& name, Action action)
{
    // Declared again with its handler alone (a screen's own save in place of
    // its frame's): the button, the key and the leave step stay as declared.
    if (const auto it = actions_.constFind(name); it != actions_.constEnd() && !action.button && !action.key) {
        Action kept = *it;
        kept.handler = std::move(action.handler);
        actions_.insert(name, std::move(kept));
        return;
    }
    if (action.button)
        connect(action.button, &QAbstractButton::clicked, this, [this, name] { runAction(name, Trigger::Button); });
    if (action.key)
        keys_.addAction({action.key, Qt::NoModifier, [this, name] { keyAction(name); }, action.onRelease, action.onlyIn});
    if (action.focusButtonFirst && action.button)
        declareButtonRole(action.button, ButtonRole::ActsOnDocument);
    actions_.insert(name, std::move(action));
}

void Screen::keyAction(const QString& name)
{
    runAction(name, Trigger::Key);
}

void Screen::runAction(const QString& name, Trigger trigger)
{
    const auto it = actions_.constFind(name);
    if (it == actions_.constEnd() || !it->handler)
        return;
    const auto handler = it->handler;
    // The user's action first leaves the field being typed in; a value its
    // rule refused stops it there.
    if (it->focusButtonFirst && (trigger == Trigger::Button || trigger == Trigger::Key)) {
        const QPointer<QAbstractButton> button = it->button;
        if (!leaveField(button))
            return;
    }
    const Trigger previous = trigger_;
    trigger_ = trigger;
    ++running_;
    struct Restore {
        Screen* s;
        Trigger t;
        ~Restore()
        {
            s->trigger_ = t;
            --s->running_;
        }
    } restore{this, previous};
    handler(trigger);
}

void Screen::declareButtonRole(QAbstractButton* button, ButtonRole role)
{
    if (!button)
        return;
    // Kept on the button: it goes with it.
    button->setProperty(kRoleProperty, static_cast<int>(role));
    if (role == ButtonRole::Undeclared)
        return;
    const Qt::FocusPolicy policy = button->focusPolicy();
    if (role == ButtonRole::ClosesWindow)
        button->setFocusPolicy((policy & Qt::TabFocus) ? Qt::TabFocus : Qt::NoFocus);
    else if (!(policy & Qt::ClickFocus) && (policy & Qt::TabFocus))
        button->setFocusPolicy(Qt::StrongFocus);
}

void Screen::recordShown(const QVariant& key)
{
    // The same stored record shown again (after its save) keeps what was
    // given for it; any other, or a new one, starts clean.
    const bool same = recordKnown_ && !key.isNull() && !recordKey_.isNull() && key == recordKey_;
    recordKey_ = key;
    recordKnown_ = true;
    if (same)
        return;
    for (const auto& forget : forgets_)
        forget();
}

Screen::ButtonRole Screen::buttonRole(const QAbstractButton* button)
{
    return button ? static_cast<ButtonRole>(button->property(kRoleProperty).toInt()) : ButtonRole::Undeclared;
}

void Screen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (checked_)
        return;
    checked_ = true;
    granted_ = !checksAccess_ || !accessCheck() || accessCheck()(formName_, windowTitle());
    if (!granted_) {
        screenRefused();
        // Closes as soon as it has appeared; the check told the user why.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    screenShown();
    // Closed while opening (done, reject or close from screenShown): the
    // window was hidden before exec() started its loop, which would then wait
    // with nothing on screen. Once that loop runs, it is ended the way a
    // dialog's hiding ends it, the result kept.
    if (isHidden())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!isHidden() || !testAttribute(Qt::WA_ShowModal))
                    return;
                setVisible(true);
                setVisible(false);
            },
            Qt::QueuedConnection);
}

void Screen::closeEvent(QCloseEvent* event)
{
    // A screen the check refused, or never shown, has nothing of the user's.
    // The close waits for the screen's yes: a check that fails (a lost
    // connection, told by the application) keeps the screen and its typing.
    if (checked_ && granted_) {
        event->ignore();
        if (!screenMayClose())
            return;
        event->accept();
    }
    screenClosing();
    closing_ = true;
    QDialog::closeEvent(event);
    closing_ = false;
}

void Screen::reject()
{
    // Esc reaching the dialog itself closes the screen as any other way
    // does, with its question and its clean-up.
    if (closing_) {
        QDialog::reject();
        return;
    }
    close();
}

} // namespace ui
