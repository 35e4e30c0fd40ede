/*
 * Reads and checks mail addresses and writes a whole message as bytes. buildMessage puts the parts
 * together: headers go through formatAddress and encodeHeaderText, while the body and attachments
 * go through base64Lines. Names, subject, file names and content types lose their line breaks
 * first, so that no value can begin a header line of its own.
 */
#include "platform/mail/message.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdlib>
#include <QRandomGenerator>

namespace mail {

namespace {

const QByteArray crlf("\r\n");

bool printableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

QString singleLine(QString text)
{
    // The pair goes first, so that a CRLF becomes one blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// Base64 in lines of 76 characters.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    // 100 bytes encode to 136 characters, written as one line of 76 and one of 60. Each line, the
    // last too, ends in CRLF; empty data gives no line at all.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + crlf;
    return out;
}

QByteArray randomToken()
{
    // Two random 64-bit numbers in base 36: digits and small letters only, which both a Message-ID
    // and a boundary accept.
    return QByteArray::number(QRandomGenerator::system()->generate64(), 36)
           + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

QString normalizeLineBreaks(QString text)
{
    // Everything is brought to a bare LF first; replacing LF at once would turn an existing CRLF
    // into CR CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// RFC 2231 value: UTF-8 with every byte outside the unreserved set escaped.
QByteArray extendedParameter(const QString& value)
{
    // "ação.pdf" becomes UTF-8''a%C3%A7%C3%A3o.pdf.
    return "UTF-8''" + value.toUtf8().toPercentEncoding();
}

QString safeFileName(const QString& name)
{
    QString n = singleLine(name);
    // Quotes and backslashes are dropped because buildMessage puts the name between quotes without
    // escaping it. A name with nothing left becomes "anexo".
    n.remove(QLatin1Char('"'));
    n.remove(QLatin1Char('\\'));
    return n.trimmed().isEmpty() ? QStringLiteral("anexo") : n.trimmed();
}

QByteArray rfc5322Date(const QDateTime& date)
{
    // Minutes from UTC, with the sign written apart from the digits: -210 gives "-0330". Day and
    // month names come from the C locale, since the header needs them in English whatever the
    // user's language.
    const int offset = date.offsetFromUtc() / 60;
    const QByteArray zone = QStringLiteral("%1%2%3")
                                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                                .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'))
                                .toLatin1();
    return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() + zone;
}

} // namespace

void checkAddress(const QString& address)
{
    const int at = address.indexOf(QLatin1Char('@'));
    // The first "@" must also be the last, with text on both sides. A leading hyphen is refused
    // because addresses are also passed as program arguments, where it would read as an option.
    bool ok = at > 0 && at == address.lastIndexOf(QLatin1Char('@')) && at < address.size() - 1
              && !address.startsWith(QLatin1Char('-'));
    // Letters beyond ASCII pass; blanks, control characters up to 0x20, DEL and the characters
    // with a meaning in address lists do not.
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || QStringLiteral("<>,;\"()[]\\").contains(c))
            ok = false;
    if (!ok)
        throw Error(QStringLiteral("Endereço de e-mail inválido: \"%1\"").arg(singleLine(address)));
}

QList<Address> parseAddressList(const QString& text)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    bool angle = false;
    for (QChar c : text) {
        // A separator counts only outside quotes and angle brackets, so "Silva, Ana" in quotes
        // stays one name. The quotes and brackets are kept in the entry for the second pass.
        if (c == QLatin1Char('"') && !angle)
            quoted = !quoted;
        else if (c == QLatin1Char('<') && !quoted)
            angle = true;
        else if (c == QLatin1Char('>') && !quoted)
            angle = false;
        if (!quoted && !angle && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            entries << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last entry has no separator after it. For an empty text this adds an empty entry, which
    // is dropped below, and the result is an empty list.
    entries << current;

    QList<Address> result;
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        Address a;
        const int open = entry.lastIndexOf(QLatin1Char('<'));
        if (open >= 0 && entry.endsWith(QLatin1Char('>'))) {
            a.address = entry.mid(open + 1, entry.size() - open - 2).trimmed();
            a.name = entry.left(open).trimmed();
            // At least two characters, so that a single quote is not taken for both the opening
            // and the closing one.
            if (a.name.size() >= 2 && a.name.startsWith(QLatin1Char('"')) && a.name.endsWith(QLatin1Char('"')))
                a.name = a.name.mid(1, a.name.size() - 2);
        } else {
            a.address = entry;
        }
        checkAddress(a.address);
        result << a;
    }
    return result;
}

QByteArray encodeHeaderText(const QString& text)
{
    const QString line = singleLine(text);
    if (printableAscii(line))
        return line.toLatin1();
    // Encoded words of at most 75 characters: 45 bytes of UTF-8 each, never
    // splitting a character.
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // A further word starts on a folded line: its leading blank marks the continuation, and
        // readers drop it between encoded words.
        if (!out.isEmpty())
            out += "\r\n ";
        // A full chunk of 45 bytes gives 60 characters of base64, 72 with the 12 around it.
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < line.size(); ++i) {
        QString character(line[i]);
        // Both halves of a surrogate pair are converted together; alone, neither has a valid UTF-8
        // form.
        if (line[i].isHighSurrogate() && i + 1 < line.size())
            character += line[++i];
        const QByteArray bytes = character.toUtf8();
        // Written out before the limit is passed: with 44 bytes held, a two-byte "ç" opens the
        // next word.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray formatAddress(const Address& address)
{
    checkAddress(address.address);
    const QString name = singleLine(address.name).trimmed();
    if (name.isEmpty())
        return address.address.toUtf8();
    QByteArray shown;
    if (printableAscii(name)) {
        QString quoted = name;
        // Backslashes are doubled first; otherwise those added before the quotes would be doubled
        // as well.
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
        shown = '"' + quoted.toLatin1() + '"';
    } else {
        shown = encodeHeaderText(name);
    }
    return shown + " <" + address.address.toUtf8() + '>';
}

Attachment attachmentFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o anexo \"%1\": %2").arg(path, file.errorString()));
    Attachment a;
    a.fileName = QFileInfo(path).fileName();
    // The whole file is held in memory. The content type stays at its default, whatever the file
    // holds.
    a.data = file.readAll();
    return a;
}

QByteArray buildMessage(const Message& message, const QByteArray& boundaryGiven, const QByteArray& messageIdGiven)
{
    if (message.to.isEmpty())
        throw Error(QStringLiteral("A mensagem não tem destinatário."));

    QByteArray out;
    const QDateTime date = message.date.isValid() ? message.date : QDateTime::currentDateTime();
    out += "Date: " + rfc5322Date(date) + crlf;
    out += "From: " + formatAddress(message.from) + crlf;
    QByteArray to;
    for (const Address& a : message.to) {
        // One address to a line, folded after the comma, which keeps a long list from making one
        // long header line.
        if (!to.isEmpty())
            to += ",\r\n ";
        to += formatAddress(a);
    }
    out += "To: " + to + crlf;
    out += "Subject: " + encodeHeaderText(message.subject) + crlf;
    // Everything after the "@"; formatAddress has already checked the sender above, so there is
    // one.
    const QByteArray domain = message.from.address.mid(message.from.address.indexOf(QLatin1Char('@')) + 1).toUtf8();
    const QByteArray messageId = messageIdGiven.isEmpty() ? randomToken() + '@' + domain : messageIdGiven;
    out += "Message-ID: <" + messageId + '>' + crlf;
    out += "MIME-Version: 1.0" + crlf;

    const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8\r\n"
                                   "Content-Transfer-Encoding: base64\r\n";
    const QByteArray textBody = base64Lines(normalizeLineBreaks(message.body).toUtf8());
    if (message.attachments.isEmpty()) {
        out += textHeaders + crlf + textBody;
        return out;
    }

    // The underscore does not occur in base64, so a random boundary cannot turn up inside an
    // encoded part. A given boundary is used as it is.
    const QByteArray boundary = boundaryGiven.isEmpty() ? "=_" + randomToken() : boundaryGiven;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + crlf + crlf;
    out += "--" + boundary + crlf + textHeaders + crlf + textBody;
    for (const Attachment& a : message.attachments) {
        const QString name = safeFileName(a.fileName);
        QByteArray nameParameter;
        if (printableAscii(name))
            nameParameter = "filename=\"" + name.toLatin1() + '"';
        else
            nameParameter = "filename*=" + extendedParameter(name);
        const QByteArray type = a.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                        : singleLine(a.contentType).toLatin1();
        out += "--" + boundary + crlf;
        out += "Content-Type: " + type + crlf;
        out += "Content-Transfer-Encoding: base64" + crlf;
        out += "Content-Disposition: attachment; " + nameParameter + crlf + crlf;
        // The encoded data ends in CRLF, so the next boundary starts on a line of its own, as it
        // must.
        out += base64Lines(a.data);
    }
    // The two hyphens at the end mark the last boundary; without them a reader would expect
    // another part.
    out += "--" + boundary + "--" + crlf;
    return out;
}

} // namespace mail
