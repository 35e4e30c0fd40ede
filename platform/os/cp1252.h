#pragma once
// Windows-1252, the 8-bit character set of every file the program shares
// with older stations, banks and tax software.
#include <QByteArray>
#include <QString>

namespace os {

// Characters without a Windows-1252 form become "?".
QByteArray toCp1252(const QString& text);
// Every byte decodes; the five bytes Windows-1252 leaves undefined map to
// the control characters of the same value, so bytes always round-trip.
QString fromCp1252(const QByteArray& bytes);

} // namespace os
