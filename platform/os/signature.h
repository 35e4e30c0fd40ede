#pragma once
// Detached Ed25519 signatures of files (OpenSSL), as written by
// "openssl pkeyutl -sign -rawin": 64 raw bytes in "<file>.sig".
#include <QByteArray>
#include <QString>

namespace os {

inline const QString SignatureSuffix = QStringLiteral(".sig");

enum class SignatureCheck {
    Valid,
    Missing,  // no "<file>.sig" beside the file
    Invalid,  // the file was changed after signing, or another key signed it
    Unreadable, // the file or the key could not be read
};

// True when signature is data's Ed25519 signature by the public key (PEM).
bool verifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem);
// The file against "<file>.sig" beside it.
SignatureCheck verifyFileSignature(const QString& path, const QByteArray& publicKeyPem);

// Signs data with a private key (PEM); empty on failure. Used by tests; a
// release is signed by the publisher's own command.
QByteArray signData(const QByteArray& data, const QByteArray& privateKeyPem);
// A new key pair (PEM texts), for tests.
struct KeyPair {
    QByteArray privatePem;
    QByteArray publicPem;
};
KeyPair generateKeyPair();

} // namespace os
