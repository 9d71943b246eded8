#include "tests/support/net/loopback_tcp_server.h"

#include "tests/support/net/loopback_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace nettest {

struct LoopbackTcpServer::State {
    explicit State(int lifetimeMs) : stop(lifetimeMs) {}

    struct Connection {
        int fd = -1;
        bool open = true;
    };

    StopSignal stop;
    int listenFd = -1;
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::deque<std::pair<std::string, bool>> scripts;
    std::vector<Connection> connections;
    std::string received;

    // Accepts, runs the scripts and reads what the clients send, until the
    // stop signal.
    void Run() {
        while (!stop.Stopped()) {
            std::vector<pollfd> fds{{listenFd, POLLIN, 0}};
            {
                std::lock_guard<std::mutex> lock(mutex);
                for (const Connection& c : connections)
                    if (c.open)
                        fds.push_back({c.fd, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN)
                AcceptOne();
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents != 0)
                    ReadFrom(fds[i].fd);
        }
        std::lock_guard<std::mutex> lock(mutex);
        for (Connection& c : connections)
            if (c.fd >= 0) {
                ::close(c.fd);
                c.fd = -1;
                c.open = false;
            }
    }

    void AcceptOne() {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        connections.push_back({fd, true});
        if (scripts.empty())
            return;
        auto [bytes, closeAfter] = scripts.front();
        scripts.pop_front();
        SendAll(fd, bytes, stop);
        if (closeAfter)
            CloseLocked(connections.back(), false);
    }

    // Under the lock, and only for a connection still open: a descriptor
    // that the test closed meanwhile may already belong to another socket.
    void ReadFrom(int fd) {
        std::lock_guard<std::mutex> lock(mutex);
        for (Connection& c : connections) {
            if (c.fd != fd || !c.open)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                received.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                CloseLocked(c, false);
            return;
        }
    }

    void CloseLocked(Connection& c, bool reset) {
        if (reset)
            CloseWithReset(c.fd);
        else
            ::close(c.fd);
        c.fd = -1;
        c.open = false;
    }

    Connection* LatestOpen() {
        for (auto it = connections.rbegin(); it != connections.rend(); ++it)
            if (it->open)
                return &*it;
        return nullptr;
    }
};

LoopbackTcpServer::LoopbackTcpServer(int lifetimeMs) : state_(std::make_shared<State>(lifetimeMs)) {
    state_->listenFd = ListenLoopback(state_->port);
    if (state_->listenFd >= 0)
        state_->thread = std::thread([s = state_.get()] { s->Run(); });
}

LoopbackTcpServer::~LoopbackTcpServer() { Stop(); }

void LoopbackTcpServer::Stop() {
    state_->stop.Stop();
    if (state_->thread.joinable())
        state_->thread.join();
    if (state_->listenFd >= 0) {
        ::close(state_->listenFd);
        state_->listenFd = -1;
    }
}

int LoopbackTcpServer::Port() const { return state_->port; }

void LoopbackTcpServer::ScriptConnection(std::string bytes, bool closeAfter) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->scripts.emplace_back(std::move(bytes), closeAfter);
}

size_t LoopbackTcpServer::AcceptedCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->connections.size();
}

size_t LoopbackTcpServer::OpenCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    size_t n = 0;
    for (const State::Connection& c : state_->connections)
        n += c.open ? 1 : 0;
    return n;
}

bool LoopbackTcpServer::Send(std::string_view bytes) {
    // A client that has just connected again may wait in the listen queue
    // still, while the connection it left is not seen closed yet: the bytes
    // are for the new one. The server's thread accepts it within a poll.
    for (int waited = 0; waited < 5000 && WaitReadable(state_->listenFd, 0); waited += 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The send runs outside the lock (a large one waits for the client to
    // read), on a descriptor of its own that keeps the socket alive.
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (State::Connection* c = state_->LatestOpen())
            fd = ::fcntl(c->fd, F_DUPFD_CLOEXEC, 0);
    }
    if (fd < 0)
        return false;
    const bool sent = SendAll(fd, bytes, state_->stop);
    ::close(fd);
    return sent;
}

void LoopbackTcpServer::CloseClient(bool reset) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (State::Connection* c = state_->LatestOpen())
        state_->CloseLocked(*c, reset);
}

std::string LoopbackTcpServer::Received() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->received;
}

BlackHoleListener::BlackHoleListener() {
    // A listener with the shortest queue, filled by connections of our own:
    // the system then drops every further connection request unanswered.
    listenFd_ = ListenLoopback(port_, 0);
    if (listenFd_ < 0)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    for (int& fd : fillers_) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd >= 0)
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    // Give the handshakes that can complete the time to fill the queue.
    ::usleep(50 * 1000);
}

BlackHoleListener::~BlackHoleListener() {
    for (int fd : fillers_)
        if (fd >= 0)
            ::close(fd);
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

int RefusingPort() {
    int port = 0;
    const int fd = ListenLoopback(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace nettest
