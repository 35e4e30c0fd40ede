#pragma once
// Opening files, folders and web addresses with the desktop's default
// application.
#include <QString>
#include <QUrl>
#include <functional>

namespace os {

// Outcome codes; the failures keep the numbers the older program's messages
// are keyed by.
enum OpenResult : int {
    OpenOk = 0,
    OpenFileNotFound = 2,
    OpenPathNotFound = 3,
    OpenAccessDenied = 5,
    OpenNoAssociation = 31,
};

// Opens the target: a web or mail address is handed over as it is; a local
// file or folder is checked first (missing file in an existing folder, or
// missing folder) and then handed over.
int openWithDesktop(const QString& target);

// The hand-over itself (QDesktopServices by default). Tests install their
// own so that no desktop application is started; nullptr restores the default.
using DesktopHandOver = std::function<bool(const QUrl&)>;
void setDesktopHandOver(DesktopHandOver handOver);

} // namespace os
