// The live line protocol: each tag's effect on the lists, the time maps, the
// heat's time infos, the race clock and the content counters.

#include "Common/Qxlib/utils/qxlibtime.h"
#include "event/parameters.h"
#include "tests/mediator/mediator_fixture.h"

#include <functional>

namespace {

struct LiveCase {
    const char* name;
    std::vector<std::string> lines;
    bool stops; // the last line raises the stop flag
    std::array<int, 4> versionSteps;
    std::function<void(TMediator&, TDbTimeInfos&)> check;
};

} // namespace

class MediatorLiveTest : public MediatorTest {};

TEST_F(MediatorLiveTest, EachTagChangesWhatItCarries) {
    using V = std::vector<int>;
    const std::vector<LiveCase> cases = {
        {"S lists the bibs at the start up to the first 0, without start times",
         {"R;12;36000000", "S;12;7;0;5"},
         false,
         {0, 0, 0, 1},
         [](TMediator& m, TDbTimeInfos&) {
             EXPECT_EQ(Items(m.GetAtStartList()), (V{12, 7}));
             EXPECT_EQ(m.GetStartTime(12), 0);
             EXPECT_EQ(m.GetStartTime(7), 0);
         }},
        {"S replaces the list; a non-numeric bib ends it",
         {"S;1;2;3", "S;12;x;7"},
         false,
         {0, 0, 0, 2},
         [](TMediator& m, TDbTimeInfos&) { EXPECT_EQ(Items(m.GetAtStartList()), (V{12})); }},
        {"R pairs of bib and start time, a trailing separator harmless",
         {"R;12;36000000;7;36015500;"},
         false,
         {0, 0, 0, 0},
         [](TMediator& m, TDbTimeInfos&) {
             EXPECT_EQ(Items(m.GetRunningFeed()), (V{12, 7}));
             EXPECT_EQ(m.GetStartTime(12), 36000000);
             EXPECT_EQ(m.GetStartTime(7), 36015500);
         }},
        {"R fields with blanks around them",
         {"R; 12 ; 36000000 ;7"},
         false,
         {0, 0, 0, 0},
         [](TMediator& m, TDbTimeInfos&) {
             EXPECT_EQ(Items(m.GetRunningFeed()), (V{12, 7}));
             EXPECT_EQ(m.GetStartTime(12), 36000000);
             EXPECT_EQ(m.GetStartTime(7), 0);
         }},
        {"F without its time stores 0; a bib that leaves keeps its time",
         {"F;5;36100000", "F;12"},
         false,
         {0, 0, 0, 0},
         [](TMediator& m, TDbTimeInfos&) {
             EXPECT_EQ(Items(m.GetFinishedFeed()), (V{12}));
             EXPECT_EQ(m.GetFinishTime(12), 0);
             EXPECT_EQ(m.GetFinishTime(5), 36100000);
         }},
        {"T sets start, intermediate 1 and time, and stops the reading",
         {"T;12;36000000;20000;59000"},
         true,
         {1, 0, 0, 0},
         [](TMediator& m, TDbTimeInfos& t) {
             EXPECT_EQ(m.GetStartTime(12), 36000000);
             EXPECT_EQ(t.InterOf(12, 1), 20000);
             EXPECT_EQ(t.TimeOf(12), 59000);
         }},
        {"T with zeros clears the times and keeps the start time",
         {"T;12;36000000;20000;59000", "T;12;0;0;0"},
         true,
         {2, 0, 0, 0},
         [](TMediator& m, TDbTimeInfos& t) {
             EXPECT_EQ(m.GetStartTime(12), 36000000);
             EXPECT_EQ(t.InterOf(12, 1), 0);
             EXPECT_EQ(t.TimeOf(12), 0);
         }},
        {"T for bib 0 is dropped without a stop",
         {"T;0;1;2;3"},
         false,
         {0, 0, 0, 0},
         [](TMediator&, TDbTimeInfos&) {}},
        {"I sets every value, the missing ones to 0",
         {"I;12;0;61000;500;20000", "I;12;2"},
         false,
         {2, 0, 0, 0},
         [](TMediator&, TDbTimeInfos& t) {
             EXPECT_EQ(t.StatusOf(12), 2);
             EXPECT_EQ(t.TimeOf(12), 0);
             EXPECT_EQ(t.PenaltyOf(12), 0);
             EXPECT_EQ(t.InterOf(12, 1), 0);
         }},
        {"I fills the columns in order, up to the reason text",
         {"I;12;0;61000;500;20000;40000;0;0;0;0;0;0;0;12000;0;0;0;0;0;0;0;0;7;0;0;0;0;0;0;0;"
          "gate 12 "},
         false,
         {1, 0, 0, 0},
         [](TMediator&, TDbTimeInfos& t) {
             EXPECT_EQ(t.TimeOf(12), 61000);
             EXPECT_EQ(t.PenaltyOf(12), 500);
             EXPECT_EQ(t.InterOf(12, 2), 40000);
             EXPECT_EQ(t.SpeedOf(12, 1), 12000);
             EXPECT_EQ(t.DataOf(12, 1), 7);
             EXPECT_EQ(t.ReasonOf(12), u"gate 12");
         }},
        {"I with a status out of range is clamped to the column's",
         {"I;12;99"},
         false,
         {1, 0, 0, 0},
         [](TMediator&, TDbTimeInfos& t) { EXPECT_EQ(t.StatusOf(12), 4); }},
        {"P of run 1 outside the knock-out rounds is the heat's",
         {"P;1;12;0;61000", "P;2;13;0;61000"},
         false,
         {1, 0, 0, 0},
         [](TMediator&, TDbTimeInfos& t) {
             EXPECT_EQ(t.TimeOf(12), 61000);
             EXPECT_EQ(t.TimeOf(13), 0);
         }},
        {"START_INFOS counts as START_I and empties the heat",
         {"I;12;0;61000", "START_INFOS"},
         false,
         {2, 0, 0, 0}, // the emptied results are new content
         [](TMediator&, TDbTimeInfos& t) {
             TQXList2<int> bibs;
             t.FillBibs(bibs);
             EXPECT_EQ(bibs.Count(), 0);
         }},
        {"START_P outside the knock-out rounds empties the heat",
         {"I;12;0;61000", "START_P;1"},
         false,
         {2, 0, 0, 0}, // the emptied results are new content
         [](TMediator&, TDbTimeInfos& t) { EXPECT_EQ(t.TimeOf(12), 0); }},
        {"a lower-case tag is ignored",
         {"i;12;2", "s;4", "sync;36000000"},
         false,
         {0, 0, 0, 0},
         [](TMediator& m, TDbTimeInfos& t) {
             EXPECT_EQ(t.StatusOf(12), 0);
             EXPECT_EQ(m.GetAtStartList().Count(), 0);
             EXPECT_FALSE(m.GetRaceClock().Enabled);
         }},
        {"a carriage return before the line feed is ignored, and all after it",
         {"S;12\r", "S;4;5\r;6"},
         false,
         {0, 0, 0, 2},
         [](TMediator& m, TDbTimeInfos&) {
             EXPECT_EQ(Items(m.GetAtStartList()), (V{4, 5}));
         }},
        {"SYNC of 0 or of a non-number switches the clock on without a sample",
         {"SYNC;0", "SYNC;abc"},
         false,
         {0, 0, 0, 0},
         [](TMediator& m, TDbTimeInfos&) {
             EXPECT_TRUE(m.GetRaceClock().Enabled);
             EXPECT_FALSE(m.GetRaceClock().IsSynchronized());
         }},
        {"SYNC sets the race clock to the timing computer's time",
         {"SYNC;36002000"},
         false,
         {0, 0, 0, 0},
         [](TMediator& m, TDbTimeInfos&) {
             ASSERT_TRUE(m.GetRaceClock().IsSynchronized());
             EXPECT_EQ(m.GetRaceClock().NowMs(), 36002000); // the PC says 10:00:00
         }},
    };
    BuildRace("Race", TSampleEventOptions());
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteMediator();
        Show("Race");
        TDbTimeInfos& timeInfos = *M().GetTimeInfos();
        Line("START_I");
        std::array<int, 4> before{};
        for (int k = 0; k < 4; ++k)
            before[static_cast<size_t>(k)] = M().GetContentVersion(k);
        bool stop = false;
        for (const std::string& line : c.lines)
            stop = Line(line);
        EXPECT_EQ(stop, c.stops);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(M().GetContentVersion(k) - before[static_cast<size_t>(k)],
                      c.versionSteps[static_cast<size_t>(k)])
                << "counter " << k;
        c.check(M(), timeInfos);
    }
}

// The display never writes the timing program's tables: live changes stay
// in memory, and a reload of the event drops them.
TEST_F(MediatorLiveTest, LiveChangesNeverReachTheDatabase) {
    ShowRace();
    const int heat = M().GetHeat();
    std::unique_ptr<TDbTimeInfos> stored(GetParameters()->OpenTimeInfos(heat, 0));
    TQXList2<int> before;
    stored->FillBibs(before);
    ASSERT_GT(before.Count(), 0);
    const int someBib = before.Get(1);
    const int storedTime = stored->TimeOf(someBib);

    Line("I;999;0;61000");
    Line("T;" + std::to_string(someBib) + ";36000000;1;2");
    Line("START_I");
    Line("I;998;0;62000");

    std::unique_ptr<TDbTimeInfos> again(GetParameters()->OpenTimeInfos(heat, 0));
    TQXList2<int> after;
    again->FillBibs(after);
    EXPECT_EQ(Items(after), Items(before));
    EXPECT_EQ(again->TimeOf(someBib), storedTime);

    M().OpenEventDatabase(); // a reload reads the tables again
    EXPECT_EQ(M().GetTimeInfos()->TimeOf(someBib), storedTime);
    EXPECT_EQ(M().GetTimeInfos()->TimeOf(998), 0);
}

// With the per-line update each line re-places its bib at once; without it
// the ranking waits for the tick's single refresh.
TEST_F(MediatorLiveTest, PerLineUpdatePlacesTheBibAtOnce) {
    ShowHeatRanking();
    RankOnly(3);
    M().Tick();
    TQXClassification& ranking = *M().GetRanking();
    ASSERT_EQ(ranking.Count(), 3);

    AnsiString line = "I;50;0;1000\n";
    bool stop = false;
    M().ParseLiveLine(line, stop, false);
    EXPECT_EQ(ranking.IndexOf(50), 0);
    line = "I;51;0;1001\n";
    M().ParseLiveLine(line, stop, true);
    EXPECT_EQ(ranking.IndexOf(51), 1);
    line = "START_I\n";
    M().ParseLiveLine(line, stop, true);
    EXPECT_EQ(ranking.Count(), 0);
}

// A broken feed that names bibs outside the bib range, or ever new bibs of
// no competitor, is dropped and counted: the bibs held stay within the
// competitors plus a margin, while the competitors and the bibs taken
// before keep coming through. A list line loses only its refused bibs; a
// refused "T" line does not end the tick's reading.
TEST_F(MediatorLiveTest, BibsOutsideTheRangeOrBeyondTheMarginAreDropped) {
    using V = std::vector<int>;
    ShowRace();
    TDbTimeInfos& timeInfos = *M().GetTimeInfos();
    const int last = race.competitors.back().bib;
    ASSERT_NE(race.Competitor(last), nullptr);
    const std::string lastBib = std::to_string(last);

    const struct {
        std::string line;
        int dropped; // bibs the line drops
    } cases[] = {
        {"I;-3;0;61000", 1},
        {"I;100000;0;61000", 1},
        {"I;99999;0;61000", 0},
        {"I;0;0;61000", 0}, // no bib: ignored, as ever
        {"S;5;-7;100000;7", 2},
        {"R;5;36000000;123456;36000100;8;36000200", 1},
        {"F;2147483647;36000000;5;36060000", 1},
    };
    int dropped = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Line(c.line);
        dropped += c.dropped;
        EXPECT_EQ(M().GetDroppedLiveBibs(), dropped);
    }
    EXPECT_EQ(timeInfos.TimeOf(99999), 61000);
    EXPECT_EQ(timeInfos.StatusOf(-3), 0);
    EXPECT_EQ(Items(M().GetAtStartList()), (V{5, 7}));
    EXPECT_EQ(Items(M().GetRunningFeed()), (V{5, 8}));
    EXPECT_EQ(Items(M().GetFinishedFeed()), V{5});
    EXPECT_EQ(M().GetStartTime(123456), 0);
    ASSERT_EQ(M().GetLiveStrangerCount(), 1); // 99999

    // Ever new bibs of no competitor: taken up to the margin, dropped
    // beyond it.
    const int margin = static_cast<int>(TMediator::LiveBibMargin);
    for (int bib = 10000; bib < 10000 + margin + 50; ++bib)
        Line("I;" + std::to_string(bib) + ";0;62000");
    EXPECT_EQ(M().GetLiveStrangerCount(), margin);
    EXPECT_EQ(M().GetDroppedLiveBibs(), dropped + 51);
    EXPECT_EQ(timeInfos.TimeOf(10000 + margin - 2), 62000);
    EXPECT_EQ(timeInfos.TimeOf(10000 + margin - 1), 0);

    // A competitor, even one the feed never named, and a bib taken before
    // still come through, in every kind of line; a new one does not, and
    // its "T" line is no timed line.
    Line("I;99999;2");
    EXPECT_EQ(timeInfos.StatusOf(99999), 2);
    EXPECT_TRUE(Line("T;" + lastBib + ";36000000;20000;59000"));
    EXPECT_EQ(timeInfos.TimeOf(last), 59000);
    EXPECT_FALSE(Line("T;20000;36000000;20000;59000"));
    Line("S;" + lastBib + ";20001;10000");
    EXPECT_EQ(Items(M().GetAtStartList()), (V{last, 10000}));
    EXPECT_EQ(M().GetLiveStrangerCount(), margin);
}
