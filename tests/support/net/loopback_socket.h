#pragma once
// POSIX socket pieces shared by the loopback test servers: a listening socket
// on 127.0.0.1, bounded waits and sends, and a stop signal that ends every
// wait of a server at once.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>

namespace nettest {

// A stop signal with a deadline: Stopped() once Stop was called or the
// lifetime is over.
class StopSignal {
public:
    explicit StopSignal(int lifetimeMs)
        : deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs)) {}
    void Stop();
    bool Stopped() const;
    // Sleeps for ms, or less when the signal comes; false when it came.
    bool Sleep(int ms);

private:
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stopped_{false};
    mutable std::mutex mutex_;
    std::condition_variable cv_;
};

// A TCP socket listening on 127.0.0.1 on a port the system chooses; -1 on
// failure. port receives the port.
int ListenLoopback(int& port, int backlog = 16);
// Waits until the socket has something to read (or its peer left) within
// ms; false on time-out.
bool WaitReadable(int fd, int ms);
// Sends every byte, waiting for room in slices so the stop signal is seen;
// false when the peer left, an error happened or the signal came.
bool SendAll(int fd, std::string_view bytes, const StopSignal& stop);
// True when the peer has closed its side (without taking any byte).
bool PeerClosed(int fd);
// Closes at once with a reset instead of the orderly end.
void CloseWithReset(int fd);

} // namespace nettest
