#include "tests/support/timing/fake_timing_computer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

namespace {

// How long a display may keep a line waiting before it is dropped.
constexpr int kSendPatienceMs = 2000;
// How often the server thread looks for new connections and closed ones.
constexpr int kPollMs = 20;
constexpr int kPortPatienceMs = 1000;

// A socket of 127.0.0.1 bound to the port (0: one the system picks), not
// listening yet.
int BindOn(int port, std::string* error) {
    // Non-blocking: the server thread accepts only after a poll, and a
    // connection gone meanwhile, or a descriptor number taken over by a
    // holder turned listener, must not block it under its lock.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (error)
            *error = std::strerror(errno);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (error)
            *error = "port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

int ListenOn(int port, std::string* error) {
    const int fd = BindOn(port, error);
    if (fd < 0)
        return -1;
    if (::listen(fd, 8) != 0) {
        if (error)
            *error = "port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The port again, tried for a while: the connections just closed on it may
// keep it from a new socket for a moment (a bind then says "in use").
int RetryOnPort(int port, int (*open)(int, std::string*)) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kPortPatienceMs);
    for (;;) {
        const int fd = open(port, nullptr);
        if (fd >= 0 || errno != EADDRINUSE || std::chrono::steady_clock::now() >= deadline)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int BoundPort(int fd) {
    sockaddr_in addr{};
    socklen_t size = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

// Every byte within the patience; false when the peer left or stopped
// reading.
bool SendAll(int fd, std::string_view bytes) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendPatienceMs);
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, kPollMs);
    }
    return true;
}

std::string Framed(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\n";
    return bytes;
}

} // namespace

struct TFakeTimingComputer::State {
    mutable std::mutex mutex;
    std::thread thread;
    std::atomic<bool> stopping{false};
    int listenFd = -1;
    int port = 0;
    std::string greeting;
    std::vector<int> clients;
    int accepted = 0;

    void CloseClientsLocked() {
        for (int fd : clients)
            ::close(fd);
        clients.clear();
    }

    void CloseListenerLocked() {
        if (listenFd >= 0)
            ::close(listenFd);
        listenFd = -1;
    }
    // While paused the port is held by a bound socket that does not listen:
    // connections are refused, and no other program or test can take the
    // port before the computer comes back on it.
    int holdFd = -1;
    void CloseHolderLocked() {
        if (holdFd >= 0)
            ::close(holdFd);
        holdFd = -1;
    }

    // Sent under the lock: a connection is never closed while a line is on
    // its way to it, and lines reach every display in the order given.
    int SendLocked(const std::string& bytes) {
        int reached = 0;
        for (auto it = clients.begin(); it != clients.end();) {
            if (SendAll(*it, bytes)) {
                ++reached;
                ++it;
            } else {
                ::close(*it);
                it = clients.erase(it);
            }
        }
        return reached;
    }

    void Run() {
        std::vector<pollfd> fds;
        while (!stopping) {
            fds.clear();
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (listenFd >= 0)
                    fds.push_back({listenFd, POLLIN, 0});
                for (int fd : clients)
                    fds.push_back({fd, POLLIN, 0});
            }
            if (fds.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
                continue;
            }
            if (::poll(fds.data(), fds.size(), kPollMs) <= 0)
                continue;
            std::lock_guard<std::mutex> lock(mutex);
            // The descriptors are checked again under the lock: the test may
            // have closed them meanwhile.
            for (const pollfd& p : fds) {
                if (p.revents == 0)
                    continue;
                if (p.fd == listenFd)
                    AcceptLocked();
                else
                    ReadLocked(p.fd);
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        CloseClientsLocked();
        CloseListenerLocked();
        CloseHolderLocked();
    }

    void AcceptLocked() {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        ++accepted;
        if (!greeting.empty() && !SendAll(fd, greeting)) {
            ::close(fd);
            return;
        }
        clients.push_back(fd);
    }

    // The display sends nothing of interest: read and drop; a closed
    // connection is forgotten.
    void ReadLocked(int fd) {
        for (auto it = clients.begin(); it != clients.end(); ++it) {
            if (*it != fd)
                continue;
            char buffer[1024];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                ::close(fd);
                clients.erase(it);
            }
            return;
        }
    }
};

TFakeTimingComputer::TFakeTimingComputer() : state_(std::make_shared<State>()) {}

TFakeTimingComputer::~TFakeTimingComputer() { Stop(); }

bool TFakeTimingComputer::Listen(int port, std::string* error) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->listenFd >= 0 || state_->port != 0) {
            if (error)
                *error = "already listening";
            return false;
        }
        state_->listenFd = ListenOn(port, error);
        if (state_->listenFd < 0)
            return false;
        state_->port = BoundPort(state_->listenFd);
    }
    state_->thread = std::thread([s = state_.get()] { s->Run(); });
    return true;
}

int TFakeTimingComputer::Port() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->port;
}

void TFakeTimingComputer::SetGreeting(std::vector<std::string> lines) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->greeting = Framed(lines);
}

int TFakeTimingComputer::Send(const std::string& line) {
    return Send(std::vector<std::string>{line});
}

int TFakeTimingComputer::Send(const std::vector<std::string>& lines) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->SendLocked(Framed(lines));
}

void TFakeTimingComputer::DropClients() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->CloseClientsLocked();
}

void TFakeTimingComputer::Pause() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->CloseClientsLocked();
    const bool wasListening = state_->listenFd >= 0;
    state_->CloseListenerLocked();
    if (wasListening && state_->holdFd < 0)
        state_->holdFd = RetryOnPort(state_->port, BindOn);
}

bool TFakeTimingComputer::Resume() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->listenFd >= 0)
        return true;
    if (state_->port == 0)
        return false;
    if (state_->holdFd >= 0 && ::listen(state_->holdFd, 8) == 0) {
        state_->listenFd = std::exchange(state_->holdFd, -1);
        return true;
    }
    state_->CloseHolderLocked();
    state_->listenFd = RetryOnPort(state_->port, ListenOn);
    return state_->listenFd >= 0;
}

int TFakeTimingComputer::AcceptedCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->accepted;
}

int TFakeTimingComputer::ClientCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return static_cast<int>(state_->clients.size());
}

void TFakeTimingComputer::Stop() {
    state_->stopping = true;
    if (state_->thread.joinable())
        state_->thread.join();
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->CloseClientsLocked();
    state_->CloseListenerLocked();
    state_->CloseHolderLocked();
}
