#pragma once
// Texts sealed with a secret key (AES-256-GCM, OpenSSL): what is stored
// reveals nothing without the key, and a sealed text changed or sealed with
// another key does not open.
#include <QByteArray>
#include <QString>

#include <optional>

namespace os {

inline constexpr int SecretKeySize = 32;

// Random bytes from the system's generator; empty on failure.
QByteArray randomBytes(int count);

// "ks1:" followed by the Base64 of nonce, ciphertext and tag. A new nonce
// every time: the same text never seals the same way twice.
QString sealText(const QString& plain, const QByteArray& key);
// The text sealed in it; nothing when the key is wrong or the text was changed.
std::optional<QString> openText(const QString& sealed, const QByteArray& key);
// Whether a stored text is sealed (the prefix), not whether it opens.
bool isSealedText(const QString& text);
// Length of the sealed text of a plain text of that many UTF-8 bytes.
int sealedLength(int plainBytes);

} // namespace os
