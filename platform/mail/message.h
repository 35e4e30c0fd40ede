#pragma once
// Internet messages (RFC 5322 with MIME): addresses, headers in UTF-8,
// a plain-text body and file attachments, ready for an SMTP transfer.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <stdexcept>

namespace mail {

// Every failure of this library; the text is Portuguese and never holds a password.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct Address {
    QString name;    // display name, may be empty
    QString address; // local@domain
};

struct Attachment {
    QString fileName; // name shown to the recipient (no folder)
    QByteArray data;
    QString contentType = QStringLiteral("application/octet-stream");
};

struct Message {
    Address from;
    QList<Address> to;
    QString subject;
    QString body; // plain text; any line-break form
    QDateTime date;
    QList<Attachment> attachments;
};

// Reads "a@x.com; Nome <b@y.com>, c@z.com": commas and semicolons separate
// entries (not inside quotes or angle brackets), blanks around them and empty
// entries are dropped. Throws Error on an entry that is not a plain address.
QList<Address> parseAddressList(const QString& text);
// Throws Error unless the address is one usable mailbox (no blanks, control
// characters, brackets or separators; one "@" with text on both sides).
void checkAddress(const QString& address);

// The header value of a text: as it is when printable ASCII, else RFC 2047
// encoded words in UTF-8. Line breaks become blanks.
QByteArray encodeHeaderText(const QString& text);
// "Name <a@x>" (name quoted or encoded as needed), or "a@x".
QByteArray formatAddress(const Address& address);

// Loads a file as an attachment named after the file; throws Error when it
// cannot be read.
Attachment attachmentFromFile(const QString& path);

// The complete message with CRLF line ends. A message without attachments is
// a single text/plain part; with attachments multipart/mixed. The boundary
// and Message-ID are random unless given (tests).
QByteArray buildMessage(const Message& message, const QByteArray& boundary = QByteArray(),
                        const QByteArray& messageId = QByteArray());

} // namespace mail
