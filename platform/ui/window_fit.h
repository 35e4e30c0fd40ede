#pragma once
// Windows that fit the screen they open on: a window whose contents are
// larger than the screen scrolls them inside, with the row of buttons at its
// bottom kept outside the scrolling part, so that the buttons stay visible.
#include <QRect>

class QWidget;

namespace ui {

// Room a window manager takes around a window's client area (title bar and
// borders), kept free when a window is sized to the screen: enough for the
// taller title bars of the usual desktops (a 34-pixel allowance let windows
// of the full height pass the bottom of a 768-pixel display under them).
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 48;

// The largest client area a window on that screen can have: the screen's
// available area less the window frame.
QRect usableClientArea(const QWidget* window);

// The client width a window needs for its title bar to show its whole title
// beside the frame's icon and buttons, at most the usable width.
int titleWidth(const QWidget* window);

// Where to move() a top-level window so that, with its frame, it stands in
// the middle of the screen's available area (never above or left of it).
QPoint centredPosition(const QWidget* window);

// A frame moved up and left by what passes the area's bottom and right edge,
// never above or left of the area.
QPoint keptInside(const QRect& frame, const QRect& area);
// Keeps a top-level window, with its frame, inside its screen's available
// area once shown and whenever it grows or is moved: a window placed where
// its bottom or right edge passes the screen is moved back inside.
void keepOnScreen(QWidget* window);

// Makes the window fit the usable area and gives it its size before it is
// first shown. A window whose size (the size it was given, or else its size
// hint) fits stays as it is; one whose minimum size fits takes the usable
// area, its stretching parts shrinking; otherwise its layout moves into a
// scroll area sized to the screen and a trailing row of buttons stays below
// it. True when the window was changed.
bool fitToScreen(QWidget* window);

} // namespace ui
