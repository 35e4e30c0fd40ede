#include "platform/ui/icons.h"

#include <QDir>
#include <QFileInfo>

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
