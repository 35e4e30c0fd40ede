#include "platform/ui/screen.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QSet>

namespace ui {

namespace {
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

void Screen::clickLeavesFieldAlone()
{
    // "Sair", "Fechar" and "Limpar" drop what is being typed, as Esc and F5
    // do: a click on them leaves the field where it is, so a value its rule
    // refused is not told again on the way out and does not keep the screen
    // open. Tab still reaches them. A button whose action leaves the field
    // first keeps taking the focus.
    static const QStringList captions{QStringLiteral("Sair"), QStringLiteral("Fechar"), QStringLiteral("Limpar")};
    QSet<const QAbstractButton*> leaving;
    for (const Action& a : std::as_const(actions_))
        if (a.focusButtonFirst && a.button)
            leaving.insert(a.button);
    const auto buttons = findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        if (b->window() != this || !(b->focusPolicy() & Qt::ClickFocus) || leaving.contains(b))
            continue;
        if (captions.contains(QString(b->text()).remove(QLatin1Char('&')).trimmed()))
            b->setFocusPolicy((b->focusPolicy() & Qt::TabFocus) ? Qt::TabFocus : Qt::NoFocus);
    }
}

void Screen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (checked_)
        return;
    checked_ = true;
    clickLeavesFieldAlone();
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
