#include "platform/os/outside_file.h"

#include <QFile>

namespace os {

OutsideFile readOutsideFile(const QString& path, qint64 limit)
{
    OutsideFile r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString());
        return r;
    }
    // One byte past the limit is read: a file that grows meanwhile is caught too.
    if (file.size() <= limit)
        r.data = file.read(limit + 1);
    if (file.size() > limit || r.data.size() > limit) {
        r.data.clear();
        r.error = QStringLiteral("O arquivo %1 tem mais de %2 MB, o limite para arquivos recebidos, e não foi lido.")
                      .arg(path, QString::number(static_cast<double>(limit) / (1024.0 * 1024.0), 'f', 1)
                                     .replace(QLatin1Char('.'), QLatin1Char(',')));
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace os
