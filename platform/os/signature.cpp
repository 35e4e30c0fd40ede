#include "platform/os/signature.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace os {

namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

Key readKey(const QByteArray& pem, bool isPrivate)
{
    Bio bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())), BIO_free);
    if (!bio)
        return Key(nullptr, EVP_PKEY_free);
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
    // Only Ed25519 keys: another kind of key never verifies a release.
    if (key && EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    return Key(key, EVP_PKEY_free);
}

QByteArray writeKey(EVP_PKEY* key, bool isPrivate)
{
    Bio bio(BIO_new(BIO_s_mem()), BIO_free);
    const int ok = isPrivate ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                             : PEM_write_bio_PUBKEY(bio.get(), key);
    if (!ok)
        return {};
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    return QByteArray(dados, static_cast<qsizetype>(tamanho));
}

} // namespace

bool verifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem)
{
    if (signature.size() != 64)
        return false;
    const Key key = readKey(publicKeyPem, false);
    Context ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(data.constData()),
                            static_cast<size_t>(data.size()))
           == 1;
}

SignatureCheck verifyFileSignature(const QString& path, const QByteArray& publicKeyPem)
{
    QFile sig(path + SignatureSuffix);
    if (!sig.exists())
        return SignatureCheck::Missing;
    QFile file(path);
    if (!sig.open(QIODevice::ReadOnly) || !file.open(QIODevice::ReadOnly) || !readKey(publicKeyPem, false))
        return SignatureCheck::Unreadable;
    // A signature file is 64 bytes; a larger one is not read whole.
    const QByteArray signature = sig.read(65);
    return verifySignature(file.readAll(), signature, publicKeyPem) ? SignatureCheck::Valid
                                                                     : SignatureCheck::Invalid;
}

QByteArray signData(const QByteArray& data, const QByteArray& privateKeyPem)
{
    const Key key = readKey(privateKeyPem, true);
    Context ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(64, '\0');
    size_t size = static_cast<size_t>(signature.size());
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()))
        != 1)
        return {};
    signature.resize(static_cast<qsizetype>(size));
    return signature;
}

KeyPair generateKeyPair()
{
    EVP_PKEY* raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    const Key key(raw, EVP_PKEY_free);
    if (!key)
        return {};
    return {writeKey(key.get(), true), writeKey(key.get(), false)};
}

} // namespace os
