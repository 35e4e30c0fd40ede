#include "platform/os/release_manifest.h"

#include "platform/os/signature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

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
                        QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString path = QDir(folder).filePath(ManifestFileName);
    QFile file(path);
    QFile signature(path + SignatureSuffix);
    if (!file.exists())
        return fail(QStringLiteral("manifesto %1 não encontrado").arg(ManifestFileName));
    if (!file.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("manifesto %1 ou sua assinatura não pôde ser lido").arg(ManifestFileName));
    // A manifest is a few lines: anything larger is not one.
    const QByteArray text = file.read(1 << 20);
    if (!file.atEnd() || !verifySignature(text, signature.read(65), publicKeyPem))
        return fail(QStringLiteral("a assinatura do manifesto %1 não confere").arg(ManifestFileName));
    QString reason;
    if (!parseManifest(text, manifest, &reason))
        return fail(QStringLiteral("manifesto %1: %2").arg(ManifestFileName, reason));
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

} // namespace os
