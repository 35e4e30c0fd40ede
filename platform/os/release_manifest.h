#pragma once
// The signed list of a release's files, "atualizacao.manifesto": one line per
// file, "<name>;<version>;<SHA-256 in hex>", with its Ed25519 signature in
// "atualizacao.manifesto.sig" beside it (as platform/os/signature.h signs).
// A station installs only the files the list names, with the bytes it
// describes, and never a version older than the one it has.
#include <QByteArray>
#include <QList>
#include <QString>

namespace os {

inline const QString ManifestFileName = QStringLiteral("atualizacao.manifesto");

struct ManifestEntry {
    QString name;
    QString version;    // dotted numbers: "1.4.10"
    QByteArray sha256;  // hex, lower case
};

struct ReleaseManifest {
    QList<ManifestEntry> entries;
    // nullptr when the release does not name the file.
    const ManifestEntry* find(const QString& name) const;
};

// Parses the list; false with the line refused in *error.
bool parseManifest(const QByteArray& text, ReleaseManifest* manifest, QString* error);
// The list's text, as the publisher signs it.
QByteArray manifestText(const QList<ManifestEntry>& entries);
// The manifest of the folder, read once and checked against the key: false
// with the reason (missing, not signed by the key, malformed) in *error.
bool readSignedManifest(const QString& folder, const QByteArray& publicKeyPem, ReleaseManifest* manifest,
                        QString* error);
QByteArray sha256Hex(const QByteArray& data);
// Negative, zero or positive as version a is older than, equal to or newer
// than b, number by number ("1.10" is newer than "1.9").
int compareVersions(const QString& a, const QString& b);
// Why the file may not be installed from this release (empty: it may): not
// named, its bytes not the ones named, or older than the installed version.
QString manifestRefusal(const ReleaseManifest& manifest, const QString& name, const QByteArray& content,
                        const QString& installedVersion);

} // namespace os
