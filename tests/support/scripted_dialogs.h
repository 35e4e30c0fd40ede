#pragma once
// Answers the program's message boxes from a queue and records every one.
// A dialog with no answer queued fails the test; answers left unused when
// the responder goes out of scope fail it too.
#include "platform/ui/dialogs.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <deque>
#include <vector>

namespace testsupport {

struct ShownDialog {
    QString caption;
    QString text;
    ui::Icon icon;
    std::vector<QString> buttonCaptions;
};

class ScriptedDialogs : public ui::DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Queues the answer to the next dialog; Button::None means "Esc".
    ScriptedDialogs& answer(ui::Button button);
    ScriptedDialogs& answerOk() { return answer(ui::Button::Ok); }
    // The same, running `meanwhile` while the dialog is shown: what another
    // station does while the user reads the question.
    ScriptedDialogs& answer(ui::Button button, std::function<void()> meanwhile);

    const std::vector<ShownDialog>& shown() const { return shown_; }
    QString lastText() const { return shown_.empty() ? QString() : shown_.back().text; }
    void clear() { shown_.clear(); }

    ui::Button message(const ui::MessageRequest& request) override;

    // Queues what to do with the next modal dialog of the program's own: the
    // handler may fill its fields, and answers the dialog's result code.
    using DialogHandler = std::function<int(QDialog&)>;
    ScriptedDialogs& onDialog(DialogHandler handler);
    int execDialog(QDialog& dialog) override;
    const std::vector<QString>& dialogsShown() const { return dialogsShown_; }

private:
    std::deque<ui::Button> answers_;
    std::deque<std::function<void()>> meanwhile_;
    std::deque<DialogHandler> handlers_;
    std::vector<QString> dialogsShown_;
    std::vector<ShownDialog> shown_;
};

} // namespace testsupport
