#include "platform/os/desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace os {

namespace {
DesktopHandOver& handOver()
{
    static DesktopHandOver h;
    return h;
}

bool isAddress(const QString& t)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(t).hasMatch() || t.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}
} // namespace

void setDesktopHandOver(DesktopHandOver h)
{
    handOver() = std::move(h);
}

int openWithDesktop(const QString& target)
{
    QUrl url;
    if (isAddress(target)) {
        url = QUrl::fromUserInput(target);
    } else {
        const QFileInfo info(target);
        if (!info.exists()) {
            // A missing folder, or a missing file inside an existing one.
            const bool folderMissing = target.endsWith(QLatin1Char('/')) || !QFileInfo(info.absolutePath()).isDir();
            return folderMissing ? OpenPathNotFound : OpenFileNotFound;
        }
        if (!info.isReadable())
            return OpenAccessDenied;
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    const bool ok = handOver() ? handOver()(url) : QDesktopServices::openUrl(url);
    return ok ? OpenOk : OpenNoAssociation;
}

} // namespace os
