// The live feed's client against a loopback server standing in for the
// timing computer.

#include "Common/Qxlib/comm/qxlibclientsocket.h"

#include "tests/support/net/event_wait.h"
#include "tests/support/net/loopback_tcp_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nettest::LoopbackTcpServer;
using nettest::WaitUntil;

// The feed client as the mediator sets it up: the server's port, TCP, frames
// ended by a line feed.
struct Feed {
    explicit Feed(int port) {
        link.SetConnection("127.0.0.1", port, 0);
        link.SetFrameMarkers("", "\n", 0);
    }
    bool OpenAndWait() {
        return link.Open() && WaitUntil([&] { return link.IsConnected(); });
    }
    // Every complete line waiting now.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::string text;
        while (link.ReadFrameText(text))
            lines.push_back(text);
        return lines;
    }
    // Runs the event loop until this many lines have been read.
    std::vector<std::string> WaitForLines(size_t count, int timeoutMs = 5000) {
        std::vector<std::string> lines;
        WaitUntil(
            [&] {
                for (std::string& line : Lines())
                    lines.push_back(std::move(line));
                return lines.size() >= count;
            },
            timeoutMs);
        return lines;
    }
    TQXClientSocket link;
};

using Lines = std::vector<std::string>;

TEST(TQXClientSocket, OpenWithoutHostOrPortStartsNothing) {
    LoopbackTcpServer server;
    struct Case {
        const char* host;
        int port;
    };
    for (const Case& c :
         {Case{"", server.Port()}, Case{"127.0.0.1", 0}, Case{"127.0.0.1", 70000}}) {
        TQXClientSocket link;
        link.SetConnection(c.host, c.port, 0);
        EXPECT_FALSE(link.Open()) << c.host << ":" << c.port;
        EXPECT_FALSE(link.IsConnecting());
    }
    nettest::RunEventsFor(50);
    EXPECT_EQ(server.AcceptedCount(), 0u);
}

TEST(TQXClientSocket, ReadsTheLinesOfTheFeedAsTheyArrive) {
    LoopbackTcpServer server;
    Feed feed(server.Port());
    ASSERT_TRUE(feed.link.Open());
    // Connected only once the connection is made, from the event loop.
    EXPECT_FALSE(feed.link.IsConnected());
    EXPECT_TRUE(feed.link.IsConnecting());
    ASSERT_TRUE(WaitUntil([&] { return feed.link.IsConnected(); }));
    ASSERT_TRUE(WaitUntil([&] { return server.OpenCount() == 1; }));

    server.Send("I;1;2\nT;1");
    EXPECT_EQ(feed.WaitForLines(1), Lines{"I;1;2\n"});
    nettest::RunEventsFor(50);
    EXPECT_TRUE(feed.Lines().empty());
    server.Send(";3\n\nSTART_I;4\n");
    EXPECT_EQ(feed.WaitForLines(3), (Lines{"T;1;3\n", "\n", "START_I;4\n"}));
}

TEST(TQXClientSocket, AFailedAttemptLeavesTheLinkDownAndSaysWhy) {
    LoopbackTcpServer server;
    Feed feed(nettest::RefusingPort());
    ASSERT_TRUE(feed.link.Open());
    ASSERT_TRUE(WaitUntil([&] { return !feed.link.IsConnecting(); }));
    EXPECT_FALSE(feed.link.IsConnected());
    EXPECT_FALSE(feed.link.GetLastError().empty());
    std::string text = "kept";
    EXPECT_FALSE(feed.link.ReadFrameText(text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(feed.link.WriteText("SYNC\n"));

    // Opened again towards a server that answers, it connects.
    feed.link.SetConnection("127.0.0.1", server.Port(), 0);
    EXPECT_TRUE(feed.OpenAndWait());
}

// The timing computer goes away in the middle of a line: the lines before it
// are read, the piece of line is dropped, and the next connection's first
// line arrives clean.
TEST(TQXClientSocket, APeerClosingMidLineThenAReconnection) {
    LoopbackTcpServer server;
    server.ScriptConnection("S;5;1\nT;5;12", true);
    server.ScriptConnection("T;6;13\n");
    Feed feed(server.Port());
    ASSERT_TRUE(feed.link.Open());
    ASSERT_TRUE(WaitUntil([&] {
        return server.AcceptedCount() == 1 && !feed.link.IsConnected() && !feed.link.IsConnecting();
    }));
    EXPECT_FALSE(feed.link.GetLastError().empty());
    EXPECT_EQ(feed.Lines(), Lines{"S;5;1\n"});

    ASSERT_TRUE(feed.OpenAndWait());
    EXPECT_EQ(feed.WaitForLines(1), Lines{"T;6;13\n"});
}

// The mediator closes and opens the link on every event load: nothing of the
// old connection, whole lines or pieces, reaches the new one.
TEST(TQXClientSocket, CloseAndOpenStartFromNothing) {
    for (const bool readFirst : {false, true}) {
        LoopbackTcpServer server;
        server.ScriptConnection("old line\nold piece");
        server.ScriptConnection("new\n");
        Feed feed(server.Port());
        ASSERT_TRUE(feed.OpenAndWait());
        if (readFirst)
            EXPECT_EQ(feed.WaitForLines(1),
                      Lines{"old line\n"}); // "old piece" waits as a partial line
        else
            ASSERT_TRUE(WaitUntil([&] { return feed.link.HasPendingInput(); }));

        EXPECT_TRUE(feed.link.Close());
        EXPECT_FALSE(feed.link.Close());
        ASSERT_TRUE(feed.OpenAndWait());
        EXPECT_EQ(feed.WaitForLines(1), Lines{"new\n"}) << (readFirst ? "read first" : "unread");
        EXPECT_EQ(server.AcceptedCount(), 2u);
    }
}

TEST(TQXClientSocket, OpenWhileConnectedKeepsTheConnectionAndItsPartialLine) {
    LoopbackTcpServer server;
    Feed feed(server.Port());
    ASSERT_TRUE(feed.OpenAndWait());
    ASSERT_TRUE(WaitUntil([&] { return server.OpenCount() == 1; }));
    server.Send("AB");
    ASSERT_TRUE(WaitUntil([&] { return feed.link.HasPendingInput(); }));
    EXPECT_TRUE(feed.Lines().empty());
    EXPECT_TRUE(feed.link.Open());
    server.Send("C\n");
    EXPECT_EQ(feed.WaitForLines(1), Lines{"ABC\n"});
    EXPECT_EQ(server.AcceptedCount(), 1u);
}

TEST(TQXClientSocket, WritesReachThePeer) {
    LoopbackTcpServer server;
    Feed feed(server.Port());
    ASSERT_TRUE(feed.OpenAndWait());
    EXPECT_TRUE(feed.link.WriteText("SYNC\n"));
    EXPECT_TRUE(feed.link.WriteText(""));
    EXPECT_TRUE(feed.link.WriteByte('!'));
    EXPECT_TRUE(feed.link.Write("ab", 2));
    EXPECT_TRUE(feed.link.Flush());
    EXPECT_TRUE(WaitUntil([&] { return server.Received() == "SYNC\n!ab"; })) << server.Received();

    feed.link.Close();
    EXPECT_FALSE(feed.link.WriteText("x"));
    EXPECT_FALSE(feed.link.WriteByte('x'));
    EXPECT_FALSE(feed.link.Write("x", 1));
    EXPECT_FALSE(feed.link.Flush());
}

TEST(TQXClientSocketEngine, SendsTextsInUtf8WhenAsked) {
    LoopbackTcpServer server;
    TQXClientSocketEngine engine;
    engine.SetConnection("127.0.0.1", server.Port(), 0);
    ASSERT_TRUE(engine.Open());
    ASSERT_TRUE(WaitUntil([&] { return engine.IsConnected(); }));
    EXPECT_TRUE(engine.WriteText("\xE9t\xE9|"));
    engine.SetUtf8(true);
    EXPECT_TRUE(engine.WriteText("\xE9t\xE9"));
    EXPECT_TRUE(WaitUntil([&] { return server.Received().size() == 9; }));
    EXPECT_EQ(server.Received(), "\xE9t\xE9|\xC3\xA9t\xC3\xA9");
}

// A burst larger than the engine's queue: the rest waits in the system until
// the reader catches up; nothing is lost or reordered.
TEST(TQXClientSocket, ABurstLargerThanTheQueueArrivesWhole) {
    LoopbackTcpServer server;
    std::string burst;
    size_t count = 0;
    while (burst.size() < 2 * TQXClientSocketEngine::kMaxQueuedBytes + 1000)
        burst += "T;" + std::to_string(++count) + ";1;0:01:23.456;DUPONT Jean;FRA\n";
    server.ScriptConnection(burst);
    Feed feed(server.Port());
    ASSERT_TRUE(feed.link.Open());
    const Lines lines = feed.WaitForLines(count, 20000);
    ASSERT_EQ(lines.size(), count);
    for (size_t i = 0; i < count; i += 997)
        EXPECT_EQ(lines[i].substr(0, lines[i].find(';', 2)), "T;" + std::to_string(i + 1));
    EXPECT_EQ(lines.back(), "T;" + std::to_string(count) + ";1;0:01:23.456;DUPONT Jean;FRA\n");
}

} // namespace
