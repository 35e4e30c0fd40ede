#pragma once
// Cabinet files (.cab, MSZIP) of single files, as the support staff exchange
// them. Entries are written and read under their base name only, so a
// cabinet from outside never writes beyond the folder it is extracted to.
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace cab {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bytes done and total of the file being packed.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Writes cabinet holding file under its base name (or storedName, as
// cabinets made elsewhere may name their entries).
void compressFile(const QString& file, const QString& cabinet, const Progress& progress = {},
                  const QString& storedName = {});
// The names the cabinet stores, in order.
QStringList entryNames(const QString& cabinet);
// The first entry written into folder under its base name; when that file
// exists, overwrite decides (false: nothing is written and "" is answered).
// Answers the path written.
QString extractFirst(const QString& cabinet, const QString& folder,
                     const std::function<bool(const QString& path)>& overwrite = {});
// The base name of a stored name: "..\\a\\b.txt" and "../b.txt" give "b.txt".
QString baseName(const QString& storedName);

} // namespace cab
