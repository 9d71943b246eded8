#pragma once
// An event-driven client socket on the user-interface thread's event loop.
//
// Connect starts an attempt and returns at once; the outcome arrives later as
// OnConnected or OnConnectFailed, received bytes as OnDataAvailable and the
// end of an established connection as OnClosed, all on the thread that runs
// the event loop, so the callers need no lock. Every attempt has a time-out:
// a host that never answers is reported as a failure instead of leaving the
// socket connecting for the system's minutes.
//
// A TCP connection has keep-alive on with short probes, so a link whose peer
// vanished (a cable pulled, a computer switched off) is noticed within about
// half a minute instead of the system's two hours. A UDP socket "connects" to
// one peer: it then exchanges datagrams with that peer only.
//
// Received bytes wait in a bounded buffer until Receive takes them; when it is
// full the socket stops reading and the peer is slowed down by TCP itself, so
// a flood never grows the memory without bound and no byte is dropped.
//
// The header holds no Qt type; the socket lives in the implementation and
// needs the Qt application's event loop: the program's, or in tests the GUI
// test main's (qx_test ... MAIN qt).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class SocketProtocol { Tcp, Udp };

enum class SocketState {
    Unconnected, // never connected, closed, or the last attempt failed
    Connecting,  // looking the host up or connecting
    Connected,
};

class ClientSocket {
public:
    ClientSocket();
    ~ClientSocket();
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    // The connection was made.
    std::function<void()> OnConnected;
    // The attempt failed (refused, unknown host, time-out); the text says why.
    std::function<void(const std::string& error)> OnConnectFailed;
    // An established connection ended: by the peer or an error (the text
    // says which), or by Close (empty text). When the peer ended it, bytes it
    // sent before stay readable (OnDataAvailable comes first for them).
    std::function<void(const std::string& error)> OnClosed;
    // Bytes are waiting for Receive.
    std::function<void()> OnDataAvailable;

    // Starts an attempt to the host (a name or an address) and port. False,
    // nothing started, when the host is empty, the port outside 1..65535 or
    // the socket is not unconnected. A new attempt starts from an empty
    // receive buffer.
    bool Connect(const std::string& host, int port, SocketProtocol protocol);
    // Ends the connection or the attempt at once; bytes not yet sent or not
    // yet taken are dropped. OnClosed follows, before Close returns, when a
    // connection was established.
    void Close();

    SocketState State() const;
    bool IsConnected() const { return State() == SocketState::Connected; }

    // Takes up to max received bytes (without waiting); answers how many.
    size_t Receive(void* buffer, size_t max);
    size_t BytesAvailable() const;
    // Queues the bytes and starts sending them; false when not connected or
    // the socket refused them.
    bool Send(const void* data, size_t size);
    // Sends what is queued as far as the system takes it without waiting;
    // false when not connected.
    bool Flush();

    // Time-out of one connection attempt, from Connect to the connection.
    void SetConnectTimeout(int milliseconds);
    int ConnectTimeout() const;
    // The most bytes held unread before the socket stops reading (TCP).
    void SetReceiveLimit(size_t bytes);

    // Whether the system socket of the current TCP connection has keep-alive
    // on; false without a connection.
    bool KeepAliveEnabled() const;

    // The text of the last failure (attempt or connection end), empty when
    // none happened yet.
    const std::string& LastError() const;

    static constexpr int kDefaultConnectTimeoutMs = 5000;
    static constexpr size_t kDefaultReceiveLimit = 1 << 20;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
