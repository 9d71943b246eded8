// The event-driven client socket against real sockets on loopback.

#include "platform/net/clientsocket.h"

#include "tests/support/net/event_wait.h"
#include "tests/support/net/loopback_tcp_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::WaitUntil;
using platform::ClientSocket;
using platform::SocketProtocol;
using platform::SocketState;

// Records every callback of a socket in order.
struct Recorder {
    // Each callback appends its name. Failure and close also store their text, so the error field
    // holds the latest of the two.
    explicit Recorder(ClientSocket& s) {
        s.OnConnected = [this] { events.push_back("connected"); };
        s.OnConnectFailed = [this](const std::string& e) {
            events.push_back("failed");
            error = e;
        };
        s.OnClosed = [this](const std::string& e) {
            events.push_back("closed");
            error = e;
        };
        s.OnDataAvailable = [this] { events.push_back("data"); };
    }
    bool Has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    std::vector<std::string> events;
    std::string error;
};

// The buffer is drained in 300-byte reads until Receive returns 0, so a larger payload takes
// several reads.
std::string ReceiveAll(ClientSocket& s) {
    std::string out;
    char buffer[300];
    while (size_t n = s.Receive(buffer, sizeof buffer))
        out.append(buffer, n);
    return out;
}

TEST(ClientSocket, RefusesArgumentsThatCannotConnect) {
    struct Case {
        std::string host;
        int port;
    };
    for (const Case& c :
         {Case{"", 5409}, Case{"127.0.0.1", 0}, Case{"127.0.0.1", -1}, Case{"127.0.0.1", 65536}}) {
        ClientSocket s;
        Recorder r(s);
        EXPECT_FALSE(s.Connect(c.host, c.port, SocketProtocol::Tcp)) << c.host << ":" << c.port;
        EXPECT_EQ(s.State(), SocketState::Unconnected);
        nettest::RunEventsFor(30);
        EXPECT_TRUE(r.events.empty());
    }
}

TEST(ClientSocket, ConnectsLaterFromTheEventLoopWithKeepAlive) {
    nettest::LoopbackTcpServer server;
    ClientSocket s;
    Recorder r(s);
    ASSERT_TRUE(s.Connect("127.0.0.1", server.Port(), SocketProtocol::Tcp));
    // Nothing is reported inside Connect, even on loopback.
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(s.State(), SocketState::Connecting);
    // A second Connect while the first attempt is still pending is refused.
    EXPECT_FALSE(s.Connect("127.0.0.1", server.Port(), SocketProtocol::Tcp));

    ASSERT_TRUE(WaitUntil([&] { return s.IsConnected(); }));
    EXPECT_EQ(r.events, std::vector<std::string>{"connected"});
    EXPECT_TRUE(s.KeepAliveEnabled());
    EXPECT_TRUE(WaitUntil([&] { return server.AcceptedCount() == 1; }));
}

TEST(ClientSocket, ReportsAFailedAttemptAndNeverConnects) {
    ClientSocket s;
    Recorder r(s);
    ASSERT_TRUE(s.Connect("127.0.0.1", nettest::RefusingPort(), SocketProtocol::Tcp));
    ASSERT_TRUE(WaitUntil([&] { return r.Has("failed"); }));
    // The failure arrives as one event, its text is also kept as LastError, and sending afterwards
    // is refused.
    EXPECT_EQ(r.events, std::vector<std::string>{"failed"});
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(s.LastError(), r.error);
    EXPECT_EQ(s.State(), SocketState::Unconnected);
    EXPECT_FALSE(s.Send("x", 1));
}

TEST(ClientSocket, AnAttemptWithoutAnswerEndsAtItsTimeOut) {
    nettest::BlackHoleListener hole;
    ClientSocket s;
    Recorder r(s);
    s.SetConnectTimeout(300);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(s.Connect("127.0.0.1", hole.Port(), SocketProtocol::Tcp));
    ASSERT_TRUE(WaitUntil([&] { return r.Has("failed"); }, 5000));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(250));
    // The bounds around the 300 ms time-out allow for timer and scheduling slack.
    EXPECT_LT(took, std::chrono::milliseconds(3000));
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_EQ(s.State(), SocketState::Unconnected);
}

TEST(ClientSocket, CloseCancelsAnAttemptSilently) {
    nettest::BlackHoleListener hole;
    ClientSocket s;
    Recorder r(s);
    s.SetConnectTimeout(200);
    ASSERT_TRUE(s.Connect("127.0.0.1", hole.Port(), SocketProtocol::Tcp));
    nettest::RunEventsFor(30);
    s.Close();
    EXPECT_EQ(s.State(), SocketState::Unconnected);
    // No event ever reports the cancelled attempt, not even once its 200 ms time-out has passed.
    nettest::RunEventsFor(400); // past the time-out of the cancelled attempt
    EXPECT_TRUE(r.events.empty());
}

TEST(ClientSocket, ReceivesWhatThePeerSendsAndKeepsItPastThePeersClose) {
    nettest::LoopbackTcpServer server;
    server.ScriptConnection("first line\nsecond", true);
    ClientSocket s;
    Recorder r(s);
    ASSERT_TRUE(s.Connect("127.0.0.1", server.Port(), SocketProtocol::Tcp));
    ASSERT_TRUE(WaitUntil([&] { return r.Has("closed"); }));
    EXPECT_EQ(r.events.front(), "connected");
    EXPECT_EQ(r.events.back(), "closed");
    EXPECT_TRUE(r.Has("data"));
    // Even the peer's close carries error text, while the received bytes stay readable after the
    // state has become unconnected.
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(s.State(), SocketState::Unconnected);
    EXPECT_EQ(ReceiveAll(s), "first line\nsecond");
}

TEST(ClientSocket, SendsToThePeer) {
    nettest::LoopbackTcpServer server;
    ClientSocket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", server.Port(), SocketProtocol::Tcp));
    ASSERT_TRUE(WaitUntil([&] { return s.IsConnected(); }));
    EXPECT_TRUE(s.Send("GO\n", 3));
    // Sending zero bytes counts as success.
    EXPECT_TRUE(s.Send("", 0));
    EXPECT_TRUE(s.Flush());
    EXPECT_TRUE(WaitUntil([&] { return server.Received() == "GO\n"; }));
}

TEST(ClientSocket, CloseAndReconnectGiveAFreshConnection) {
    nettest::LoopbackTcpServer server;
    server.ScriptConnection("old bytes");
    server.ScriptConnection("new\n");
    ClientSocket s;
    Recorder r(s);
    ASSERT_TRUE(s.Connect("127.0.0.1", server.Port(), SocketProtocol::Tcp));
    ASSERT_TRUE(WaitUntil([&] { return r.Has("data"); }));

    r.events.clear();
    s.Close();
    // The close is reported before Close returns, with no error text.
    EXPECT_EQ(r.events, std::vector<std::string>{"closed"});
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(s.BytesAvailable(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return server.OpenCount() == 0; }));

    ASSERT_TRUE(s.Connect("127.0.0.1", server.Port(), SocketProtocol::Tcp));
    // The new connection gets the second scripted reply, 4 bytes, with nothing left over from the
    // old one.
    ASSERT_TRUE(WaitUntil([&] { return s.BytesAvailable() == 4; }));
    EXPECT_EQ(ReceiveAll(s), "new\n");
    EXPECT_EQ(server.AcceptedCount(), 2u);
}

TEST(ClientSocket, MayBeDestroyedInsideItsOwnCallback) {
    nettest::LoopbackTcpServer server;
    server.ScriptConnection("bye\n", true);
    auto s = std::make_unique<ClientSocket>();
    bool closed = false;
    s->OnClosed = [&](const std::string&) {
        closed = true;
        // Resetting the pointer destroys the socket from inside its own callback.
        s.reset();
    };
    ASSERT_TRUE(s->Connect("127.0.0.1", server.Port(), SocketProtocol::Tcp));
    ASSERT_TRUE(WaitUntil([&] { return closed; }));
    EXPECT_EQ(s, nullptr);
    // Further event processing lets the deferred destruction run after the callback has returned.
    nettest::RunEventsFor(50); // the socket's late deletion runs cleanly
}

TEST(ClientSocket, AFloodWaitsInTheSystemInsteadOfTheMemory) {
    nettest::LoopbackTcpServer server;
    std::string flood;
    // At least 4 MiB of numbered lines are sent, which is far more than the 64 KiB receive limit.
    for (int i = 0; flood.size() < 4 * 1024 * 1024; ++i)
        flood += "line " + std::to_string(i) + "\n";
    ClientSocket s;
    s.SetReceiveLimit(64 * 1024);
    ASSERT_TRUE(s.Connect("127.0.0.1", server.Port(), SocketProtocol::Tcp));
    ASSERT_TRUE(WaitUntil([&] { return s.IsConnected() && server.OpenCount() == 1; }));
    // The sending runs on its own thread, so the event loop on this thread keeps running
    // meanwhile.
    std::thread sender([&] { server.Send(flood); });

    nettest::RunEventsFor(300);
    // After 300 ms with nothing read, the buffered data stays within the limit, and the rest waits
    // outside the socket object.
    EXPECT_LE(s.BytesAvailable(), 64u * 1024);
    std::string got;
    ASSERT_TRUE(WaitUntil(
        [&] {
            got += ReceiveAll(s);
            return got.size() >= flood.size();
        },
        20000));
    sender.join();
    EXPECT_TRUE(got == flood);
}

TEST(ClientSocket, UdpExchangesWholeDatagramsWithItsPeer) {
    const int peer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(peer, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    // Binding to port 0 lets the system pick a free port, which getsockname then reads back.
    ASSERT_EQ(::bind(peer, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(peer, reinterpret_cast<sockaddr*>(&addr), &size), 0);

    ClientSocket s;
    ASSERT_TRUE(s.Connect("127.0.0.1", ntohs(addr.sin_port), SocketProtocol::Udp));
    ASSERT_TRUE(WaitUntil([&] { return s.IsConnected(); }));
    // Keep-alive applies only to TCP, so a UDP socket reports it off.
    EXPECT_FALSE(s.KeepAliveEnabled());
    ASSERT_TRUE(s.Send("hello", 5));
    s.Flush();

    pollfd p{peer, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    char buffer[64];
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    // The sender's address is recorded so the replies below go back to the client socket.
    const ssize_t n =
        ::recvfrom(peer, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    EXPECT_EQ(std::string(buffer, n > 0 ? size_t(n) : 0), "hello");

    // A datagram larger than one Receive arrives whole, over several.
    const std::string big(600, 'x');
    ::sendto(peer, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&from), fromSize);
    ::sendto(peer, "end\n", 4, 0, reinterpret_cast<sockaddr*>(&from), fromSize);
    std::string got;
    // The 600-byte datagram is larger than ReceiveAll's 300-byte buffer, yet it must arrive whole
    // and in order, followed by the 4-byte one.
    ASSERT_TRUE(WaitUntil([&] {
        got += ReceiveAll(s);
        return got.size() >= big.size() + 4;
    }));
    EXPECT_EQ(got, big + "end\n");
    ::close(peer);
}

} // namespace
