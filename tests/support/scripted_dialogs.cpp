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
}

ScriptedDialogs& ScriptedDialogs::answer(ui::Button button)
{
    answers_.push_back(button);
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
    return b == ui::Button::None ? request.escapeButton : b;
}

} // namespace testsupport
