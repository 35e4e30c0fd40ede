#pragma once

namespace ui {

// What started an action, for handlers whose behaviour depends on it
// (a save that goes on only when started by its button, not by a leave rule).
enum class Trigger {
    Button,    // the action's button was clicked
    Key,       // the action's function key
    LeaveRule, // a field's leave rule ran it
    Program,   // called by code
};

} // namespace ui
