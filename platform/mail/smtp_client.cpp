/*
 * Sends messages over SMTP with one libcurl handle, kept between calls so that its connection can
 * be used again. connect and send both go through prepare for the common options, set their own
 * and then call perform. A failure in perform throws the handle away, and the next call builds a
 * new one. New settings and destruction also drop it.
 */
#include "platform/mail/smtp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace mail {

// Keeps together what libcurl reaches through bare pointers: the error buffer, the recipient list
// and the upload data have to live as long as a transfer may use them.
struct SmtpClient::Handle {
    CURL* curl = nullptr;
    char errors[CURL_ERROR_SIZE] = {};
    curl_slist* recipients = nullptr;
    QByteArray upload;
    qsizetype uploaded = 0;

    Handle()
    {
        static std::once_flag global;
        // The global set-up must come before the first handle and run once per process, even when
        // several threads create clients together.
        std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        curl = curl_easy_init();
        if (!curl)
            throw Error(QStringLiteral("Não foi possível iniciar o cliente de e-mail."));
    }
    ~Handle()
    {
        freeRecipients();
        // Closes the cached connection (QUIT).
        curl_easy_cleanup(curl);
    }
    void freeRecipients()
    {
        curl_slist_free_all(recipients);
        // Reset so that the next append begins a new list and the destructor does not free the old
        // one again.
        recipients = nullptr;
    }
};

namespace {

// Host names and addresses only: the text goes into a URL.
void checkHost(const QString& host)
{
    // Characters such as "/", "@" and "?" would change the meaning of the URL. The colon is let
    // through for IPv6 addresses.
    bool ok = !host.isEmpty();
    for (QChar c : host)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(':')
              || c == QLatin1Char('_')))
            ok = false;
    if (!ok)
        throw Error(QStringLiteral("Servidor de e-mail inválido: \"%1\"").arg(host));
}

} // namespace

SmtpClient::SmtpClient() = default;

SmtpClient::~SmtpClient()
{
    disconnect();
}

void SmtpClient::setSettings(const SmtpSettings& settings)
{
    // The open connection belongs to the old server and login, so it must not serve the new
    // settings.
    disconnect();
    settings_ = settings;
}

QString SmtpClient::url() const
{
    checkHost(settings_.host);
    if (settings_.port <= 0 || settings_.port > 65535)
        throw Error(QStringLiteral("Porta do servidor de e-mail inválida: %1").arg(settings_.port));
    const QString host = settings_.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + settings_.host + QLatin1Char(']')
                                                                  : settings_.host;
    // On port 465 encryption starts with the connection. On other ports it starts in plain text
    // and is raised by STARTTLS, which prepare demands when TLS is set.
    const QString scheme = settings_.tls && settings_.port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(settings_.port);
}

void SmtpClient::prepare()
{
    // Built first, so that a bad host or port throws before a handle is created or changed.
    const QByteArray address = url().toUtf8();
    if (!handle_)
        handle_ = std::make_unique<Handle>();
    CURL* c = handle_->curl;
    // libcurl still holds the pointer to the freed list, so connect and send must both set the
    // recipient option again before they perform.
    handle_->freeRecipients();
    // libcurl copies string options, so the local and temporary byte arrays here may go after each
    // call.
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, handle_->errors);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // At least one second, since two of the options take whole seconds: 500 counts as 1000 ms and
    // 1 s, while 2500 gives 2500 ms and 2 s.
    const long timeout = std::max(1000, settings_.timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, timeout / 1000));
    // A transfer that stalls for the time-out is ended.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeout / 1000));
    if (settings_.tls) {
        // The exchange fails if the server offers no encryption, instead of going on in plain text
        // with the login.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 requires the certificate to carry the host name that was asked for.
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    } else {
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    }
    if (settings_.authenticate) {
        curl_easy_setopt(c, CURLOPT_USERNAME, settings_.userName.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.toUtf8().constData());
    } else {
        curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
}

void SmtpClient::perform()
{
    // Emptied first, because libcurl may fail without writing a text, and an older one would then
    // be reported.
    handle_->errors[0] = '\0';
    const CURLcode result = curl_easy_perform(handle_->curl);
    if (result == CURLE_OK)
        return;
    QString text = QString::fromUtf8(handle_->errors).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(curl_easy_strerror(result));
    // Read while the handle still exists. It stays 0 when no reply came from the server, and then
    // no code is added to the text.
    long code = 0;
    curl_easy_getinfo(handle_->curl, CURLINFO_RESPONSE_CODE, &code);
    if (code > 0)
        text += QStringLiteral(" (resposta %1 do servidor)").arg(code);
    // A failed exchange leaves the connection in an unknown state.
    handle_.reset();
    connected_ = false;
    throw Error(text);
}

void SmtpClient::connect()
{
    prepare();
    CURL* c = handle_->curl;
    // NOOP after the greeting, TLS and login: proves the account works.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    // A send before this on the same handle leaves its sender and recipients set, and they have to
    // go for a bare command.
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    perform();
    connected_ = true;
}

void SmtpClient::send(const Message& message)
{
    // Built before anything touches the network, so a message that cannot be written fails without
    // disturbing an open connection.
    const QByteArray data = buildMessage(message);
    checkAddress(message.from.address);
    prepare();
    CURL* c = handle_->curl;
    // Takes back what connect set on the same handle; otherwise NOOP would be sent in place of the
    // message.
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    // Addresses go as UTF-8: libcurl asks for SMTPUTF8 when one holds a
    // letter beyond ASCII ("joão@empresa.com.br") and the server offers it.
    const QByteArray from = '<' + message.from.address.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    for (const Address& a : message.to) {
        const QByteArray rcpt = '<' + a.address.toUtf8() + '>';
        // The append copies the text, so the local array may go. The list itself is not copied by
        // libcurl and stays in the handle until the next prepare.
        handle_->recipients = curl_slist_append(handle_->recipients, rcpt.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, handle_->recipients);
    handle_->upload = data;
    handle_->uploaded = 0;
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    curl_easy_setopt(c, CURLOPT_READDATA, handle_.get());
    // The plus sign turns the lambda into a plain function pointer, which a call with variable
    // arguments needs.
    curl_easy_setopt(c, CURLOPT_READFUNCTION,
                     +[](char* buffer, size_t size, size_t count, void* userData) -> size_t {
                         auto* h = static_cast<Handle*>(userData);
                         const qsizetype left = h->upload.size() - h->uploaded;
                         // Called until nothing is left: 100000 bytes with room for 65536 go out
                         // as 65536, then 34464, then 0, which ends the upload.
                         const qsizetype n = std::min<qsizetype>(left, static_cast<qsizetype>(size * count));
                         std::memcpy(buffer, h->upload.constData() + h->uploaded, static_cast<size_t>(n));
                         h->uploaded += n;
                         return static_cast<size_t>(n);
                     });
    perform();
    connected_ = true;
    // Reached only on success, as a failed perform has thrown and dropped the handle. It frees the
    // message while the connection stays open.
    handle_->upload.clear();
}

void SmtpClient::disconnect()
{
    // Destroying the handle closes the connection. Without one this does nothing, so it may be
    // called at any time.
    handle_.reset();
    connected_ = false;
}

} // namespace mail
