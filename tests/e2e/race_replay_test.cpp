// The replay of the heat on course that the fake timing computer sends: it
// must tell the race the sample event's files were made for, in an order a
// timing computer could send it.

#include "tests/support/event_working_folder.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/timing/race_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t to = line.find(';', from);
        fields.push_back(line.substr(from, to - from));
        if (to == std::string::npos)
            return fields;
        from = to + 1;
    }
}

int Field(const std::string& line, size_t n) {
    const std::vector<std::string> fields = Fields(line);
    return n < fields.size() ? std::stoi(fields[n]) : 0;
}

std::string Tag(const std::string& line) { return Fields(line).front(); }

const TSampleEvent& Race() {
    static const TSampleEvent race = [] {
        TSampleEvent planned;
        EXPECT_TRUE(PlanSampleEvent(RunCommandRace(), planned));
        return planned;
    }();
    return race;
}

const TSampleHeat& HeatOnCourse() {
    return Race().heats[static_cast<size_t>(Race().currentHeat - 1)];
}

std::vector<const TSampleStart*> StillToCome() {
    std::vector<const TSampleStart*> lines;
    for (const TSampleStart& line : HeatOnCourse().lines)
        if (!line.written && line.bib != 0)
            lines.push_back(&line);
    return lines;
}

constexpr int kClock = 45000000; // 12:30:00

const std::vector<TFeedLine>& Feed() {
    static const std::vector<TFeedLine> feed = BuildRaceReplay(Race(), TReplayOptions(), kClock);
    return feed;
}

// The first line of the bib with the tag (and the status, for "I"), -1 when
// none.
int Find(const std::string& tag, int bib, int status = -1) {
    for (size_t i = 0; i < Feed().size(); ++i) {
        const std::string& line = Feed()[i].line;
        if (Tag(line) == tag && Field(line, 1) == bib && (status < 0 || Field(line, 2) == status))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

class SamplePlanTest : public EventWorkingFolderTest {};

// The replaying tool plans the race it follows; the files were written from
// the plan of the same options.
TEST_F(SamplePlanTest, ThePlanIsTheRaceThatIsWritten) {
    TSampleEvent built;
    ASSERT_TRUE(BuildSampleEvent(folder / u"Events", RunCommandRace(), &built));
    TSampleEvent planned;
    ASSERT_TRUE(PlanSampleEvent(RunCommandRace(), planned));
    ASSERT_EQ(planned.currentHeat, built.currentHeat);
    ASSERT_EQ(planned.heats.size(), built.heats.size());
    for (size_t h = 0; h < built.heats.size(); ++h) {
        ASSERT_EQ(planned.heats[h].lines.size(), built.heats[h].lines.size());
        for (size_t i = 0; i < built.heats[h].lines.size(); ++i) {
            const TSampleStart& a = planned.heats[h].lines[i];
            const TSampleStart& b = built.heats[h].lines[i];
            EXPECT_EQ(std::tie(a.bib, a.start, a.status, a.time, a.inters, a.written),
                      std::tie(b.bib, b.start, b.status, b.time, b.inters, b.written));
        }
    }
    // Options that cannot be built cannot be planned either.
    TSampleEventOptions wrong;
    wrong.intermediates = 12;
    WideString error;
    EXPECT_FALSE(PlanSampleEvent(wrong, planned, &error));
    EXPECT_FALSE(error.empty());
}

// What the run command is there to show: starters still to come, among
// them finishers, one who does not start, one who does not finish and one
// disqualified.
TEST(RaceReplayTest, TheHeatOnCourseStillHasARaceToShow) {
    const std::vector<const TSampleStart*> toCome = StillToCome();
    ASSERT_GE(toCome.size(), 10u);
    EXPECT_EQ(toCome.front()->status, 0);
    const auto count = [&](int status) {
        return std::count_if(toCome.begin(), toCome.end(),
                             [status](const TSampleStart* s) { return s->status == status; });
    };
    EXPECT_GE(count(0), 5);
    for (int status : {1, 2, 3})
        EXPECT_GE(count(status), 1) << status;
}

// A pass begins as a restarted timing computer begins: the heat emptied,
// then every result of the files sent again.
TEST(RaceReplayTest, APassBeginsWithTheResultsOfTheFiles) {
    ASSERT_FALSE(Feed().empty());
    EXPECT_EQ(Feed()[0].line, "SYNC;" + std::to_string(kClock));
    EXPECT_EQ(Feed()[1].line, "START_I");
    size_t next = 2;
    for (const TSampleStart& s : HeatOnCourse().lines) {
        if (!s.written)
            continue;
        ASSERT_LT(next, Feed().size());
        const std::string& line = Feed()[next++].line;
        SCOPED_TRACE(line);
        EXPECT_EQ(Tag(line), "I");
        EXPECT_EQ(Field(line, 1), s.bib);
        EXPECT_EQ(Field(line, 2), s.status);
        EXPECT_EQ(Field(line, 3), s.time);
        for (size_t k = 0; k < s.inters.size(); ++k)
            EXPECT_EQ(Field(line, 5 + k), s.inters[k]);
    }
    EXPECT_EQ(Tag(Feed()[next].line), "S");
}

// Every starter still to come runs as planned: a start, each intermediate
// at its race time after the start, the finish with the planned time after
// as long a run, a DNS, DNF or DSQ given its status at the right moment.
TEST(RaceReplayTest, EveryStarterRunsAsPlanned) {
    for (const TSampleStart* s : StillToCome()) {
        SCOPED_TRACE("bib " + std::to_string(s->bib) + " status " + std::to_string(s->status));
        const int start = Find("T", s->bib);
        if (s->status == 1) {
            EXPECT_EQ(start, -1);
            EXPECT_GE(Find("I", s->bib, 1), 0);
            continue;
        }
        ASSERT_GE(start, 0);
        const int startAt = Feed()[static_cast<size_t>(start)].atMs;
        const int startTime = Field(Feed()[static_cast<size_t>(start)].line, 2);
        EXPECT_EQ(startTime, kClock + startAt);

        size_t passed = 0;
        for (const TFeedLine& line : Feed()) {
            if (Tag(line.line) != "I" || Field(line.line, 1) != s->bib ||
                Field(line.line, 2) != 0 || line.atMs < startAt)
                continue;
            // An intermediate: the values so far, sent when it is passed.
            while (passed < s->inters.size() && Field(line.line, 5 + passed) != 0)
                ++passed;
            if (Field(line.line, 3) == 0) {
                EXPECT_EQ(line.atMs, startAt + s->inters[passed - 1]);
            }
        }
        if (s->status == 2) {
            const int dnf = Find("I", s->bib, 2);
            ASSERT_GE(dnf, 0);
            const int last = passed ? s->inters[passed - 1] : 0;
            EXPECT_GT(Feed()[static_cast<size_t>(dnf)].atMs, startAt + last);
            EXPECT_EQ(std::count_if(Feed().begin(), Feed().end(),
                                    [&](const TFeedLine& l) {
                                        return Tag(l.line) == "T" && Field(l.line, 1) == s->bib;
                                    }),
                      1);
            continue;
        }
        EXPECT_EQ(passed, s->inters.size());
        int finish = -1;
        for (size_t i = static_cast<size_t>(start) + 1; i < Feed().size(); ++i)
            if (Tag(Feed()[i].line) == "T" && Field(Feed()[i].line, 1) == s->bib)
                finish = static_cast<int>(i);
        ASSERT_GE(finish, 0);
        const TFeedLine& timed = Feed()[static_cast<size_t>(finish)];
        EXPECT_EQ(Field(timed.line, 2), startTime);
        EXPECT_EQ(Field(timed.line, 3), s->inters.empty() ? 0 : s->inters.front());
        EXPECT_EQ(Field(timed.line, 4), s->time);
        EXPECT_EQ(timed.atMs - startAt, s->time);
        const int dsq = Find("I", s->bib, 3);
        if (s->status == 3) {
            ASSERT_GE(dsq, 0);
            EXPECT_GT(Feed()[static_cast<size_t>(dsq)].atMs, timed.atMs);
        } else {
            EXPECT_EQ(dsq, -1);
        }
    }
}

// The lists follow the course: "S" names who is next, "R" everyone on
// course (started, not yet finished or out) with the start time, "F" the
// latest finishers first with their finish times; the lines come in time
// order and the clock ticks every second.
TEST(RaceReplayTest, TheListsFollowTheCourse) {
    std::map<int, int> started; // bib -> start time of day
    std::set<int> left;
    std::vector<int> finishOrder; // the latest last
    std::map<int, int> finishTimes;
    int at = 0;
    int syncs = 0;
    for (const TFeedLine& line : Feed()) {
        SCOPED_TRACE(line.line);
        ASSERT_GE(line.atMs, at);
        at = line.atMs;
        const std::string tag = Tag(line.line);
        const std::vector<std::string> fields = Fields(line.line);
        if (tag == "SYNC") {
            EXPECT_EQ(line.atMs, syncs++ * 1000);
            EXPECT_EQ(Field(line.line, 1), kClock + line.atMs);
        } else if (tag == "T" && Field(line.line, 4) == 0) {
            started[Field(line.line, 1)] = Field(line.line, 2);
        } else if (tag == "T") {
            left.insert(Field(line.line, 1));
            finishOrder.push_back(Field(line.line, 1));
            finishTimes[Field(line.line, 1)] = kClock + line.atMs;
        } else if (tag == "I" && Field(line.line, 2) == 2 && started.count(Field(line.line, 1))) {
            left.insert(Field(line.line, 1));
        } else if (tag == "R") {
            std::vector<int> onCourse;
            for (size_t i = 1; i + 1 < fields.size(); i += 2) {
                const int bib = std::stoi(fields[i]);
                EXPECT_EQ(std::stoi(fields[i + 1]), started[bib]);
                onCourse.push_back(bib);
            }
            std::vector<int> expected;
            for (const TSampleStart* s : StillToCome())
                if (started.count(s->bib) && !left.count(s->bib))
                    expected.push_back(s->bib);
            EXPECT_EQ(onCourse, expected);
        } else if (tag == "F") {
            ASSERT_LE(fields.size(), 11u);
            for (size_t i = 1; i + 1 < fields.size(); i += 2) {
                const int bib = std::stoi(fields[i]);
                EXPECT_EQ(bib, finishOrder[finishOrder.size() - (i + 1) / 2]);
                EXPECT_EQ(std::stoi(fields[i + 1]), finishTimes[bib]);
            }
        } else if (tag == "S") {
            for (size_t i = 1; i < fields.size(); ++i)
                EXPECT_EQ(started.count(std::stoi(fields[i])), 0u);
        }
    }
    EXPECT_GT(syncs, 10);
    // Every starter has been through; the last lines show an empty course.
    EXPECT_EQ(left.size(), started.size());
}

// Each pass takes the time of day it is given: a replay that loops keeps a
// clock that goes on.
TEST(RaceReplayTest, TheClockOfAPassIsTheOneGiven) {
    TReplayOptions options;
    EXPECT_EQ(ReplayClockStart(Race(), options), StillToCome().front()->start - options.leadMs);
    const std::vector<TFeedLine> later = BuildRaceReplay(Race(), options, kClock + 600000);
    ASSERT_EQ(later.size(), Feed().size());
    const int start = Find("T", StillToCome().front()->bib);
    EXPECT_EQ(Field(later[static_cast<size_t>(start)].line, 2),
              Field(Feed()[static_cast<size_t>(start)].line, 2) + 600000);
    // Past midnight the time of day starts again from 0.
    const std::vector<TFeedLine> night = BuildRaceReplay(Race(), options, 86400000 - 500);
    EXPECT_EQ(night[0].line, "SYNC;86399500");
    EXPECT_EQ(night[1].line, "START_I");
    for (const TFeedLine& line : night) {
        if (Tag(line.line) == "SYNC") {
            EXPECT_LT(Field(line.line, 1), 86400000);
        }
    }
}

// A knock-out race is not run one competitor after the other: nothing to
// replay.
TEST(RaceReplayTest, AKnockoutRaceHasNoReplay) {
    TSampleEventOptions options;
    options.discipline = 15;
    options.competitors = 16;
    TSampleEvent knockout;
    ASSERT_TRUE(PlanSampleEvent(options, knockout));
    EXPECT_TRUE(BuildRaceReplay(knockout, TReplayOptions(), kClock).empty());
}

// A display that connects in the middle of a pass is brought up to date:
// the heat emptied, the latest values of each bib, the latest lists.
TEST(RaceReplayTest, TheGreetingBringsALateDisplayUpToDate) {
    const struct {
        std::vector<std::string> sent;
        std::vector<std::string> greeting;
    } cases[] = {
        {{}, {}},
        {{"START_I", "I;3;0;61000;0", "I;4;0;62000;0", "S;5;6"},
         {"START_I", "I;3;0;61000;0", "I;4;0;62000;0", "S;5;6"}},
        {{"START_I", "I;3;0;61000;0", "S;5;6", "T;5;100;0;0", "R;5;100", "S;6", "I;5;0;0;0;20000",
          "I;3;3;61000;0", "R;", "T;5;100;20000;60000", "F;5;60100"},
         {"START_I", "I;3;3;61000;0", "I;5;0;0;0;20000", "S;6", "R;", "F;5;60100"}},
        // A second pass starts again.
        {{"START_I", "I;3;0;1;0", "S;4", "START_I", "I;7;0;2;0"}, {"START_I", "I;7;0;2;0", "S;4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplayGreeting(c.sent), c.greeting);
}
