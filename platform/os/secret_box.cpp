#include "platform/os/secret_box.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace os {

namespace {

const QString Prefix = QStringLiteral("ks1:");
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* bytes(QByteArray& b)
{
    return reinterpret_cast<unsigned char*>(b.data());
}
const unsigned char* bytes(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

} // namespace

QByteArray randomBytes(int count)
{
    QByteArray b(count, '\0');
    return RAND_bytes(bytes(b), count) == 1 ? b : QByteArray();
}

QString sealText(const QString& plain, const QByteArray& key)
{
    if (key.size() != SecretKeySize)
        return {};
    const QByteArray data = plain.toUtf8();
    const QByteArray nonce = randomBytes(NonceSize);
    Cipher ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (nonce.isEmpty() || !ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1)
        return {};
    QByteArray out(data.size() + 16, '\0');
    int n = 0, fim = 0;
    if (EVP_EncryptUpdate(ctx.get(), bytes(out), &n, bytes(data), static_cast<int>(data.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytes(out) + n, &fim) != 1)
        return {};
    out.resize(n + fim);
    QByteArray tag(TagSize, '\0');
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagSize, bytes(tag)) != 1)
        return {};
    return Prefix + QString::fromLatin1((nonce + out + tag).toBase64());
}

std::optional<QString> openText(const QString& sealed, const QByteArray& key)
{
    if (!isSealedText(sealed) || key.size() != SecretKeySize)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(Prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < NonceSize + TagSize)
        return std::nullopt;
    const QByteArray& all = decoded.decoded;
    const QByteArray nonce = all.left(NonceSize);
    QByteArray tag = all.right(TagSize);
    const QByteArray data = all.mid(NonceSize, all.size() - NonceSize - TagSize);
    Cipher ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1)
        return std::nullopt;
    QByteArray out(data.size() + 16, '\0');
    int n = 0, fim = 0;
    if (EVP_DecryptUpdate(ctx.get(), bytes(out), &n, bytes(data), static_cast<int>(data.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagSize, bytes(tag)) != 1
        || EVP_DecryptFinal_ex(ctx.get(), bytes(out) + n, &fim) != 1)
        return std::nullopt;
    out.resize(n + fim);
    return QString::fromUtf8(out);
}

bool isSealedText(const QString& text)
{
    return text.startsWith(Prefix);
}

int sealedLength(int plainBytes)
{
    return static_cast<int>(Prefix.size()) + 4 * ((NonceSize + plainBytes + TagSize + 2) / 3);
}

} // namespace os
