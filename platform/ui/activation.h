#pragma once
// A window opened over a screen (a report preview, the progress window)
// hands the activation back to that screen when it is hidden. Left to the
// window system, the activation may go to the main window, and the next keys
// the user types (Alt+S among them) reach the main menu instead of the
// screen.
class QWidget;

namespace ui {

// The window active now is the one `window` gives the activation back to.
void returnActivationOnHide(QWidget* window);
// The window active now or, in the moment after another window closed, the
// one the activation is going back to: the owner of a window opened now.
QWidget* activationOwner();

} // namespace ui
