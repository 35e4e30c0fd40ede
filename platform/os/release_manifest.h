#pragma once
// The signed list of a release's files, "atualizacao.manifesto": one line per
// file, "<name>;<version>;<SHA-256 in hex>", with its Ed25519 signature in
// "atualizacao.manifesto.sig" beside it (as platform/os/signature.h signs).
// A station installs only the files the list names, with the bytes it
// describes, and never a version older than the one it has. The station
// keeps the list of what it has in its own program folder.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
// with the reason (missing, not signed by the key, malformed) in *error. The
// bytes checked (the list and its signature) in *text and *signature.
bool readSignedManifest(const QString& folder, const QByteArray& publicKeyPem, ReleaseManifest* manifest,
                        QString* error, QByteArray* text = nullptr, QByteArray* signature = nullptr);
QByteArray sha256Hex(const QByteArray& data);
// Negative, zero or positive as version a is older than, equal to or newer
// than b, number by number ("1.10" is newer than "1.9").
int compareVersions(const QString& a, const QString& b);
// Why the file may not be installed from this release (empty: it may): not
// named, its bytes not the ones named, or older than the installed version.
QString manifestRefusal(const ReleaseManifest& manifest, const QString& name, const QByteArray& content,
                        const QString& installedVersion);

// The list of what the station has, in its program folder: the one the
// updater kept after an installation, or the installer's. Its signature is
// not needed: it only ever raises the version a file must reach (see
// installedVersion), and whoever writes the program folder can change the
// program anyway. An empty list when there is none or it cannot be read.
ReleaseManifest readStationManifest(const QString& programFolder);
// Keeps the list in the program folder, replaced whole (signature: the bytes
// of its ".sig", or empty for a list the publisher did not sign, whose stale
// signature goes). False with the reason in *error.
bool writeStationManifest(const QString& programFolder, const QByteArray& text, const QByteArray& signature,
                          QString* error = nullptr);
// The version the station has of a file: the one its list names, never
// below the version the running program was built with (a station without
// a list, or with an older one, has at least that).
QString installedVersion(const ReleaseManifest& station, const QString& name, const QString& builtVersion);

// A published copy that differs from the station's (by its date, or the
// station has none), read once: the bytes checked are the bytes installed.
struct ReleaseCopy {
    QString name;
    QString source;
    QString target;
    QByteArray content;
    QString version;
    QDateTime modified; // the published copy's date when it was read
    bool newer = false; // newer than the station's, or the station lacks it
};

// What a shared folder's release holds for the station.
struct ReleaseCheck {
    QList<ReleaseCopy> copies;
    // Why the release may not be installed, one sentence each; empty when
    // it may (or when nothing differs).
    QStringList refusals;
    // The manifest as checked, to be kept by the station after installing.
    QByteArray manifestText;
    QByteArray manifestSignature;
    const ReleaseCopy* find(const QString& name) const;
};

// Looks at the files named in the share's folder against those of the
// station's folder: a copy that differs must be named by the share's signed
// manifest, with its bytes, and not older than the station's version of it;
// every file the manifest names that the station has must be in the share
// too; and the station must be able to replace each file it would take. Any
// that is not refuses the whole release. Nothing is read when no copy
// differs. builtVersion: the version the file builtName (the running
// program) was built with, never gone below for it; no other file takes it.
// A station file counts as installed at the version its own list names only
// when its bytes are the ones listed.
ReleaseCheck checkRelease(const QString& shareFolder, const QString& stationFolder, const QStringList& names,
                          const QByteArray& publicKeyPem, const QString& builtVersion, const QString& builtName);

// A release the station could not install, kept in its program folder: the
// start tells why once and goes on without offering it again, until the
// share publishes another (a manifest of other bytes).
inline const QString FailedReleaseFileName = QStringLiteral("atualizacao.nao_instalada");
struct FailedRelease {
    QByteArray manifestSha256; // of the share's manifest text as it was checked
    QString version;           // what the release gives the program file
    QString reason;
    bool told = false;         // the station's user has been told
};
bool writeFailedRelease(const QString& programFolder, const FailedRelease& failed, QString* error = nullptr);
// Nothing when there is no record or it cannot be read.
std::optional<FailedRelease> readFailedRelease(const QString& programFolder);
void forgetFailedRelease(const QString& programFolder);
// The version the manifest text gives a file; empty when it names none.
QString manifestVersion(const QByteArray& text, const QString& name);

// Installs a checked copy: its bytes replace the station's file whole, run by
// everyone and changed by its owner only (whatever mode the share gave it),
// with the published copy's date, so the next check finds them alike. False
// with the reason in *error.
bool installCopy(const ReleaseCopy& copy, QString* error = nullptr);
// Installs every copy of a checked release whole or not at all: each is
// written beside its file first, and only when all are written are they put
// in place. False with the reason in *error (nothing replaced, unless a
// rename itself failed: that one and those after it are not).
bool installRelease(const ReleaseCheck& release, QString* error = nullptr);

} // namespace os
