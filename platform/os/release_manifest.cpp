#include "platform/os/release_manifest.h"

#include "platform/os/replace_file.h"
#include "platform/os/signature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace os {

const ManifestEntry* ReleaseManifest::find(const QString& name) const
{
    for (const ManifestEntry& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

bool parseManifest(const QByteArray& text, ReleaseManifest* manifest, QString* error)
{
    static const QRegularExpression version(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,5}$"));
    static const QRegularExpression hash(QStringLiteral("^[0-9a-f]{64}$"));
    ReleaseManifest m;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        const bool ok = fields.size() == 3 && !fields[0].isEmpty() && !fields[0].contains(QLatin1Char('/'))
                        && fields[0] != QLatin1String("..") && version.match(fields[1]).hasMatch()
                        && hash.match(fields[2]).hasMatch() && !m.find(fields[0]);
        if (!ok) {
            if (error)
                *error = QStringLiteral("linha %1 inválida: %2").arg(i + 1).arg(line.left(120));
            return false;
        }
        m.entries.append({fields[0], fields[1], fields[2].toLatin1()});
    }
    if (m.entries.isEmpty()) {
        if (error)
            *error = QStringLiteral("nenhum arquivo listado");
        return false;
    }
    *manifest = m;
    return true;
}

QByteArray manifestText(const QList<ManifestEntry>& entries)
{
    QByteArray text;
    for (const ManifestEntry& e : entries)
        text += e.name.toUtf8() + ';' + e.version.toUtf8() + ';' + e.sha256 + '\n';
    return text;
}

bool readSignedManifest(const QString& folder, const QByteArray& publicKeyPem, ReleaseManifest* manifest,
                        QString* error, QByteArray* text, QByteArray* signature)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString path = QDir(folder).filePath(ManifestFileName);
    QFile file(path);
    QFile signatureFile(path + SignatureSuffix);
    if (!file.exists())
        return fail(QStringLiteral("manifesto %1 não encontrado").arg(ManifestFileName));
    if (!file.open(QIODevice::ReadOnly) || !signatureFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("manifesto %1 ou sua assinatura não pôde ser lido").arg(ManifestFileName));
    // A manifest is a few lines: anything larger is not one.
    const QByteArray lido = file.read(1 << 20);
    const QByteArray assinatura = signatureFile.read(65);
    if (!file.atEnd() || !verifySignature(lido, assinatura, publicKeyPem))
        return fail(QStringLiteral("a assinatura do manifesto %1 não confere").arg(ManifestFileName));
    QString reason;
    if (!parseManifest(lido, manifest, &reason))
        return fail(QStringLiteral("manifesto %1: %2").arg(ManifestFileName, reason));
    if (text)
        *text = lido;
    if (signature)
        *signature = assinatura;
    return true;
}

QByteArray sha256Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

int compareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qulonglong x = i < pa.size() ? pa[i].toULongLong() : 0;
        const qulonglong y = i < pb.size() ? pb[i].toULongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QString manifestRefusal(const ReleaseManifest& manifest, const QString& name, const QByteArray& content,
                        const QString& installedVersion)
{
    const ManifestEntry* e = manifest.find(name);
    if (!e)
        return QStringLiteral("Arquivo %1 não atualizado: não consta do manifesto da versão.").arg(name);
    if (sha256Hex(content) != e->sha256)
        return QStringLiteral("Arquivo %1 não atualizado: o conteúdo não confere com o manifesto da versão (SHA-256).")
            .arg(name);
    if (!installedVersion.isEmpty() && compareVersions(e->version, installedVersion) < 0)
        return QStringLiteral("Arquivo %1 não atualizado: a versão publicada %2 é anterior à versão instalada %3.")
            .arg(name, e->version, installedVersion);
    return {};
}

ReleaseManifest readStationManifest(const QString& programFolder)
{
    ReleaseManifest m;
    QFile file(QDir(programFolder).filePath(ManifestFileName));
    if (file.open(QIODevice::ReadOnly))
        parseManifest(file.read(1 << 20), &m, nullptr);
    return m;
}

bool writeStationManifest(const QString& programFolder, const QByteArray& text, const QByteArray& signature,
                          QString* error)
{
    const QString path = QDir(programFolder).filePath(ManifestFileName);
    // The signature first goes: a list never stands beside another's signature.
    const QString signaturePath = path + SignatureSuffix;
    if (QFileInfo::exists(signaturePath) && !QFile::remove(signaturePath)) {
        if (error)
            *error = QStringLiteral("Não foi possível substituir o arquivo %1.").arg(QDir::toNativeSeparators(signaturePath));
        return false;
    }
    if (!replaceFile(path, text, 0644, error))
        return false;
    return signature.isEmpty() || replaceFile(signaturePath, signature, 0644, error);
}

QString installedVersion(const ReleaseManifest& station, const QString& name, const QString& builtVersion)
{
    const ManifestEntry* e = station.find(name);
    return e && compareVersions(e->version, builtVersion) > 0 ? e->version : builtVersion;
}

const ReleaseCopy* ReleaseCheck::find(const QString& name) const
{
    for (const ReleaseCopy& c : copies)
        if (c.name == name)
            return &c;
    return nullptr;
}

ReleaseCheck checkRelease(const QString& shareFolder, const QString& stationFolder, const QStringList& names,
                          const QByteArray& publicKeyPem, const QString& builtVersion, const QString& builtName)
{
    ReleaseCheck r;
    for (const QString& name : names) {
        const QFileInfo source(QDir(shareFolder).filePath(name));
        const QFileInfo target(QDir(stationFolder).filePath(name));
        // The date tells only whether to look: what is installed is decided
        // by the manifest's versions and bytes.
        if (!source.isFile()
            || (target.isFile()
                && source.lastModified().toSecsSinceEpoch() == target.lastModified().toSecsSinceEpoch()))
            continue;
        r.copies.append(
            {name, source.absoluteFilePath(), target.absoluteFilePath(), {}, {}, source.lastModified(), !target.isFile()});
    }
    if (r.copies.isEmpty())
        return r;
    if (publicKeyPem.isEmpty()) {
        r.refusals << QStringLiteral("Chave pública de atualização não instalada nesta estação.");
        return r;
    }
    ReleaseManifest published;
    QString reason;
    if (!readSignedManifest(shareFolder, publicKeyPem, &published, &reason, &r.manifestText, &r.manifestSignature)) {
        r.refusals << QStringLiteral("Versão publicada recusada: %1.").arg(reason);
        return r;
    }
    // A release is taken whole: a file of it the station has must be there
    // too, or the station would run the new files beside an old one.
    for (const QString& name : names)
        if (published.find(name) && QFileInfo(QDir(stationFolder).filePath(name)).isFile()
            && !QFileInfo(QDir(shareFolder).filePath(name)).isFile())
            r.refusals << QStringLiteral("Arquivo %1 não atualizado: consta do manifesto da versão, mas não está na "
                                         "pasta publicada.")
                              .arg(name);
    const ReleaseManifest station = readStationManifest(stationFolder);
    for (ReleaseCopy& c : r.copies) {
        QFile f(c.source);
        if (!f.open(QIODevice::ReadOnly)) {
            r.refusals << QStringLiteral("Arquivo %1 não atualizado: não foi possível lê-lo.").arg(c.name);
            continue;
        }
        c.content = f.readAll();
        // The floor never goes down: what the station's list names, whatever
        // its bytes, and for the running program the version it was built with.
        const QString floor = installedVersion(station, c.name, c.name == builtName ? builtVersion : QString());
        reason = manifestRefusal(published, c.name, c.content, floor);
        if (!reason.isEmpty()) {
            r.refusals << reason;
            continue;
        }
        const ManifestEntry* entry = published.find(c.name);
        c.version = entry->version;
        if (!c.newer) {
            // Installed at a version only when its bytes are the ones listed:
            // a file that failed to install is not taken for the new one.
            QFile atual(c.target);
            const QByteArray hash = atual.open(QIODevice::ReadOnly) ? sha256Hex(atual.readAll()) : QByteArray();
            const ManifestEntry* own = station.find(c.name);
            QString installed = own && own->sha256 == hash ? own->version : QString();
            if (c.name == builtName && (installed.isEmpty() || compareVersions(builtVersion, installed) > 0))
                installed = builtVersion;
            c.newer = hash != entry->sha256 && (installed.isEmpty() || compareVersions(c.version, installed) > 0);
        }
        if (const QString refusal = replaceRefusal(c.target); !refusal.isEmpty())
            r.refusals << QStringLiteral("Arquivo %1 não atualizado: esta estação não pode substituí-lo. %2")
                              .arg(c.name, refusal);
    }
    return r;
}

bool installCopy(const ReleaseCopy& copy, QString* error)
{
    StagedReplacement r;
    return r.stage(copy.target, copy.content, 0755, error, copy.modified) && r.commit(error);
}

bool installRelease(const ReleaseCheck& release, QString* error)
{
    std::vector<StagedReplacement> staged(static_cast<size_t>(release.copies.size()));
    for (qsizetype i = 0; i < release.copies.size(); ++i) {
        const ReleaseCopy& c = release.copies[i];
        if (!staged[static_cast<size_t>(i)].stage(c.target, c.content, 0755, error, c.modified))
            return false; // the ones written go with `staged`
    }
    for (StagedReplacement& s : staged)
        if (!s.commit(error))
            return false;
    return true;
}

bool writeFailedRelease(const QString& programFolder, const FailedRelease& failed, QString* error)
{
    // One field a line; the reason, last, may take several.
    const QByteArray text = failed.manifestSha256 + '\n' + failed.version.toUtf8() + '\n' +
                            (failed.told ? "1" : "0") + '\n' + failed.reason.toUtf8() + '\n';
    return replaceFile(QDir(programFolder).filePath(FailedReleaseFileName), text, 0644, error);
}

std::optional<FailedRelease> readFailedRelease(const QString& programFolder)
{
    QFile file(QDir(programFolder).filePath(FailedReleaseFileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    if (lines.size() < 4 || lines.at(0).trimmed().isEmpty())
        return std::nullopt;
    FailedRelease failed;
    failed.manifestSha256 = lines.at(0).trimmed();
    failed.version = QString::fromUtf8(lines.at(1)).trimmed();
    failed.told = lines.at(2).trimmed() == "1";
    failed.reason = QString::fromUtf8(lines.mid(3).join('\n')).trimmed();
    return failed;
}

void forgetFailedRelease(const QString& programFolder)
{
    QFile::remove(QDir(programFolder).filePath(FailedReleaseFileName));
}

QString manifestVersion(const QByteArray& text, const QString& name)
{
    ReleaseManifest manifest;
    QString error;
    if (!parseManifest(text, &manifest, &error))
        return {};
    const ManifestEntry* e = manifest.find(name);
    return e ? e->version : QString();
}

} // namespace os
