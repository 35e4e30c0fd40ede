#pragma once
// Programs this program starts (argument vectors, never a shell), and a
// registry of them: only processes started here are ever ended.
#include <QList>
#include <QString>
#include <QStringList>

namespace os {

// Starts the program without waiting; it outlives this program. Answers its
// process id, or -1 (and the reason in error) when it could not start.
qint64 startProgram(const QString& program, const QStringList& arguments,
                    const QString& workingDirectory = QString(), QString* error = nullptr);

struct RunResult {
    bool started = false;
    bool finished = false; // false when it crashed or the wait timed out
    int exitCode = -1;
    QString error;
};

// Starts the program and waits for it (timeoutMs < 0: no limit). A program
// still running at the timeout is left running.
RunResult runAndWait(const QString& program, const QStringList& arguments,
                     const QString& workingDirectory = QString(), int timeoutMs = -1);

// Process ids of the registered processes that are still running.
QList<qint64> ownProcesses();
bool isOwnProcess(qint64 pid);

// Asks every running process started here whose program (as started, or
// the executable it runs) matches nameOrPath by file name or full path,
// without regard to case, to close (SIGTERM), and waits up to two seconds
// for each; one that goes on running is left running, never killed.
// Answers whether the last one ended (false when none matched); ended
// receives how many ended.
bool terminateOwnProcesses(const QString& nameOrPath, int* ended = nullptr);
// How many processes started here and matching nameOrPath still run.
int runningOwnProcesses(const QString& nameOrPath);

// The station's host name.
QString hostName();
// The running program file and its folder (no trailing separator).
QString programFilePath();
QString programDirectory();

} // namespace os
