#include "tests/support/net/event_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace nettest {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A short repeating timer wakes the loop up, so conditions that change on
    // another thread (a test server) are seen without an event of their own.
    QTimer wake;
    wake.start(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void RunEventsFor(int milliseconds) {
    WaitUntil([] { return false; }, milliseconds);
}

} // namespace nettest
