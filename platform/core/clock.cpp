/*
 * Implements the clock interface on the PC, plus the free functions the program uses for time and
 * waiting. An atomic pointer holds a registered clock, and while it is null every call goes to the
 * single PcClock instance. ManualClock moves its local time by converting it to milliseconds since
 * 1970, adding, and converting back through the civil-day arithmetic at the end of the file.
 */
#include "platform/core/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace platform {
namespace {

constexpr int64_t kMsPerDay = 86400000;

class PcClock : public Clock {
public:
    LocalDateTime Now() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::tm tm{};
        localtime_r(&ts.tv_sec, &tm);
        LocalDateTime t;
        t.year = tm.tm_year + 1900;
        t.month = tm.tm_mon + 1;
        t.day = tm.tm_mday;
        t.hour = tm.tm_hour;
        t.minute = tm.tm_min;
        // A leap second shows as :59 again rather than :60, as on the PCs the
        // timing computers are compared with.
        t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
        t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
        return t;
    }

    uint64_t TickCountMs() override {
        timespec ts{};
        clock_gettime(CLOCK_BOOTTIME, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000u +
               static_cast<uint64_t>(ts.tv_nsec / 1000000);
    }

    void Pause(uint32_t milliseconds) override {
        timespec rest{static_cast<time_t>(milliseconds / 1000),
                      static_cast<long>(milliseconds % 1000) * 1000000L};
        // When a signal interrupts it, nanosleep stores the time still left in rest, so the loop
        // sleeps only the remainder. A pause of 1500 ms starts as 1 s and 500000000 ns.
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        }
    }
};

// Null means the system clock. Because exchange returns the old pointer, ScopedClock guards can
// nest and each restores the one before it.
std::atomic<Clock*> registered{nullptr};

int64_t ToMs(const LocalDateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * kMsPerDay +
           ((t.hour * 60 + t.minute) * 60 + t.second) * int64_t{1000} + t.millisecond;
}

LocalDateTime FromMs(int64_t ms) {
    int64_t days = ms / kMsPerDay;
    int64_t rest = ms % kMsPerDay;
    // Division truncates toward zero, so a negative remainder is moved into the previous day. For
    // example, ms = -1 gives days -1 and rest 86399999, which is 31 December 1969, 23:59:59.999.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600000);
    t.minute = static_cast<int>(rest / 60000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

} // namespace

Clock& SystemClock() {
    static PcClock clock;
    return clock;
}

Clock* SetClock(Clock* clock) { return registered.exchange(clock); }

Clock& CurrentClock() {
    Clock* c = registered.load();
    return c ? *c : SystemClock();
}

LocalDateTime LocalNow() { return CurrentClock().Now(); }
uint64_t TickCount64() { return CurrentClock().TickCountMs(); }
uint32_t TickCount32() { return static_cast<uint32_t>(TickCount64()); }
void Pause(uint32_t milliseconds) { CurrentClock().Pause(milliseconds); }

ManualClock::ManualClock(const LocalDateTime& now, uint64_t tick) : now_(now), tick_(tick) {}

void ManualClock::Pause(uint32_t milliseconds) {
    pausedMs_ += milliseconds;
    ++pauseCount_;
    Advance(milliseconds);
}

void ManualClock::Advance(uint64_t milliseconds) {
    tick_ += milliseconds;
    now_ = FromMs(ToMs(now_) + static_cast<int64_t>(milliseconds));
}

// Days from civil and back, after H. Hinnant's public-domain algorithms: eras
// of 400 years starting on 1 March, so that the leap day ends a year.
int64_t DaysFromCivil(int year, int month, int day) {
    // Example: 1970-01-01 gives y 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080. Then 4 ×
    // 146097 + 135080 = 719468, so the result is 0.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace platform
