#pragma once
// The program's clock: the local date and time, a monotonic tick count and the
// pauses of retry loops, behind one interface so that tests set the time and
// let pauses pass without waiting.
//
// Everything in the program that reads the time or waits goes through the
// free functions below, which call the registered clock (the system's unless a
// test registered another).

#include <cstdint>

namespace platform {

// A local calendar date and time of day, as the PC's clock shows it.
struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const LocalDateTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() = 0;
    // Milliseconds since an arbitrary start (the machine's boot on the system
    // clock); never goes back, also when the PC's time is changed.
    virtual uint64_t TickCountMs() = 0;
    virtual void Pause(uint32_t milliseconds) = 0;
};

// The PC's clock: local time from the real-time clock and the time zone, ticks
// from the boot-time clock (counts while the machine is suspended).
Clock& SystemClock();

// Registers a clock (not owned); null restores the system clock. Returns the
// clock registered before, null when that was the system clock.
Clock* SetClock(Clock* clock);
Clock& CurrentClock();

LocalDateTime LocalNow();
uint64_t TickCount64();
// The 32-bit tick count: the low 32 bits of the 64-bit one, wrapping after
// about 49.7 days.
uint32_t TickCount32();
void Pause(uint32_t milliseconds);

// A clock that only moves when told to. Pause advances it by the pause and
// counts the pauses, so tests can check how long a retry loop would wait.
class ManualClock : public Clock {
public:
    explicit ManualClock(const LocalDateTime& now = LocalDateTime(), uint64_t tick = 1000);

    LocalDateTime Now() override { return now_; }
    uint64_t TickCountMs() override { return tick_; }
    void Pause(uint32_t milliseconds) override;

    void SetNow(const LocalDateTime& now) { now_ = now; }
    void SetTickCount(uint64_t tick) { tick_ = tick; }
    // Moves both the local time (across days, months and years) and the tick
    // count forward.
    void Advance(uint64_t milliseconds);

    uint64_t PausedMs() const { return pausedMs_; }
    int PauseCount() const { return pauseCount_; }

private:
    LocalDateTime now_;
    uint64_t tick_;
    uint64_t pausedMs_ = 0;
    int pauseCount_ = 0;
};

// Registers a clock for the lifetime of the guard and restores the previous
// one afterwards.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(SetClock(&clock)) {}
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

// Proleptic Gregorian calendar arithmetic on days since 1 January 1970.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

} // namespace platform
