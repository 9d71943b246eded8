#pragma once
// The signals that ask a program to stop (SIGTERM from a system shutdown or
// a supervising script, SIGINT from Ctrl-C, SIGHUP when the terminal goes)
// turned into an action on the event loop, so that the program ends by its
// own orderly path instead of dying where it stands.
//
// A signal handler may only make async-signal-safe calls: it writes the
// signal's number into one end of a private socket pair, and the event loop,
// which watches the other end, runs the action there (the self-pipe way).
// Each handler is installed for its first signal only: a second one of the
// same kind, once the orderly way has begun, acts as the default would, so a
// stop that hangs can still be forced. A signal that was ignored when the
// watch began (nohup) stays ignored.

#include <functional>
#include <memory>

namespace platform {

class TStopSignalWatch {
public:
    // The action runs on the event loop's thread, once per signal caught,
    // with the signal's number. The application (TApplicationHost) must
    // exist. Only one watch may exist at a time.
    explicit TStopSignalWatch(std::function<void(int)> action);
    // Restores the dispositions found at construction.
    ~TStopSignalWatch();
    TStopSignalWatch(const TStopSignalWatch&) = delete;
    TStopSignalWatch& operator=(const TStopSignalWatch&) = delete;

    // The signals watched: SIGTERM, SIGINT, SIGHUP.
    static const int Signals[3];

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
