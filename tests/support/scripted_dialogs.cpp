#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

ScriptedDialogs::ScriptedDialogs()
{
    ui::setDialogService(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    ui::setDialogService(nullptr);
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " expected dialog(s) were never shown";
    if (!handlers_.empty())
        ADD_FAILURE() << handlers_.size() << " expected modal form(s) were never shown";
}

ScriptedDialogs& ScriptedDialogs::answer(ui::Button button)
{
    answers_.push_back(button);
    meanwhile_.emplace_back();
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answer(ui::Button button, std::function<void()> meanwhile)
{
    answers_.push_back(button);
    meanwhile_.push_back(std::move(meanwhile));
    return *this;
}

ui::Button ScriptedDialogs::message(const ui::MessageRequest& request)
{
    ShownDialog d{request.caption, request.text, request.icon, {}};
    for (const auto& b : request.buttons)
        d.buttonCaptions.push_back(b.second);
    shown_.push_back(d);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected dialog: [" << request.caption.toStdString() << "] "
                      << request.text.toStdString();
        return request.escapeButton;
    }
    ui::Button b = answers_.front();
    answers_.pop_front();
    std::function<void()> meanwhile = std::move(meanwhile_.front());
    meanwhile_.pop_front();
    if (meanwhile)
        meanwhile();
    return b == ui::Button::None ? request.escapeButton : b;
}

} // namespace testsupport

namespace testsupport {

ScriptedDialogs& ScriptedDialogs::onDialog(DialogHandler handler)
{
    handlers_.push_back(std::move(handler));
    return *this;
}

int ScriptedDialogs::execDialog(QDialog& dialog)
{
    dialogsShown_.push_back(dialog.metaObject()->className() + QStringLiteral(" ") + dialog.windowTitle());
    if (handlers_.empty()) {
        ADD_FAILURE() << "unexpected modal form: " << dialog.metaObject()->className() << " ["
                      << dialog.windowTitle().toStdString() << "]";
        return QDialog::Rejected;
    }
    DialogHandler h = std::move(handlers_.front());
    handlers_.pop_front();
    return h(dialog);
}

} // namespace testsupport
