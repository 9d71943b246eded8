#pragma once
// A sample race in an events folder, written through the event model exactly
// as the timing program writes its files: the event's two database files
// (stamp, settings, categories, competitors, start lists, time infos, timing
// settings) and "Online.qxdb", which names the event and the heat on course.
//
// By default it is a snowboard giant slalom of 60 competitors over two heats
// with two intermediates: heat 1 run whole (finishers, DNS, DNF, DSQ), heat 2
// on course with about half its starters down and the rest still to start.
// The parallel (15) and cross (142) disciplines give a knock-out event of 16
// qualified competitors, the first round run and the second under way,
// optionally beside the timed qualification it was seeded from.
//
// Everything comes from a seeded generator: the same options give the same
// race, which the returned description spells out (who starts when, and the
// results, those written and those still to come), so that tests and a
// replaying timing computer know what the files hold and what should follow.
//
// The tests of the mediator, the display and the whole program, and the
// sample-event tool behind the README's run command, build their races here.

#include "platform/core/text.h"

#include <cstdint>
#include <vector>

struct TSampleEventOptions {
    int event = 1;                 // the event number (1 to 200)
    int competitors = 60;          // entries (at least 16 for a knock-out event)
    int heats = 2;                 // heats of a timed event; rounds follow the field otherwise
    int disciplineType = 41;       // snowboard
    int discipline = 2;            // giant slalom; 15 parallel, 142 cross
    int intermediates = 2;         // 0 to 9
    int currentHeat = 0;           // the heat on course; 0 for the last heat (timed) or round 2
    int writtenInCurrentHeat = -1; // starters of that heat already written; -1 for half of them
    int qualifyingEvent = 0;       // knock-out: the number of a qualification to build too
    uint32_t seed = 20260115;
    WideString title1; // empty: a title from the discipline
    WideString title2;
    bool onlineFile = true; // write "Online.qxdb" naming this event and heat
    // Write the competitor records from the last bib to the first, so that
    // their record keys (C_IDX) differ from their bibs.
    bool reversedRecords = false;
};

struct TSampleCompetitor {
    int bib = 0;
    WideString lastName;
    WideString firstName;
    WideString code; // the federation code, the same in every event built
    WideString nation;
    WideString club;
    WideString category; // as the event's grid gives it
    int sex = 0;         // 1 man, 2 woman
    int year = 0;
    int points = 0; // hundredths
};

// One start-list line of a heat (timed) or round (knock-out), with the
// result it has or will have.
struct TSampleStart {
    int bib = 0;             // 0 for an empty place
    int start = 0;           // time of day, ms (timed heats)
    int status = 0;          // 0 valid, 1 DNS, 2 DNF, 3 DSQ
    int time = 0;            // ms; 0 without
    std::vector<int> inters; // ms, one per intermediate (0 when not passed)
    int place = 0;           // knock-out: place in the duel or heat
    bool written = false;    // already in the event's files
};

struct TSampleHeat {
    int level = 0; // knock-out level (1 the final); 0 for a timed heat
    std::vector<TSampleStart> lines;
};

struct TSampleEvent {
    TSampleEventOptions options;
    int currentHeat = 0;
    int heatCount = 0;
    std::vector<TSampleCompetitor> competitors;
    std::vector<TSampleHeat> heats; // heat h at index h - 1
    // The bib of a code, 0 when none.
    int BibOf(const WideString& code) const;
    const TSampleCompetitor* Competitor(int bib) const;
};

// Builds the race (and its qualification, when asked) in the events folder,
// made when missing; an event of the same number there is replaced. Uses a
// private event context of the program's working folder (its settings file
// keeps its events folder). False, with a reason in `error`, when the event
// cannot be written.
bool BuildSampleEvent(const WideString& eventsFolder, const TSampleEventOptions& options,
                      TSampleEvent* made = nullptr, WideString* error = nullptr);
