#pragma once
// Files that come from outside (bank returns, FCI returns, reference
// scripts) are read whole into memory: one larger than its limit is refused
// without being read, with a message (for the user, in Portuguese) naming the
// file and the limit.
#include <QByteArray>
#include <QString>

namespace os {

inline constexpr qint64 OutsideFileLimit = 64LL * 1024 * 1024;

struct OutsideFile {
    bool ok = false;
    QByteArray data;
    QString error;
};
OutsideFile readOutsideFile(const QString& path, qint64 limit = OutsideFileLimit);

} // namespace os
