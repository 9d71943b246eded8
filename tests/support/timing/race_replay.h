#pragma once
// The live lines a timing computer sends while the heat on course of a
// sample race (tests/support/sample) is run: what the event's files do not
// hold yet happens on the feed, in start order. Each starter is called to
// the start ("S"), starts ("T" with its start time, "R" with everyone on
// course), passes the intermediates ("I" with its values so far) and
// finishes ("T" with its time, "F" with the latest finishers); a competitor
// who did not start is given status 1, one who did not finish leaves the
// course with status 2 after its last intermediate, and one disqualified is
// given status 3 a little after its finish. A "SYNC" line gives the timing
// computer's time of day every second.
//
// A pass begins as a restarted timing computer begins: "START_I" empties
// the heat's results and an "I" line for each result already in the files
// puts them back, so a replay that loops shows the same race again.
//
// Times of day run on the replay's own clock, which begins a little before
// the first planned start still to come; starts follow each other at the
// interval asked for, and every run lasts the time the plan gives it, so
// the running times the display counts match the results that follow.

#include "tests/support/sample/sample_event.h"

#include <string>
#include <vector>

struct TReplayOptions {
    int startIntervalMs = 40000; // between two starts
    int leadMs = 3000;           // from the pass's beginning to the first start
    int callMs = 2000;           // at the start this long before starting
    int dnfAfterMs = 6000;       // a DNF leaves the course this long after its last timing
    int dsqAfterMs = 8000;       // a DSQ is given this long after the finish
    int syncPeriodMs = 1000;
    int finishedShown = 5; // finishers an "F" line lists, the latest first
};

struct TFeedLine {
    int atMs = 0; // from the beginning of the pass
    std::string line;
};

// One pass over the heat on course, in time order (lines of the same time
// in the order they are sent). `clockAtStart` is the time of day at the
// pass's beginning, in ms. Empty for a knock-out race, which is not timed
// one competitor after the other.
std::vector<TFeedLine> BuildRaceReplay(const TSampleEvent& event, const TReplayOptions& options,
                                       int clockAtStart);

// The time of day the replay's clock shows at the beginning of the first
// pass: the first start still to come, less the lead.
int ReplayClockStart(const TSampleEvent& event, const TReplayOptions& options);

// The lines that bring a display connecting in the middle of a pass up to
// date: the results so far and the latest lists, from what was sent.
std::vector<std::string> ReplayGreeting(const std::vector<std::string>& sent);

// The race the README's run command shows (scripts/run.sh makes and replays
// it with --written 8): the sample race with the first eight starters of the
// heat on course written, so that what follows holds finishers, a DNS, DNFs
// and a DSQ.
TSampleEventOptions RunCommandRace();

// The first starter of the heat on course not yet in the files with the
// status (0 a finisher, 1 DNS, 2 DNF, 3 DSQ); null when none.
const TSampleStart* FirstStillToCome(const TSampleEvent& event, int status);
