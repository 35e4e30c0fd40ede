#pragma once
// The system's request to end the program (SIGTERM, SIGINT, SIGHUP) handed
// to the main thread's event loop, where the program ends the way closing
// its window does. The database engine takes these signals over for itself
// when it starts (it then stops its own work and leaves the program running
// with nothing underneath), so the program installs this again once the
// engine is up.
#include <functional>

namespace os {

// Runs `handler` from the event loop when such a signal arrives. A later call
// replaces the handler and takes the signals back from whoever took them.
void onTerminationRequest(std::function<void()> handler);

} // namespace os
