#pragma once
// A TCP server on 127.0.0.1 inside the test process, standing in for the
// timing computer of the live feed: it accepts connections, sends each one the
// bytes its script gives (and closes it if asked), sends more bytes or closes
// the latest connection when the test says so (in the middle of a line, or
// with a reset), and keeps what the clients sent.
//
// It runs on a thread of its own: the test thread stays free to run the event
// loop that the client socket needs. It stops by itself when its lifetime is
// over.
//
// BlackHoleListener is a port where a connection attempt gets no answer at
// all, for the time-outs of the clients; RefusingPort one where it is refused.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace nettest {

class LoopbackTcpServer {
public:
    explicit LoopbackTcpServer(int lifetimeMs = 30000);
    ~LoopbackTcpServer();
    LoopbackTcpServer(const LoopbackTcpServer&) = delete;
    LoopbackTcpServer& operator=(const LoopbackTcpServer&) = delete;

    int Port() const;

    // What the next accepted connection without a script yet is sent as soon
    // as it is accepted, and whether it is closed right after. Connections
    // beyond the scripts are sent nothing.
    void ScriptConnection(std::string bytes, bool closeAfter = false);

    size_t AcceptedCount() const;
    // Connections open now (neither side closed them).
    size_t OpenCount() const;

    // Sends to the latest open connection; false when none is open.
    bool Send(std::string_view bytes);
    // Closes the latest open connection: in order, or with a reset.
    void CloseClient(bool reset = false);

    // Every byte the clients sent, in the order received.
    std::string Received() const;

    void Stop();

    struct State;

private:
    std::shared_ptr<State> state_;
};

class BlackHoleListener {
public:
    BlackHoleListener();
    ~BlackHoleListener();
    BlackHoleListener(const BlackHoleListener&) = delete;
    BlackHoleListener& operator=(const BlackHoleListener&) = delete;

    int Port() const { return port_; }

private:
    int listenFd_ = -1;
    int port_ = 0;
    int fillers_[3] = {-1, -1, -1};
};

// A port of 127.0.0.1 where nothing listens: a connection is refused.
int RefusingPort();

} // namespace nettest
