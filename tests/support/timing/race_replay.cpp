/*
 * Builds one pass of the live feed for the heat on course of a sample event, and the greeting that
 * brings a late display up to date. BuildRaceReplay turns each starter still to come into timed
 * steps after a restart step, sorts them by time, then walks them while keeping the on-course and
 * finished lists to add "R", "F" and "S" lines, and finally interleaves "SYNC" lines.
 * ReplayClockStart gives the clockAtStart the builder expects, and ReplayGreeting reads back lines
 * already sent. A starter is still to come when it is not written and its bib is not 0, the same
 * test in every function here.
 */
#include "tests/support/timing/race_replay.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

constexpr int kDayMs = 24 * 3600 * 1000;
// The last finishers stay on the screen this long before a pass ends.
constexpr int kPassTailMs = 10000;

std::string Decimal(int n) { return std::to_string(n); }

// C++ % keeps the dividend's sign, so the extra kDayMs brings negative times into the day: -1000
// gives 86399000.
std::string DayTime(int ms) { return Decimal(((ms % kDayMs) + kDayMs) % kDayMs); }

// "I" with the status, time, no penalty and the intermediates passed so
// far (the rest 0).
std::string ResultLine(int bib, int status, int time, const std::vector<int>& inters,
                       size_t passed) {
    std::string line = "I;" + Decimal(bib) + ";" + Decimal(status) + ";" + Decimal(time) + ";0";
    // Every "I" line has one field per intermediate; those not yet passed are 0, so inters {12000,
    // 25000, 0} with passed 1 gives ";12000;0;0".
    for (size_t k = 0; k < inters.size(); ++k)
        line += ";" + Decimal(k < passed ? inters[k] : 0);
    return line;
}

// Counts leading positive intermediates only: {12000, 0, 30000} gives 1.
size_t PassedCount(const std::vector<int>& inters) {
    size_t passed = 0;
    while (passed < inters.size() && inters[passed] > 0)
        ++passed;
    return passed;
}

// One moment of the race: its lines, and what it does to the lists the
// "R" and "F" lines give.
struct TStep {
    int at = 0;
    // Set by add to the step's index, so the restart step has 0 and sorts first among steps at 0.
    int order = 0; // ties keep the order of making
    std::vector<std::string> lines;
    int starts = 0;    // bib that starts
    int startTime = 0; // its time of day
    int leaves = 0;    // bib that leaves the course (finish or DNF)
    int finishes = 0;  // bib that finishes
    int finishTime = 0;
    int called = -1; // index of the first starter called to the start; -1 none
};

} // namespace

// 0 when the current heat is out of range or nobody is still to come.
int ReplayClockStart(const TSampleEvent& event, const TReplayOptions& options) {
    if (event.currentHeat < 1 || event.currentHeat > static_cast<int>(event.heats.size()))
        return 0;
    for (const TSampleStart& line : event.heats[static_cast<size_t>(event.currentHeat - 1)].lines)
        if (!line.written && line.bib != 0)
            return line.start - options.leadMs;
    return 0;
}

std::vector<TFeedLine> BuildRaceReplay(const TSampleEvent& event, const TReplayOptions& options,
                                       int clockAtStart) {
    if (event.currentHeat < 1 || event.currentHeat > static_cast<int>(event.heats.size()))
        return {};
    const TSampleHeat& heat = event.heats[static_cast<size_t>(event.currentHeat - 1)];
    // A nonzero level is a knock-out heat, for which no replay is built.
    if (heat.level != 0)
        return {};

    std::vector<const TSampleStart*> toRun;
    // The restart step at 0 sends "START_I" and then each written result with all its
    // intermediates, so a looping display returns to what the files hold.
    TStep restart;
    restart.lines.push_back("START_I");
    for (const TSampleStart& line : heat.lines) {
        if (line.bib == 0)
            continue;
        if (line.written)
            restart.lines.push_back(
                ResultLine(line.bib, line.status, line.time, line.inters, line.inters.size()));
        else
            toRun.push_back(&line);
    }
    // At 0 the "S" line names the first two still to come.
    restart.called = 0;

    std::vector<TStep> steps{restart};
    const auto add = [&steps](TStep step) {
        step.order = static_cast<int>(steps.size());
        steps.push_back(std::move(step));
    };
    for (size_t k = 0; k < toRun.size(); ++k) {
        const TSampleStart& s = *toRun[k];
        // Starts follow the position in toRun, not the sample's planned start: k 2 with lead 3000
        // and interval 40000 starts at 83000.
        const int startAt = options.leadMs + static_cast<int>(k) * options.startIntervalMs;
        const int startTime = clockAtStart + startAt;
        TStep start;
        start.at = startAt;
        // The "S" line sent at this start names the next two after this starter.
        start.called = static_cast<int>(k) + 1;
        // A DNS gets only its status-1 "I" line at its slot: no "T", no "R" change, no
        // intermediates.
        if (s.status == 1) {
            start.lines.push_back(ResultLine(s.bib, 1, 0, s.inters, 0));
            add(start);
            continue;
        }
        start.lines.push_back("T;" + Decimal(s.bib) + ";" + DayTime(startTime) + ";0;0");
        start.starts = s.bib;
        start.startTime = startTime;
        add(start);

        const size_t passed = PassedCount(s.inters);
        for (size_t j = 0; j < passed; ++j) {
            TStep inter;
            inter.at = startAt + s.inters[j];
            inter.lines.push_back(ResultLine(s.bib, 0, 0, s.inters, j + 1));
            add(inter);
        }
        TStep end;
        end.leaves = s.bib;
        if (s.status == 2) {
            // startAt 43000, last intermediate 25000 and dnfAfterMs 6000 give 74000; with no
            // intermediate it counts from the start.
            end.at = startAt + (passed ? s.inters[passed - 1] : 0) + options.dnfAfterMs;
            end.lines.push_back(ResultLine(s.bib, 2, 0, s.inters, passed));
            add(end);
            continue;
        }
        // The finish comes exactly the planned time after the start, so the running time the
        // display counts ends at the result.
        end.at = startAt + s.time;
        end.finishes = s.bib;
        end.finishTime = clockAtStart + end.at;
        end.lines.push_back("T;" + Decimal(s.bib) + ";" + DayTime(startTime) + ";" +
                            Decimal(s.inters.empty() ? 0 : s.inters.front()) + ";" +
                            Decimal(s.time));
        end.lines.push_back(ResultLine(s.bib, 0, s.time, s.inters, passed));
        add(end);
        // A DSQ first finishes like a finisher, then its status becomes 3 dsqAfterMs later.
        if (s.status == 3) {
            TStep disqualified;
            disqualified.at = end.at + options.dsqAfterMs;
            disqualified.lines.push_back(ResultLine(s.bib, 3, s.time, s.inters, passed));
            add(disqualified);
        }
    }
    // Steps at the same moment keep the order they were made in, so a finish and the next start at
    // the same ms stay in that order.
    std::stable_sort(steps.begin(), steps.end(), [](const TStep& a, const TStep& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });

    std::vector<TFeedLine> feed;
    std::vector<std::pair<int, int>> onCourse; // bib, start time of day, in start order
    std::deque<std::pair<int, int>> finished;  // bib, finish time of day, the latest first
    const auto list = [](const char* tag, const auto& pairs) {
        std::string line = tag;
        for (const auto& [bib, time] : pairs)
            line += ";" + Decimal(bib) + ";" + DayTime(time);
        return line;
    };
    int lastAt = 0;
    for (const TStep& step : steps) {
        for (const std::string& line : step.lines)
            feed.push_back({step.at, line});
        if (step.starts)
            onCourse.emplace_back(step.starts, step.startTime);
        if (step.leaves)
            std::erase_if(onCourse, [&step](const auto& p) { return p.first == step.leaves; });
        if (step.starts || step.leaves)
            feed.push_back({step.at, list("R", onCourse)});
        if (step.finishes) {
            finished.emplace_front(step.finishes, step.finishTime);
            // Only the latest finishedShown are kept: with 5, the sixth finisher drops the oldest.
            while (static_cast<int>(finished.size()) > options.finishedShown)
                finished.pop_back();
            feed.push_back({step.at, list("F", finished)});
        }
        // Up to two bibs from toRun from the called index, DNS starters included; at the last
        // starter only one.
        if (step.called >= 0) {
            std::string line = "S";
            for (size_t k = static_cast<size_t>(step.called);
                 k < toRun.size() && k < static_cast<size_t>(step.called) + 2; ++k)
                line += ";" + Decimal(toRun[k]->bib);
            feed.push_back({step.at, line});
        }
        lastAt = std::max(lastAt, step.at);
    }

    // The clock, merged in: a "SYNC" comes before the other lines of its
    // moment.
    std::vector<TFeedLine> merged;
    merged.reserve(feed.size() + static_cast<size_t>(lastAt / options.syncPeriodMs) + 16);
    size_t next = 0;
    // The pass goes on for kPassTailMs after its last step.
    const int endAt = lastAt + kPassTailMs;
    // Lines earlier than a tick go before its "SYNC" and lines exactly at it go after, so with a
    // period of 1000 a start at 3000 follows "SYNC" for 3000; the step is at least 1 ms.
    for (int at = 0; at <= endAt; at += std::max(1, options.syncPeriodMs)) {
        while (next < feed.size() && feed[next].atMs < at)
            merged.push_back(feed[next++]);
        merged.push_back({at, "SYNC;" + DayTime(clockAtStart + at)});
    }
    // Lines later than the last "SYNC" tick go at the end.
    while (next < feed.size())
        merged.push_back(feed[next++]);
    return merged;
}

// After the last "START_I" seen, it keeps the latest "I" line of each bib in first-seen order,
// plus the last "S", "R" and "F"; "START_I" leads the greeting only if one was sent.
std::vector<std::string> ReplayGreeting(const std::vector<std::string>& sent) {
    std::vector<std::string> results;    // "I" lines, the latest of each bib
    std::map<std::string, size_t> byBib; // bib field -> index in results
    std::string lastS, lastR, lastF;
    bool restarted = false;
    for (const std::string& line : sent) {
        // The text before the first ';', or the whole line when there is none.
        const std::string tag = line.substr(0, line.find(';'));
        if (line.rfind("START_I", 0) == 0) {
            restarted = true;
            results.clear();
            byBib.clear();
        } else if (tag == "I") {
            // The bib is the field between "I;" and the next ';'.
            const size_t second = line.find(';', 2);
            const std::string bib =
                line.substr(2, second == std::string::npos ? std::string::npos : second - 2);
            if (auto it = byBib.find(bib); it != byBib.end()) {
                results[it->second] = line;
            } else {
                byBib[bib] = results.size();
                results.push_back(line);
            }
        } else if (tag == "S") {
            lastS = line;
        } else if (tag == "R") {
            lastR = line;
        } else if (tag == "F") {
            lastF = line;
        }
    }
    std::vector<std::string> greeting;
    if (restarted)
        greeting.push_back("START_I");
    greeting.insert(greeting.end(), results.begin(), results.end());
    for (const std::string* line : {&lastS, &lastR, &lastF})
        if (!line->empty())
            greeting.push_back(*line);
    return greeting;
}

TSampleEventOptions RunCommandRace() {
    TSampleEventOptions options;
    options.writtenInCurrentHeat = 8;
    return options;
}

// Null also when the current heat is out of range.
const TSampleStart* FirstStillToCome(const TSampleEvent& event, int status) {
    if (event.currentHeat < 1 || event.currentHeat > static_cast<int>(event.heats.size()))
        return nullptr;
    for (const TSampleStart& s : event.heats[static_cast<size_t>(event.currentHeat - 1)].lines)
        if (!s.written && s.bib != 0 && s.status == status)
            return &s;
    return nullptr;
}
