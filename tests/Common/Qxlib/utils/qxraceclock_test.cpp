#include "Common/Qxlib/utils/qxlibtime.h"
#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t H = 3600000, SEC = 1000;
constexpr int64_t US_PER_MS = 1000;

// The PC clock is injected: local time and tick count move only when told.
class RaceClock : public ::testing::Test {
protected:
    void SetUp() override { rc.SetEnabled(true); }

    // The chronometer's time of day when it runs `behindMs` behind the PC.
    int32_t Chrono(int32_t behindMs) const { return PcMs() - behindMs; }
    int32_t PcMs() const { return DayTimeMs(); }
    std::vector<int64_t> Samples() const { return {std::begin(rc.Samples), std::end(rc.Samples)}; }

    platform::ManualClock clock{{2026, 2, 14, 10, 0, 0, 0}, 5000000};
    platform::ScopedClock scoped{clock};
    TQXRaceClock rc;
};

} // namespace

TEST_F(RaceClock, NothingBeforeTheFirstSample) {
    EXPECT_FALSE(rc.IsSynchronized());
    EXPECT_EQ(rc.NowMs(), 0);
    rc.Synchronize(0, false); // a time of 0 is no sample
    EXPECT_FALSE(rc.IsSynchronized());

    TQXRaceClock disabled;
    disabled.Synchronize(Chrono(2000), false);
    disabled.AddSampleUs(MsToUs(Chrono(2000)), true);
    EXPECT_FALSE(disabled.IsSynchronized());
    EXPECT_EQ(disabled.SyncDay, -1);
}

TEST_F(RaceClock, FirstSampleFillsTheAverageAndTheClockRuns) {
    rc.Synchronize(Chrono(2000), false);
    ASSERT_TRUE(rc.IsSynchronized());
    EXPECT_EQ(rc.Offset, 2000 * US_PER_MS);
    EXPECT_EQ(Samples(), std::vector<int64_t>(5, 2000 * US_PER_MS));
    EXPECT_EQ(rc.SyncDay, 14);
    EXPECT_EQ(rc.NowMs(), 10 * H - 2000);
    clock.Advance(1500);
    EXPECT_EQ(rc.NowMs(), 10 * H - 500);
    EXPECT_EQ(rc.NowUs(), MsToUs(10 * H - 500));
}

// Offsets of 2.0 s, then 2.1 s ... 2.5 s: each within half a second of the
// clock, so each is averaged in, and the sixth pushes the first out.
TEST_F(RaceClock, AveragesTheLastFiveSamples) {
    const int32_t offsets[] = {2000, 2100, 2200, 2300, 2400, 2500};
    const int64_t averages[] = {2000, 2020, 2060, 2120, 2200, 2300};
    for (size_t i = 0; i < 6; ++i) {
        clock.Advance(1000);
        rc.Synchronize(Chrono(offsets[i]), false);
        EXPECT_EQ(rc.Offset, averages[i] * US_PER_MS) << i;
    }
    EXPECT_EQ(rc.SampleIndex, 0);
    EXPECT_EQ(rc.LastDifference, (2500 - 2200) * US_PER_MS);
    EXPECT_EQ(rc.NowMs(), PcMs() - 2300);
}

TEST_F(RaceClock, AverageTruncatesTowardZero) {
    rc.AddSampleUs(MsToUs(PcMs()) + 2000000, false); // chronometer ahead
    rc.AddSampleUs(MsToUs(PcMs()) + 2000003, false);
    EXPECT_EQ(rc.Offset, -2000000); // -10000003 / 5
}

TEST_F(RaceClock, TolerantModeRestartsBeyondHalfASecond) {
    rc.Synchronize(Chrono(2000), false);
    clock.Advance(1000);
    rc.Synchronize(Chrono(2400), false); // 400 ms late: averaged in with weight one fifth
    EXPECT_EQ(rc.Offset, 2080 * US_PER_MS);
    rc.Synchronize(Chrono(2680), false); // 600 ms late: restart on this sample
    EXPECT_EQ(Samples(), std::vector<int64_t>(5, 2680 * US_PER_MS));
    rc.Synchronize(Chrono(2080), false); // 600 ms ahead: restart as well
    EXPECT_EQ(Samples(), std::vector<int64_t>(5, 2080 * US_PER_MS));
    EXPECT_TRUE(rc.IsSynchronized());
}

TEST_F(RaceClock, StrictModeRestartsOnTheFifthLateSampleInARow) {
    rc.Synchronize(Chrono(2000), true);
    for (int miss = 1; miss <= 4; ++miss) {
        clock.Advance(1000);
        rc.Synchronize(Chrono(2200), true); // 200 ms late: ignored
        EXPECT_EQ(rc.MissCount, miss);
        EXPECT_EQ(rc.Offset, 2000 * US_PER_MS);
        EXPECT_EQ(rc.LastDifference, 200 * US_PER_MS);
    }
    rc.Synchronize(Chrono(2200), true);
    EXPECT_EQ(rc.MissCount, 0);
    EXPECT_EQ(Samples(), std::vector<int64_t>(5, 2200 * US_PER_MS));
}

TEST_F(RaceClock, StrictModeCountsOnlyLateSamplesInARow) {
    rc.Synchronize(Chrono(2000), true);
    for (int i = 0; i < 3; ++i)
        rc.Synchronize(Chrono(2200), true);
    rc.Synchronize(Chrono(2100), true); // within 150 ms: taken, count reset
    EXPECT_EQ(rc.MissCount, 0);
    EXPECT_EQ(rc.Offset, 2020 * US_PER_MS);
    for (int i = 0; i < 4; ++i)
        rc.Synchronize(Chrono(2300), true);
    EXPECT_EQ(rc.MissCount, 4);
    EXPECT_EQ(rc.Offset, 2020 * US_PER_MS);
    // Ahead of the clock passes whatever its size, averaged without restart.
    rc.Synchronize(Chrono(0), true);
    EXPECT_EQ(rc.MissCount, 0);
    EXPECT_EQ(rc.Offset, (3 * 2000 + 2100 + 0) * US_PER_MS / 5);
}

TEST_F(RaceClock, CountsPastMidnightFromTheTickUntilANewDaySample) {
    clock.SetNow({2026, 2, 14, 23, 59, 59, 0});
    rc.Synchronize(Chrono(1000), false); // 23:59:58.000
    clock.Advance(3000);                 // the PC's date changes
    EXPECT_EQ(platform::LocalNow().day, 15);
    EXPECT_EQ(rc.NowMs(), 24 * H + 1000);

    rc.Synchronize(1000, false); // the chronometer says 00:00:01.000
    EXPECT_EQ(rc.SyncDay, 15);
    EXPECT_EQ(rc.NowMs(), 1000);
}

// The tick count has passed 2^32 ms (49.7 days of uptime) while the race
// crosses midnight: the clock goes on without a jump.
TEST_F(RaceClock, FallBackSurvivesTheWrapOfA32BitTick) {
    for (uint64_t tick : {(uint64_t{1} << 32) - 1000, uint64_t{5000000000}}) {
        clock.SetNow({2026, 2, 14, 23, 59, 59, 500});
        clock.SetTickCount(tick);
        TQXRaceClock c;
        c.SetEnabled(true);
        const int32_t chrono = Chrono(250);
        c.Synchronize(chrono, false);
        clock.Advance(2000);
        EXPECT_EQ(c.NowMs(), chrono + 2000) << tick;
    }
}

TEST_F(RaceClock, PcClockSetForwardMovesTheClockUntilNewSamples) {
    rc.Synchronize(Chrono(2000), false);
    const int32_t before = rc.NowMs();
    clock.SetNow({2026, 2, 14, 10, 1, 0, 0});
    EXPECT_EQ(rc.NowMs(), before + 60 * SEC);
    rc.Synchronize(before, false); // a minute off: restart on the sample
    EXPECT_EQ(rc.NowMs(), before);
}

TEST_F(RaceClock, UnsynchronizeRestartsWithTheNextSample) {
    rc.Synchronize(Chrono(2000), false);
    rc.Synchronize(Chrono(2100), false);
    rc.Unsynchronize();
    EXPECT_FALSE(rc.IsSynchronized());
    EXPECT_EQ(rc.NowMs(), 0);
    rc.Synchronize(Chrono(2300), false);
    EXPECT_EQ(Samples(), std::vector<int64_t>(5, 2300 * US_PER_MS));

    rc.SetEnabled(false); // stops samples, not the clock
    rc.Synchronize(Chrono(9000), false);
    EXPECT_EQ(rc.Offset, 2300 * US_PER_MS);
    EXPECT_EQ(rc.NowMs(), PcMs() - 2300);
}

TEST(DayTime, ReadsTheInjectedClock) {
    platform::ManualClock clock({2026, 7, 1, 13, 14, 15, 167});
    platform::ScopedClock scoped(clock);
    EXPECT_EQ(DayTimeMs(), 13 * H + 14 * 60000 + 15167);
    EXPECT_EQ(DayTimeUs(), int64_t{13 * H + 14 * 60000 + 15167} * 1000);
}
