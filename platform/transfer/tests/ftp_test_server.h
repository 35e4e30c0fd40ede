#pragma once
// A local FTP server (pyftpdlib) on a free port of 127.0.0.1 for the tests
// of the FTP client and of the support screens: FTPS with a certificate made
// for the test (its own authority file), or plain FTP.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/porta_livre.h"

namespace ftptest {

using testsupport::freePort;

enum class Mode { Tls, TlsWithoutMlsd, Plain };

class FtpTestServer {
public:
    explicit FtpTestServer(Mode mode = Mode::Tls)
    {
        QDir().mkpath(root());
        // A self-signed certificate for 127.0.0.1: it is its own authority.
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", keyFile(), "-out", caFile()});
        openssl.waitForFinished(60000);
        port_ = freePort();
        const QString script =
            qEnvironmentVariable("KELMARIS_SOURCE_DIR") + QStringLiteral("/platform/transfer/tests/ftp_server.py");
        const QString modeText = mode == Mode::Plain            ? QStringLiteral("plain")
                                 : mode == Mode::TlsWithoutMlsd ? QStringLiteral("tls-list")
                                                                : QStringLiteral("tls");
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's interpreter, which has the packaged pyftpdlib.
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                     : QStringLiteral("python3");
        process_.start(python, {script, QString::number(port_), root(), user(), password(),
                                                   caFile(), keyFile(), modeText});
        while (process_.waitForReadyRead(15000)) {
            if (process_.readAll().contains("ready")) {
                ready_ = true;
                break;
            }
        }
    }
    ~FtpTestServer()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    bool ready() const { return ready_; }
    int port() const { return port_; }
    // The server's root on disk: what the tests put there is listed.
    QString root() const { return folder_.filePath(QStringLiteral("raiz")); }
    QString caFile() const { return folder_.filePath(QStringLiteral("ca.pem")); }
    QString keyFile() const { return folder_.filePath(QStringLiteral("chave.pem")); }
    static QString user() { return QStringLiteral("suporte"); }
    static QString password() { return QStringLiteral("teste123"); }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
    bool ready_ = false;
};

} // namespace ftptest
