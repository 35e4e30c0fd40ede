#pragma once
// An SMTP client over libcurl. One object per thread: a client is never used
// by two threads at once.
#include "platform/mail/message.h"

#include <QString>
#include <memory>

namespace mail {

struct SmtpSettings {
    QString host;
    int port = 25;
    QString userName;
    QString password;     // kept in memory only; never part of an error text
    bool authenticate = false;
    // Encrypted connection, TLS 1.2 or newer with the server's certificate
    // checked: port 465 speaks TLS from the start, any other port must accept
    // STARTTLS (a server that does not is refused, never used in clear).
    bool tls = false;
    int timeoutMs = 15000; // connection and each wait for the server
};

class SmtpClient {
public:
    SmtpClient();
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    // New settings take effect at the next connect (the connection is closed).
    void setSettings(const SmtpSettings& settings);
    const SmtpSettings& settings() const { return settings_; }

    // Opens the connection and logs in (a NOOP exchange); throws Error.
    void connect();
    bool isConnected() const { return connected_; }
    // Sends over the open connection (opening one when needed); throws Error.
    void send(const Message& message);
    // Says QUIT and closes; never throws.
    void disconnect();

private:
    struct Handle;
    void prepare();
    void perform();
    QString url() const;

    SmtpSettings settings_;
    std::unique_ptr<Handle> handle_;
    bool connected_ = false;
};

} // namespace mail
