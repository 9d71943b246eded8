#include "platform/gui/stopsignals.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

using platform::TStopSignalWatch;

namespace {

struct sigaction DispositionOf(int signal) {
    struct sigaction now = {};
    sigaction(signal, nullptr, &now);
    return now;
}

// Lets the loop run until the action has seen `count` signals (or 5 s).
void WaitForActions(const std::vector<int>& seen, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen.size() < count && std::chrono::steady_clock::now() < deadline) {
        guitest::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The default disposition comes back around each case, whatever it did.
class StopSignalTest : public ::testing::Test {
protected:
    StopSignalTest() {
        for (int i = 0; i < 3; ++i)
            saved[i] = DispositionOf(TStopSignalWatch::Signals[i]);
    }
    ~StopSignalTest() override {
        for (int i = 0; i < 3; ++i)
            sigaction(TStopSignalWatch::Signals[i], &saved[i], nullptr);
    }
    struct sigaction saved[3];
};

} // namespace

// Each stop signal reaches the action on the event loop, not in the handler,
// and only the first of a kind: the next one would act as the default does.
TEST_F(StopSignalTest, EachSignalRunsTheActionOnTheLoopOnce) {
    std::vector<int> seen;
    bool inLoop = false;
    TStopSignalWatch watch([&](int signal) {
        seen.push_back(signal);
        inLoop = true;
    });
    for (int signal : TStopSignalWatch::Signals) {
        SCOPED_TRACE(signal);
        EXPECT_NE(DispositionOf(signal).sa_handler, SIG_DFL);
        const size_t before = seen.size();
        inLoop = false;
        ASSERT_EQ(raise(signal), 0);
        // The handler only wrote down the signal: nothing ran yet.
        EXPECT_FALSE(inLoop);
        WaitForActions(seen, before + 1);
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back(), signal);
        EXPECT_EQ(DispositionOf(signal).sa_handler, SIG_DFL);
    }
}

// A signal ignored before the watch (nohup) stays ignored, and the watch's
// end gives every signal back the disposition it found.
TEST_F(StopSignalTest, IgnoredSignalsStayIgnoredAndTheEndRestoresWhatWasThere) {
    signal(SIGHUP, SIG_IGN);
    {
        std::vector<int> seen;
        TStopSignalWatch watch([&](int signal) { seen.push_back(signal); });
        EXPECT_EQ(DispositionOf(SIGHUP).sa_handler, SIG_IGN);
        ASSERT_EQ(raise(SIGHUP), 0);
        ASSERT_EQ(raise(SIGINT), 0);
        WaitForActions(seen, 1);
        guitest::ProcessEvents();
        EXPECT_EQ(seen, std::vector<int>{SIGINT});
        EXPECT_NE(DispositionOf(SIGTERM).sa_handler, SIG_DFL);
        EXPECT_THROW(TStopSignalWatch([](int) {}), std::logic_error);
    }
    EXPECT_EQ(DispositionOf(SIGHUP).sa_handler, SIG_IGN);
    EXPECT_EQ(DispositionOf(SIGTERM).sa_handler, saved[0].sa_handler);
    EXPECT_EQ(DispositionOf(SIGINT).sa_handler, saved[1].sa_handler);
}
