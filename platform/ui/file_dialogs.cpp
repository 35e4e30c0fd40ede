#include "platform/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ui {

namespace {

QString& lastFolder()
{
    static QString folder;
    return folder;
}

QString remembered(const QString& chosen, bool isFolder)
{
    if (!chosen.isEmpty())
        rememberFolder(isFolder ? chosen : QFileInfo(chosen).absolutePath());
    return chosen;
}

} // namespace

QString startFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void rememberFolder(const QString& chosen)
{
    if (!chosen.isEmpty())
        lastFolder() = QDir::cleanPath(chosen);
}

void forgetFolder() { lastFolder().clear(); }

QString startPath(const QString& suggestion)
{
    if (suggestion.isEmpty())
        return startFolder();
    const QFileInfo info(suggestion);
    if (info.isAbsolute() || suggestion.contains(QLatin1Char('/')))
        return suggestion;
    return QDir(startFolder()).filePath(suggestion);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& suggestion, const QString& filter,
                        QString* selectedFilter)
{
    return remembered(QFileDialog::getSaveFileName(parent, caption, startPath(suggestion), filter, selectedFilter),
                      false);
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& suggestion, const QString& filter,
                        QString* selectedFilter)
{
    return remembered(QFileDialog::getOpenFileName(parent, caption, startPath(suggestion), filter, selectedFilter),
                      false);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& suggestion)
{
    return remembered(QFileDialog::getExistingDirectory(parent, caption, startPath(suggestion)), true);
}

} // namespace ui
