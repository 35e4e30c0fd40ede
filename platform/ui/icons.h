#pragma once
// Icons from the freedesktop icon theme installed with the program.
#include <QIcon>
#include <QString>

namespace ui {

// The program's own theme (breeze) when it is installed, whatever the
// desktop uses; otherwise the desktop's theme, with Adwaita behind it.
void chooseIconTheme();

// The icon of the first name ("view-history;document-open-recent") the
// theme has; a null icon when it has none of them.
QIcon themeIcon(const QString& names);

} // namespace ui
