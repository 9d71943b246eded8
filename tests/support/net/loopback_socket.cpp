/*
 * Provides POSIX helpers for the loopback servers. StopSignal joins an explicit flag with a
 * deadline, so every bounded wait built on it ends once either holds; the socket helpers poll in
 * short slices instead of blocking, to keep checking that signal.
 */
#include "tests/support/net/loopback_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {

void StopSignal::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Setting the flag under the mutex keeps a Sleep that is between its predicate check and
        // its wait from missing the notify.
        stopped_ = true;
    }
    cv_.notify_all();
}

bool StopSignal::Stopped() const {
    // Checks the atomic flag without the mutex; the deadline needs no call to Stop.
    return stopped_ || std::chrono::steady_clock::now() >= deadline_;
}

bool StopSignal::Sleep(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A sleep never outlasts the deadline: 500 ms asked with 100 ms of lifetime left wakes after
    // 100 ms and answers false.
    const auto until =
        std::min(deadline_, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
    cv_.wait_until(lock, until, [this] { return stopped_.load(); });
    return !Stopped();
}

int ListenLoopback(int& port, int backlog) {
    port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    // Binding port zero lets the system pick one, which getsockname then reads back; any failed
    // step closes the socket.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

bool WaitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

bool SendAll(int fd, std::string_view bytes, const StopSignal& stop) {
    while (!bytes.empty()) {
        if (stop.Stopped())
            return false;
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE, and
        // MSG_DONTWAIT lets the loop recheck the stop signal between 20 ms polls.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 20);
    }
    return true;
}

bool PeerClosed(int fd) {
    char c;
    const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    // A zero-length read means an orderly close; MSG_PEEK leaves any waiting byte for the real
    // read.
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void CloseWithReset(int fd) {
    // Lingering with a zero time makes close discard unsent data and send a reset.
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

} // namespace nettest
