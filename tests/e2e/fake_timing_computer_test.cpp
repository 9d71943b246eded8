// The fake timing computer as a display meets it: plain TCP clients on
// 127.0.0.1 stand in for the display here.

#include "tests/support/timing/fake_timing_computer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr int kPatienceMs = 10000;

// A connection of a display; -1 when refused.
class Client {
public:
    explicit Client(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Client() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Connected() const { return fd_ >= 0; }
    // Reads until the text holds `count` bytes or the peer closed.
    std::string Read(size_t count) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (received_.size() < count && !closed_ &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                closed_ = true;
            else
                received_.append(buffer, static_cast<size_t>(n));
        }
        return received_;
    }
    // Whether the peer closed the connection within the patience.
    bool Closed() {
        Read(std::string::npos);
        return closed_;
    }

private:
    int fd_ = -1;
    std::string received_;
    bool closed_ = false;
};

bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

// A display that connects is greeted first; every later line reaches every
// display connected, a line feed after each.
TEST(FakeTimingComputerTest, GreetsThenSendsToEveryDisplay) {
    TFakeTimingComputer computer;
    ASSERT_TRUE(computer.Listen(0));
    ASSERT_NE(computer.Port(), 0);
    computer.SetGreeting({"START_I", "S;4"});
    Client first(computer.Port());
    ASSERT_TRUE(first.Connected());
    EXPECT_EQ(first.Read(11), "START_I\nS;4\n");
    ASSERT_TRUE(WaitFor([&] { return computer.ClientCount() == 1; }));

    computer.SetGreeting({"S;5"});
    Client second(computer.Port());
    EXPECT_EQ(second.Read(4), "S;5\n");
    ASSERT_TRUE(WaitFor([&] { return computer.ClientCount() == 2; }));
    EXPECT_EQ(computer.Send(std::vector<std::string>{"T;5;100;0;0", "R;5;100"}), 2);
    EXPECT_EQ(first.Read(11 + 20), "START_I\nS;4\nT;5;100;0;0\nR;5;100\n");
    EXPECT_EQ(second.Read(4 + 20), "S;5\nT;5;100;0;0\nR;5;100\n");
    EXPECT_EQ(computer.AcceptedCount(), 2);
}

// The feed falls: the displays see their connection closed, and the next
// connection is taken and greeted as before.
TEST(FakeTimingComputerTest, TheFeedFallsAndIsTakenAgain) {
    TFakeTimingComputer computer;
    ASSERT_TRUE(computer.Listen(0));
    computer.SetGreeting({"S;1"});
    Client first(computer.Port());
    ASSERT_TRUE(WaitFor([&] { return computer.ClientCount() == 1; }));
    computer.DropClients();
    EXPECT_TRUE(first.Closed());
    EXPECT_EQ(computer.ClientCount(), 0);
    EXPECT_EQ(computer.Send("S;2"), 0);

    Client again(computer.Port());
    EXPECT_EQ(again.Read(4), "S;1\n");
    ASSERT_TRUE(WaitFor([&] { return computer.ClientCount() == 1; }));
    EXPECT_EQ(computer.AcceptedCount(), 2);
}

// A display that goes away is forgotten.
TEST(FakeTimingComputerTest, ADisplayThatLeavesIsForgotten) {
    TFakeTimingComputer computer;
    ASSERT_TRUE(computer.Listen(0));
    {
        Client gone(computer.Port());
        ASSERT_TRUE(WaitFor([&] { return computer.ClientCount() == 1; }));
    }
    EXPECT_TRUE(WaitFor([&] { return computer.ClientCount() == 0; }));
}

// The computer goes away: its port refuses until it comes back on the same
// port.
TEST(FakeTimingComputerTest, PausedItRefusesAndComesBackOnItsPort) {
    TFakeTimingComputer computer;
    ASSERT_TRUE(computer.Listen(0));
    const int port = computer.Port();
    Client connected(port);
    ASSERT_TRUE(WaitFor([&] { return computer.ClientCount() == 1; }));
    computer.Pause();
    EXPECT_TRUE(connected.Closed());
    EXPECT_FALSE(Client(port).Connected());
    EXPECT_EQ(computer.Port(), port);

    ASSERT_TRUE(computer.Resume());
    Client back(port);
    EXPECT_TRUE(back.Connected());
    EXPECT_TRUE(WaitFor([&] { return computer.ClientCount() == 1; }));
}

// A port that is taken is reported, not stolen.
TEST(FakeTimingComputerTest, ATakenPortIsRefused) {
    TFakeTimingComputer first;
    ASSERT_TRUE(first.Listen(0));
    TFakeTimingComputer second;
    std::string error;
    EXPECT_FALSE(second.Listen(first.Port(), &error));
    EXPECT_NE(error.find(std::to_string(first.Port())), std::string::npos) << error;
}

// A display that stops reading is dropped after a bounded wait: the lines
// go on to the others.
TEST(FakeTimingComputerTest, ADisplayThatStopsReadingIsDropped) {
    TFakeTimingComputer computer;
    ASSERT_TRUE(computer.Listen(0));
    Client stuck(computer.Port());
    ASSERT_TRUE(WaitFor([&] { return computer.ClientCount() == 1; }));
    const std::string line(2000, 'x');
    std::vector<std::string> lines(8000, line); // far more than the socket buffers hold
    EXPECT_EQ(computer.Send(lines), 0);
    EXPECT_EQ(computer.ClientCount(), 0);
}
