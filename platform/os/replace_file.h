#pragma once
// Files the program keeps its settings in (the INI files, the database login,
// the station's release manifest) are replaced whole, never rewritten in
// place: the new bytes go to a new file beside the old one, reach the disk,
// and are renamed over it. A crash or a full disk leaves the old content or
// the new one, never a part of either.
#include <QByteArray>
#include <QString>

namespace os {

// Writes content as the whole of path. An existing path must be a regular
// file of this user: a link, another user's file or anything else is refused
// and left untouched. permissions: the new file's mode (0600, say); -1 keeps
// the mode of the file replaced, or gives a new one the usual 0666 less the
// umask. False with the reason (for the user, in Portuguese) in *error.
bool replaceFile(const QString& path, const QByteArray& content, int permissions, QString* error = nullptr);

} // namespace os
