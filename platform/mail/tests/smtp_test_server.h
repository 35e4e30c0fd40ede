#pragma once
// A local SMTP server (aiosmtpd) on a free port of 127.0.0.1 for the tests of
// this folder and of the application's e-mail routines.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/porta_livre.h"

namespace mailtest {

using testsupport::freePort;

struct ReceivedMessage {
    QByteArray data;     // the message as it arrived
    QJsonObject envelope; // "from", "to", "login", and "parsed": the message read by Python's email package
};

class SmtpTestServer {
public:
    // With a user, the server accepts only that login.
    explicit SmtpTestServer(const QString& user = QString(), const QString& password = QString())
    {
        port_ = freePort();
        // The source tree, as ctest gives it (compiler-cache builds make __FILE__ relative).
        const QString script = qEnvironmentVariable("KELMARIS_SOURCE_DIR") +
                               QStringLiteral("/platform/mail/tests/smtp_server.py");
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                     : QStringLiteral("python3");
        QStringList args{script, QString::number(port_), folder_.path()};
        if (!user.isEmpty())
            args << user << password;
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(python, args);
        while (process_.waitForReadyRead(10000)) {
            if (process_.readAll().contains("ready")) {
                ready_ = true;
                break;
            }
        }
    }
    ~SmtpTestServer()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    bool ready() const { return ready_; }
    int port() const { return port_; }

    QList<ReceivedMessage> received() const
    {
        QList<ReceivedMessage> list;
        for (int n = 1;; ++n) {
            QFile eml(folder_.filePath(QString::number(n) + QStringLiteral(".eml")));
            QFile json(folder_.filePath(QString::number(n) + QStringLiteral(".json")));
            if (!json.open(QIODevice::ReadOnly) || !eml.open(QIODevice::ReadOnly))
                break;
            list << ReceivedMessage{eml.readAll(), QJsonDocument::fromJson(json.readAll()).object()};
        }
        return list;
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
    bool ready_ = false;
};

} // namespace mailtest
