#pragma once
// Every message box of the program goes through one service, so that the
// program shows Qt dialogs while tests answer them from a script.
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QDialog;
class QMessageBox;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

enum class Button { None, Ok, Yes, No, Cancel, Abort, Retry, Ignore, All, Help };

struct MessageRequest {
    QString caption;
    QString text;
    Icon icon = Icon::None;
    // Buttons in display order, each with its caption ("&Sim").
    std::vector<std::pair<Button, QString>> buttons{{Button::Ok, QStringLiteral("OK")}};
    Button defaultButton = Button::Ok;
    // The answer when the user presses Esc or closes the window.
    Button escapeButton = Button::Ok;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // Shows the message modally and answers the button that closed it.
    virtual Button message(const MessageRequest& request) = 0;
    // Runs one of the program's own modal dialogs (value prompt, questions with
    // a layout of their own, lookups) and answers its result code.
    virtual int execDialog(QDialog& dialog);
};

// The service in force: the Qt one unless another was installed.
DialogService& dialogService();
// Installs a service (tests); nullptr goes back to the Qt one.
void setDialogService(DialogService* service);

class QtDialogService : public DialogService {
public:
    Button message(const MessageRequest& request) override;
    // The box message() shows, with its buttons; each button's id in its "button" property.
    static std::unique_ptr<QMessageBox> buildMessageBox(const MessageRequest& request, QWidget* parent);
};

// The width a window needs for its whole caption on its title bar (with the
// bar's icon and buttons).
int widthForTitle(const QString& caption);

// Ends the current action after its message was shown; the event dispatch
// swallows it without any further message.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

} // namespace ui
