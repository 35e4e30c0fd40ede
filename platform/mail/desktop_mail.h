#pragma once
// Hands a prepared message to the user's own mail program (xdg-email), where
// the user reviews and sends it.
#include <QString>
#include <QStringList>

namespace mail {

struct DesktopDraft {
    QStringList to;
    QStringList cc;
    QString subject;
    QString body;
    QStringList attachments; // file paths
};

// The argument vector given to the mail program. Addresses are checked
// (checkAddress), so none can pass for an option.
QStringList desktopMailArguments(const DesktopDraft& draft);

// Runs the mail program with the draft; throws Error when it is missing, does
// not start or reports a failure.
void handOverToMailClient(const DesktopDraft& draft);

// The program run by handOverToMailClient ("xdg-email" by default); tests
// install a recording stand-in. An empty text restores the default.
void setDesktopMailProgram(const QString& program);
QString desktopMailProgram();

} // namespace mail
