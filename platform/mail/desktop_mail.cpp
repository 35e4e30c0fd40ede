/*
 * Builds the command line for the desktop mail program, runs it and waits for it up to a time
 * limit. Addresses are checked while the arguments are built, before the program is looked for.
 * The program name is one setting for the whole process, read at each hand-over.
 */
#include "platform/mail/desktop_mail.h"

#include "platform/mail/message.h"
#include "platform/os/process.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace mail {

namespace {

QString& programSetting()
{
    // Created on first use, so it does not depend on the order in which static objects of
    // different files are initialised.
    static QString program;
    return program;
}

// xdg-email returns once the mail program has the message; a mail program
// that keeps it waiting longer is left running.
constexpr int handOverTimeoutMs = 30000;

} // namespace

void setDesktopMailProgram(const QString& program)
{
    programSetting() = program;
}

QString desktopMailProgram()
{
    return programSetting().isEmpty() ? QStringLiteral("xdg-email") : programSetting();
}

QStringList desktopMailArguments(const DesktopDraft& draft)
{
    QStringList args{QStringLiteral("--utf8")};
    for (const QString& a : draft.cc) {
        checkAddress(a);
        args << QStringLiteral("--cc") << a;
    }
    if (!draft.subject.isEmpty())
        args << QStringLiteral("--subject") << draft.subject;
    if (!draft.body.isEmpty())
        args << QStringLiteral("--body") << draft.body;
    // Made absolute so that the paths do not depend on the folder the mail program works in.
    for (const QString& path : draft.attachments)
        args << QStringLiteral("--attach") << QFileInfo(path).absoluteFilePath();
    for (const QString& a : draft.to) {
        checkAddress(a);
        args << a;
    }
    return args;
}

void handOverToMailClient(const DesktopDraft& draft)
{
    const QStringList args = desktopMailArguments(draft);
    const QString name = desktopMailProgram();
    const QString program = QFileInfo(name).isAbsolute() ? name : QStandardPaths::findExecutable(name);
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        throw Error(QStringLiteral("O programa de e-mail da área de trabalho (%1) não foi encontrado. "
                                   "Instale o pacote xdg-utils.")
                        .arg(name));
    const os::RunResult r = os::runAndWait(program, args, QString(), handOverTimeoutMs);
    if (!r.started)
        throw Error(QStringLiteral("Não foi possível abrir o programa de e-mail: %1").arg(r.error));
    // A program still running at the time limit is no failure; only one that ended with a code
    // other than 0 is.
    if (r.finished && r.exitCode != 0)
        throw Error(QStringLiteral("O programa de e-mail não aceitou a mensagem (código %1).").arg(r.exitCode));
}

} // namespace mail
