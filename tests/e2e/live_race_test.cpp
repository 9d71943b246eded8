// The replayed race through the live link, as the display's mediator follows
// it: a sample event in an events folder, the fake timing computer sending
// the replay of its heat on course over loopback TCP, the mediator's tick
// reading it. What the mediator makes of the lines is the race the event's
// files were made for.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "mediator/mediator.h"
#include "tests/support/event_working_folder.h"
#include "tests/support/net/event_wait.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/timing/fake_timing_computer.h"
#include "tests/support/timing/race_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kPatienceMs = 20000;

class LiveRaceTest : public EventWorkingFolderTest {
protected:
    void SetUp() override {
        EventWorkingFolderTest::SetUp();
        // The race of the run command: a finisher, then two who do not
        // finish, still to come.
        ASSERT_TRUE(BuildSampleEvent(folder / u"Events", RunCommandRace(), &race));
        ASSERT_TRUE(computer.Listen(0));
        feed = BuildRaceReplay(race, TReplayOptions(), ReplayClockStart(race, TReplayOptions()));
        TMediator& m = *GetMediator();
        m.SetLivePort(computer.Port());
        m.SetEventDirectoryAndServer(folder / u"Events", u"127.0.0.1");
        m.Tick();
        ASSERT_TRUE(m.IsEventLoaded());
        ASSERT_TRUE(nettest::WaitUntil(
            [&] { return m.GetLiveSocket()->IsConnected() && computer.ClientCount() == 1; },
            kPatienceMs));
    }
    void TearDown() override {
        DeleteMediator();
        EventWorkingFolderTest::TearDown();
    }

    TMediator& M() { return *GetMediator(); }

    // The index of the first line of the replay from `from` on that
    // matches.
    size_t Index(const std::function<bool(const std::string&)>& match, size_t from = 0) {
        while (from < feed.size() && !match(feed[from].line))
            ++from;
        EXPECT_LT(from, feed.size());
        return from;
    }
    // Sends the replay's lines up to the first one that matches, that one
    // included (nothing when it was sent already), then ticks until the
    // mediator has read everything; answers its index.
    size_t PlayUntil(const std::function<bool(const std::string&)>& match, size_t from = 0) {
        const size_t last = Index(match, from);
        std::vector<std::string> lines;
        size_t bytes = 0;
        for (; next <= last && next < feed.size(); ++next) {
            lines.push_back(feed[next].line);
            bytes += lines.back().size() + 1;
        }
        if (!lines.empty()) {
            EXPECT_EQ(computer.Send(lines), 1);
            Drain(bytes);
        }
        return last;
    }
    // Ticks as the display does until the bytes sent have all been read.
    void Drain(size_t bytes) {
        TQXClientSocket& link = *M().GetLiveSocket();
        // One "T" line is read per tick: there are fewer ticks than bytes.
        ASSERT_TRUE(nettest::WaitUntil([&] { return link.HasPendingInput(); }, kPatienceMs));
        for (size_t ticks = 0; ticks < bytes && link.HasPendingInput(); ++ticks) {
            nettest::RunEventsFor(5);
            clock.Advance(100);
            M().Tick();
        }
        // Bytes still on their way are read by a few more ticks.
        for (int i = 0; i < 5; ++i) {
            nettest::RunEventsFor(40);
            clock.Advance(100);
            M().Tick();
        }
    }
    static std::function<bool(const std::string&)> Starts(const std::string& prefix) {
        return [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; };
    }
    std::vector<int> Ranking() {
        std::vector<int> bibs;
        if (TQXClassification* ranking = M().GetRanking())
            for (int i = 1; i <= ranking->Count(); ++i)
                bibs.push_back(ranking->Item(i));
        return bibs;
    }
    // The time of both heats, when both were finished and are in the
    // files; else 0.
    int TotalTime(int bib) {
        int total = 0;
        for (const TSampleHeat& heat : race.heats) {
            const auto line = std::find_if(heat.lines.begin(), heat.lines.end(),
                                           [bib](const TSampleStart& s) { return s.bib == bib; });
            if (line == heat.lines.end() || line->status != 0 || line->time == 0)
                return 0;
            if (!line->written && bib != finisherBib)
                return 0;
            total += line->time;
        }
        return total;
    }

    TSampleEvent race;
    TFakeTimingComputer computer;
    std::vector<TFeedLine> feed;
    size_t next = 0;
    int finisherBib = 0;
};

std::string Bib(int bib) { return std::to_string(bib) + ";"; }

} // namespace

// The replayed race, line by line as the timing computer sends it: a start
// puts the competitor on course; the finish ranks it where its time places
// it among the heat's finishers; a DNF leaves the course unranked.
TEST_F(LiveRaceTest, TheReplayedRaceReachesTheLists) {
    const TSampleStart* finisher = FirstStillToCome(race, 0);
    ASSERT_NE(finisher, nullptr);
    finisherBib = finisher->bib;
    // The restart of the pass: the results of the files again.
    PlayUntil(Starts("S;"));
    const std::vector<int> before = Ranking();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(std::count(before.begin(), before.end(), finisher->bib), 0);

    PlayUntil(Starts("R;"));
    std::vector<int> running;
    for (int i = 1; i <= M().GetRunningList().Count(); ++i)
        running.push_back(M().GetRunningList().Get(i));
    ASSERT_FALSE(running.empty());
    EXPECT_GT(M().GetStartTime(running.back()), 0);

    PlayUntil(Starts("F;" + Bib(finisher->bib)));
    const std::vector<int> after = Ranking();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The event's ranking adds the heats: the finisher goes in after those
    // whose two heats took less time and before those who took more; the
    // others keep their order.
    const auto at = std::find(after.begin(), after.end(), finisher->bib);
    ASSERT_NE(at, after.end());
    const int total = TotalTime(finisher->bib);
    int compared = 0;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const int other = TotalTime(*it);
        if (*it == finisher->bib || other == 0)
            continue;
        ++compared;
        EXPECT_EQ(it < at, other < total) << "bib " << *it;
    }
    EXPECT_GE(compared, 5);
    std::vector<int> others = after;
    std::erase(others, finisher->bib);
    EXPECT_EQ(others, before);
    EXPECT_EQ(M().GetFinishedFeed().Get(1), finisher->bib);
    EXPECT_GT(M().GetFinishTime(finisher->bib), M().GetStartTime(finisher->bib));

    const TSampleStart* dnf = FirstStillToCome(race, 2);
    ASSERT_NE(dnf, nullptr);
    PlayUntil(Starts("R"), PlayUntil(Starts("I;" + Bib(dnf->bib) + "2;")));
    for (int i = 1; i <= M().GetRunningFeed().Count(); ++i)
        EXPECT_NE(M().GetRunningFeed().Get(i), dnf->bib);
    const std::vector<int> ranked = Ranking();
    EXPECT_EQ(std::count(ranked.begin(), ranked.end(), dnf->bib), 0);
}

// The feed falls and the timing computer comes back: the mediator opens the
// link again by itself, and the greeting of the new connection brings it up
// to date with what it missed.
TEST_F(LiveRaceTest, TheFeedDroppedAndBackReconnects) {
    PlayUntil(Starts("S;"));
    std::vector<std::string> sent;
    for (size_t i = 0; i < next; ++i)
        sent.push_back(feed[i].line);

    computer.Pause();
    ASSERT_TRUE(
        nettest::WaitUntil([&] { return !M().GetLiveSocket()->IsConnected(); }, kPatienceMs));
    // Lines sent meanwhile reach nobody.
    const TSampleStart* finisher = FirstStillToCome(race, 0);
    while (next < feed.size() && feed[next].line.rfind("F;" + Bib(finisher->bib), 0) != 0)
        sent.push_back(feed[next++].line);
    sent.push_back(feed[next++].line);
    EXPECT_EQ(computer.Send(sent.back()), 0);
    ASSERT_TRUE(computer.Resume());
    computer.SetGreeting(ReplayGreeting(sent));

    // Not before the retry period; then by itself.
    M().Tick();
    nettest::RunEventsFor(200);
    EXPECT_EQ(computer.AcceptedCount(), 1);
    clock.Advance(TMediator::ReconnectMs);
    M().Tick();
    ASSERT_TRUE(nettest::WaitUntil([&] { return computer.AcceptedCount() == 2; }, kPatienceMs));
    size_t bytes = 0;
    for (const std::string& line : ReplayGreeting(sent))
        bytes += line.size() + 1;
    Drain(bytes);
    const std::vector<int> ranked = Ranking();
    EXPECT_EQ(std::count(ranked.begin(), ranked.end(), finisher->bib), 1);
    EXPECT_EQ(M().GetFinishedFeed().Get(1), finisher->bib);
}
