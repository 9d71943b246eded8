/*
 * Tests the conversion between civil dates and day numbers, with 1970-01-01 as day 0, and the
 * clocks built on it. A ManualClock holds a local time and a tick count that Advance and Pause
 * move together without waiting. ScopedClock makes a clock current for its scope, so LocalNow,
 * TickCount64, TickCount32 and Pause go through it, and it restores the previous clock on exit.
 */
#include "platform/core/clock.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Hour, minute, second and millisecond default to zero, so At(2024, 3, 11) is midnight.
LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return LocalDateTime{y, mo, d, h, mi, s, ms};
}

} // namespace

TEST(CalendarDays, KnownDates) {
    struct Case {
        int y, m, d;
        int64_t days;
    };
    // For example, 2000-01-01 is 30 years of 365 days plus 7 leap days (1972 to 1996), giving
    // 10957; 2000-02-29 adds 31 + 28 to give 11016.
    const Case cases[] = {
        {1970, 1, 1, 0},      {1899, 12, 30, -25569}, {2000, 1, 1, 10957}, {2000, 2, 29, 11016},
        {1900, 3, 1, -25508}, {1600, 3, 1, -135080},  {1, 1, 1, -719162},  {9999, 12, 31, 2932896},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DaysFromCivil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        CivilFromDays(c.days, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(CalendarDays, ConsecutiveDaysFollowTheCalendar) {
    int y, m, d;
    CivilFromDays(-719162, y, m, d);
    // Walks every day from 0001-01-01 to 9999-12-31. Each successor must be the next day of the
    // month or day 1 of the next month or year, and it must convert back to its own number.
    for (int64_t day = -719162; day < 2932896; ++day) {
        int ny, nm, nd;
        CivilFromDays(day + 1, ny, nm, nd);
        const bool sameMonth = ny == y && nm == m && nd == d + 1;
        const bool nextMonth =
            (ny == y && nm == m + 1 && nd == 1) || (ny == y + 1 && nm == 1 && m == 12 && nd == 1);
        ASSERT_TRUE(sameMonth || nextMonth) << day;
        ASSERT_EQ(DaysFromCivil(ny, nm, nd), day + 1);
        y = ny, m = nm, d = nd;
    }
}

TEST(ManualClock, AdvanceCrossesDaysMonthsAndYears) {
    struct Case {
        LocalDateTime from;
        uint64_t ms;
        LocalDateTime to;
    };
    // In the last case, 10:00:00.500 plus 61500 ms is 62000 ms past 10:00, which is 10:01:02.000.
    const Case cases[] = {
        {At(2024, 3, 10, 23, 59, 59, 999), 1, At(2024, 3, 11)},
        {At(2024, 2, 28, 12), 86400000, At(2024, 2, 29, 12)},
        {At(2023, 2, 28, 12), 86400000, At(2023, 3, 1, 12)},
        {At(2023, 12, 31, 23, 30), 3600000, At(2024, 1, 1, 0, 30)},
        {At(2024, 6, 1, 10, 0, 0, 500), 61500, At(2024, 6, 1, 10, 1, 2, 0)},
    };
    for (const Case& c : cases) {
        // The second argument is the starting tick count, which Advance must raise by exactly the
        // advanced milliseconds.
        ManualClock clock(c.from, 5000);
        clock.Advance(c.ms);
        EXPECT_EQ(clock.Now(), c.to);
        EXPECT_EQ(clock.TickCountMs(), 5000 + c.ms);
    }
}

TEST(ManualClock, PausesAdvanceTheClockWithoutWaiting) {
    ManualClock clock(At(2024, 1, 1, 8), 100);
    ScopedClock use(clock);
    Pause(75);
    Pause(75);
    EXPECT_EQ(clock.PauseCount(), 2);
    EXPECT_EQ(clock.PausedMs(), 150u);
    // Two 75 ms pauses raise the ticks from 100 to 250 and move the time 150 ms past 08:00.
    EXPECT_EQ(TickCount64(), 250u);
    EXPECT_EQ(LocalNow(), At(2024, 1, 1, 8, 0, 0, 150));
}

TEST(ClockRegistration, ScopedClockRestoresThePrevious) {
    ManualClock outer(At(2020, 5, 5)), inner(At(2021, 6, 6));
    {
        ScopedClock a(outer);
        {
            ScopedClock b(inner);
            EXPECT_EQ(LocalNow().year, 2021);
        }
        EXPECT_EQ(LocalNow().year, 2020);
    }
    // Once every ScopedClock is gone, the system clock is current again.
    EXPECT_EQ(&CurrentClock(), &SystemClock());
}

TEST(ClockRegistration, TickCount32IsTheLowHalf) {
    // A tick count of 2^32 + 5 keeps only 5 in its low 32 bits.
    ManualClock clock(At(2024, 1, 1), (uint64_t{1} << 32) + 5);
    ScopedClock use(clock);
    EXPECT_EQ(TickCount32(), 5u);
    EXPECT_EQ(TickCount64(), (uint64_t{1} << 32) + 5);
}

TEST(SystemClock, GivesAPlausibleLocalTime) {
    const LocalDateTime t = SystemClock().Now();
    EXPECT_GE(t.year, 2020);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_GE(t.day, 1);
    EXPECT_LE(t.day, 31);
    EXPECT_LT(t.hour, 24);
    EXPECT_LT(t.minute, 60);
    EXPECT_LT(t.second, 60);
    EXPECT_LT(t.millisecond, 1000);
}

TEST(SystemClock, TicksNeverGoBackAndPausesWait) {
    Clock& c = SystemClock();
    const uint64_t start = c.TickCountMs();
    uint64_t last = start;
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = c.TickCountMs();
        ASSERT_GE(now, last);
        last = now;
    }
    // A real Pause must let at least 15 ms of ticks pass.
    c.Pause(15);
    EXPECT_GE(c.TickCountMs() - start, 15u);
}
