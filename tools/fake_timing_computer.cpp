// fake_timing_computer: stands in for the timing computer of a sample race
// made by make_sample_event. It listens on the live port of 127.0.0.1 and
// sends the display the live lines of the heat on course: starters called,
// starting, passing the intermediates, finishing, a DNF, the clock.
//
//   fake_timing_computer [--port P] [--interval MS] [--loop]
//                        [--watch-pid PID] [sample race options]
//
// The sample race options are those given to make_sample_event for the race
// (the same defaults); only the plan is made here, no file is written.
// --port: the live port (5409, the display's default); --interval: the time
// between two starts (20000 ms); --loop: begin the heat again after the last
// finisher instead of ending; --watch-pid: end as soon as that process is
// gone (the run script hands it the display's), which also happens when the
// process that started this one ends.

#include "tests/support/sample/sample_event.h"
#include "tests/support/timing/fake_timing_computer.h"
#include "tests/support/timing/race_replay.h"
#include "tools/sample_options.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::atomic<bool> stopRequested{false};

void RequestStop(int) { stopRequested = true; }

int Usage() {
    std::fprintf(stderr,
                 "usage: fake_timing_computer [--port P] [--interval MS] [--loop]\n"
                 "       [--watch-pid PID] %s\n",
                 kSampleOptionsUsage);
    return 2;
}

bool ReadInt(const char* text, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || end == text || n < 0 || n > 1000000000)
        return false;
    value = static_cast<int>(n);
    return true;
}

bool ProcessGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

int main(int argc, char** argv) {
    TSampleEventOptions sample;
    WideString folder;
    TReplayOptions replay;
    replay.startIntervalMs = 20000;
    int port = 5409;
    bool loop = false;
    int watched = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--loop") {
            loop = true;
            continue;
        }
        int* target = option == "--port"        ? &port
                      : option == "--interval"  ? &replay.startIntervalMs
                      : option == "--watch-pid" ? &watched
                                                : nullptr;
        if (target) {
            if (i + 1 >= argc || !ReadInt(argv[++i], *target))
                return Usage();
            continue;
        }
        if (ReadSampleOption(argc, argv, i, sample, folder) != TSampleOptionRead::Read)
            return Usage();
    }
    if (port < 1 || port > 65535 || replay.startIntervalMs < 1000)
        return Usage();

    // Ends with the process that started it, whatever way that one ends.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        return 0;
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGHUP, RequestStop);

    TSampleEvent event;
    WideString error;
    if (!PlanSampleEvent(sample, event, &error)) {
        std::fprintf(stderr, "fake_timing_computer: %s\n", platform::Utf16ToUtf8(error).c_str());
        return 1;
    }
    const int clockStart = ReplayClockStart(event, replay);
    if (BuildRaceReplay(event, replay, clockStart).empty()) {
        std::fprintf(stderr, "fake_timing_computer: only a timed race can be replayed\n");
        return 1;
    }
    TFakeTimingComputer computer;
    std::string reason;
    if (!computer.Listen(port, &reason)) {
        std::fprintf(stderr, "fake_timing_computer: cannot listen: %s\n", reason.c_str());
        return 1;
    }
    std::printf("Replaying heat %d of event %d on 127.0.0.1:%d%s\n", event.currentHeat,
                sample.event, port, loop ? ", again and again" : "");
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point begun = Clock::now();
    const auto keepGoing = [&] { return !stopRequested && !ProcessGone(watched); };
    // Waits until the moment, looking up every fraction of a second.
    const auto waitUntil = [&](Clock::time_point moment) {
        while (keepGoing()) {
            const Clock::time_point now = Clock::now();
            if (now >= moment)
                return true;
            std::this_thread::sleep_for(
                std::min<Clock::duration>(moment - now, std::chrono::milliseconds(200)));
        }
        return false;
    };

    Clock::time_point passBegun = begun;
    do {
        const int elapsed = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(passBegun - begun).count());
        const std::vector<TFeedLine> feed = BuildRaceReplay(event, replay, clockStart + elapsed);
        std::vector<std::string> sent;
        for (const TFeedLine& line : feed) {
            if (!waitUntil(passBegun + std::chrono::milliseconds(line.atMs)))
                return 0;
            computer.Send(line.line);
            if (line.line.rfind("SYNC", 0) != 0) {
                sent.push_back(line.line);
                computer.SetGreeting(ReplayGreeting(sent));
            }
        }
        passBegun += std::chrono::milliseconds(feed.back().atMs + replay.syncPeriodMs);
        if (!waitUntil(passBegun))
            return 0;
    } while (loop);
    return 0;
}
