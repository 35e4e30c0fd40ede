#include "platform/os/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/types.h>
#include <vector>

extern char** environ;

namespace os {

namespace {

struct OwnProcess {
    qint64 pid = 0;
    quint64 startTicks = 0; // tells our process from a later one reusing the id
    QString program;
};

QMutex registryMutex;
std::vector<OwnProcess>& registry()
{
    static std::vector<OwnProcess> r;
    return r;
}

// Field 22 of /proc/<pid>/stat (start time since boot); 0 when the process is
// gone or is a zombie.
quint64 startTicksOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')'); // the name may hold blanks
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (state); field 22 is fields[19].
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return 0;
    return fields[19].toULongLong();
}

bool alive(const OwnProcess& p)
{
    ::waitpid(static_cast<pid_t>(p.pid), nullptr, WNOHANG); // reaps a child we stopped waiting for
    return p.startTicks != 0 && startTicksOf(p.pid) == p.startTicks;
}

void registerProcess(qint64 pid, const QString& program)
{
    QMutexLocker lock(&registryMutex);
    auto& r = registry();
    std::erase_if(r, [](const OwnProcess& p) { return !alive(p); });
    r.push_back({pid, startTicksOf(pid), program});
}

bool matches(const OwnProcess& p, const QString& wanted)
{
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(p.pid)).symLinkTarget();
    const QString started = QFileInfo(p.program).isRelative() && !p.program.contains(QLatin1Char('/'))
        ? p.program
        : QFileInfo(p.program).absoluteFilePath();
    for (const QString& candidate : {exe, started}) {
        if (candidate.isEmpty())
            continue;
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0
            || QFileInfo(candidate).fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Asks the process to close and gives it two seconds. A process still at
// work (a companion sending a document) is never forced: it stays running.
bool endProcess(const OwnProcess& p)
{
    if (::kill(static_cast<pid_t>(p.pid), SIGTERM) != 0)
        return false;
    QElapsedTimer t;
    t.start();
    while (alive(p) && t.elapsed() < 2000)
        QThread::msleep(20);
    return !alive(p);
}

} // namespace

qint64 startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                    QString* error)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    qint64 pid = -1;
    if (!p.startDetached(&pid)) {
        if (error)
            *error = p.errorString();
        return -1;
    }
    registerProcess(pid, program);
    return pid;
}

RunResult runAndWait(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                     int timeoutMs)
{
    // posix_spawn rather than QProcess: a program still running at the
    // timeout must be left running, which QProcess does not allow.
    RunResult result;
    std::vector<QByteArray> args;
    args.push_back(QFile::encodeName(program));
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray dir = QFile::encodeName(workingDirectory);
    if (!workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.error = QString::fromLocal8Bit(std::strerror(rc));
        return result;
    }
    result.started = true;
    registerProcess(pid, program);

    QElapsedTimer t;
    t.start();
    for (;;) {
        int status = 0;
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            result.finished = WIFEXITED(status);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return result;
        }
        if (w < 0) {
            result.error = QString::fromLocal8Bit(std::strerror(errno));
            return result;
        }
        if (timeoutMs >= 0 && t.elapsed() >= timeoutMs) {
            result.error = QStringLiteral("timeout");
            return result;
        }
        QThread::msleep(10);
    }
}

QList<qint64> ownProcesses()
{
    QMutexLocker lock(&registryMutex);
    QList<qint64> out;
    for (const OwnProcess& p : registry()) {
        if (alive(p))
            out << p.pid;
    }
    return out;
}

bool isOwnProcess(qint64 pid)
{
    return ownProcesses().contains(pid);
}

int runningOwnProcesses(const QString& nameOrPath)
{
    QMutexLocker lock(&registryMutex);
    return static_cast<int>(std::count_if(registry().begin(), registry().end(), [&](const OwnProcess& p) {
        return alive(p) && matches(p, nameOrPath.trimmed());
    }));
}

bool terminateOwnProcesses(const QString& nameOrPath, int* ended)
{
    std::vector<OwnProcess> targets;
    {
        QMutexLocker lock(&registryMutex);
        for (const OwnProcess& p : registry()) {
            if (alive(p) && matches(p, nameOrPath.trimmed()))
                targets.push_back(p);
        }
    }
    bool last = false;
    int count = 0;
    for (const OwnProcess& p : targets) {
        last = endProcess(p);
        if (last)
            ++count;
    }
    if (ended)
        *ended = count;
    return last;
}

QString hostName()
{
    return QSysInfo::machineHostName();
}

QString programFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString programDirectory()
{
    return QFileInfo(programFilePath()).absolutePath();
}

} // namespace os
