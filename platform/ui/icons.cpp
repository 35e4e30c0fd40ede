#include "platform/ui/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ui {

namespace {

bool themeInstalled(const QString& name)
{
    for (const QString& path : QIcon::themeSearchPaths())
        if (QFileInfo::exists(QDir(path).filePath(name + QStringLiteral("/index.theme"))))
            return true;
    return false;
}

} // namespace

void chooseIconTheme()
{
    // A platform without a desktop theme (offscreen, minimal) names no icon
    // folders: the system's own are looked in all the same.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(dir) && !paths.contains(QDir::cleanPath(dir)))
            paths << dir;
    QIcon::setThemeSearchPaths(paths);
    if (themeInstalled(QStringLiteral("breeze")))
        QIcon::setThemeName(QStringLiteral("breeze"));
    else
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

QIcon themeIcon(const QString& names)
{
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return {};
}

} // namespace ui
