#pragma once
// Running the event loop in tests of event-driven sockets, with a bound: the
// socket's events only arrive while the loop runs. Needs the Qt application of
// the GUI test main (qx_test ... MAIN qt); the header holds no Qt type, so
// tests of the Qt-free libraries use it too.

#include <functional>

namespace nettest {

// Runs the event loop until the condition holds or the time-out passes;
// answers the condition's value at the end.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Runs the event loop for this long.
void RunEventsFor(int milliseconds);

} // namespace nettest
