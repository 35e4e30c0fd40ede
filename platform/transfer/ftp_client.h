#pragma once
// An FTP client over explicit TLS (AUTH TLS) on libcurl. The server's
// certificate is verified and a server that does not offer TLS is refused:
// passwords never travel in clear. Paths are kept by the client ("/a/b");
// each operation logs in on a connection of its own.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ftp {

enum class ErrorKind {
    Connection,  // host not found, refused, timed out, connection lost
    TlsRefused,  // the server does not offer TLS
    Certificate, // the server's certificate did not verify
    Login,       // user or password refused
    NotFound,    // no such file or folder, or the server refused the path
    Refused,     // a command the server refused (folder not empty, no right)
    Cancelled,   // the progress callback asked to stop
    LocalFile,   // the local file could not be read or written
    Other,
};

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, int curlCode, const QString& message, const QString& serverReply = {});
    ErrorKind kind() const { return kind_; }
    int curlCode() const { return curlCode_; }
    QString message() const { return message_; }
    // The server's refusal (its last 4xx or 5xx reply), when it refused a command.
    QString serverReply() const { return serverReply_; }

private:
    ErrorKind kind_;
    int curlCode_;
    QString message_;
    QString serverReply_;
};

struct Settings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    // Certificate authorities to trust (PEM file); empty: the system's.
    QString caFile;
    int connectTimeoutSeconds = 30;
};

// One entry of a folder listing.
struct Entry {
    QString name;
    bool folder = false;
    qint64 size = -1;     // -1: unknown
    QDateTime modified;   // invalid: unknown (MLSD times are UTC)
    QString rawLine;      // the line as the server sent it
};

// Bytes so far and the total (0: unknown); answer false to cancel.
using Progress = std::function<bool(qint64 done, qint64 total)>;

class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Logs in over TLS; the current folder becomes the login folder.
    void connect(const Settings& settings);
    void disconnect();
    bool isConnected() const;
    QString currentFolder() const;

    // Changes folder ("..", a name or an absolute path), checked on the server.
    void changeFolder(const QString& folder);
    // The current folder's entries: MLSD when the server offers it, else
    // LIST read by the parser given (the raw lines go to rawLines).
    std::vector<Entry> list(QStringList* rawLines = nullptr,
                            const std::function<Entry(const QString& line)>& parseListLine = {});
    qint64 size(const QString& name);
    QDateTime modificationTime(const QString& name);
    // Downloads to a temporary name beside localPath, renamed when complete;
    // a cancelled or failed download leaves nothing.
    void download(const QString& name, const QString& localPath, const Progress& progress = {});
    // Uploads the local file under remoteName in the current folder.
    void upload(const QString& localPath, const QString& remoteName, const Progress& progress = {});
    void makeFolder(const QString& name);
    void removeFolder(const QString& name);
    void deleteFile(const QString& name);

    // Each reply line of the server and the client's own steps.
    std::function<void(const QString&)> status;

    // Reads the facts of one MLSD line; nullopt-like empty name when unreadable.
    static Entry parseMlsdLine(const QString& line);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ftp
