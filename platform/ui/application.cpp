#include "platform/ui/application.h"

#include "platform/ui/dialogs.h"

namespace ui {

namespace {
Application::ExceptionHandler& handlerSlot()
{
    static Application::ExceptionHandler handler;
    return handler;
}
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
    }
    return false;
}

void Application::setExceptionHandler(ExceptionHandler handler) { handlerSlot() = std::move(handler); }

void Application::handleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        // The message was already shown; the action just ends.
    } catch (const std::exception& e) {
        if (handlerSlot())
            handlerSlot()(QString::fromUtf8(e.what()));
    } catch (...) {
        if (handlerSlot())
            handlerSlot()(QStringLiteral("Erro desconhecido"));
    }
}

} // namespace ui
