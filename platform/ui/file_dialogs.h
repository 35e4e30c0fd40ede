#pragma once
// The program's file dialogs: they open in the folder last used in any of
// them during the session, or else in the user's documents folder.
#include <QString>

class QWidget;

namespace ui {

// The folder the next file dialog opens in.
QString startFolder();
// Remembers the folder of a chosen file (or the chosen folder itself).
void rememberFolder(const QString& chosen);
// The next dialog opens in the documents folder again, as the first one did.
void forgetFolder();
// A suggestion for a dialog: a bare file name goes into startFolder(); a path
// that names its folder stays as it is; empty gives startFolder().
QString startPath(const QString& suggestion = {});

// Qt's dialogs started at startPath(suggestion); the choice is remembered.
// Empty when the user cancelled.
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& suggestion, const QString& filter,
                        QString* selectedFilter = nullptr);
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& suggestion, const QString& filter,
                        QString* selectedFilter = nullptr);
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& suggestion = {});

} // namespace ui
