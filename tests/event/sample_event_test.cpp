// The sample race: what it writes is what the event model reads back, as the
// display would open it.

#include "tests/support/sample/sample_event.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "event/dbtimeinfos.h"
#include "tests/event/event_context_test.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

// Builds sample events into subfolders of the working folder and opens them through the context by
// number.
class SampleEventTest : public EventContextTest {
protected:
    // Opens a built event as the mediator does: by number, in the folder.
    void OpenBuilt(int number) {
        // The settings' events folder is pointed at the built folder first, because OpenEvent
        // looks the number up only there.
        Context().GetSettings()->WriteWideString("EVENT_DIRECTORY", WidePath("Race/"));
        ASSERT_TRUE(Context().OpenEvent(false, number, false));
    }
    AnsiString OnlineValue(const AnsiString& key) {
        // The built Online.qxdb is opened afresh on every call, and the value is the C_VALUE of
        // the row whose C_PARAM is the key.
        TQXDb online(TQXDb::KindSqlite);
        EXPECT_TRUE(online.Open(WidePath("Race/Online.qxdb"), u"", u"", false));
        return online.QueryValue("SELECT C_VALUE FROM TPARAMETERS WHERE C_PARAM='" + key + "'");
    }
    // Counts the lines whose written flag is set; each such line adds 1.
    static int Written(const TSampleHeat& heat) {
        int n = 0;
        for (const TSampleStart& line : heat.lines)
            n += line.written;
        return n;
    }
};

} // namespace

TEST_F(SampleEventTest, AGiantSlalomInTwoHeatsWithTheSecondOnCourse) {
    TSampleEvent made;
    WideString error;
    // Every message box the build would show is recorded, so an empty record means no warning was
    // raised.
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(BuildSampleEvent(WidePath("Race"), TSampleEventOptions(), &made, &error))
        << platform::Utf16ToUtf8(error);
    // An entry list without a repeated name: nothing to warn about.
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(made.competitors.size(), 60u);
    ASSERT_EQ(made.heatCount, 2);
    ASSERT_EQ(made.currentHeat, 2);
    const TSampleHeat& heat1 = made.heats[0];
    const TSampleHeat& heat2 = made.heats[1];
    EXPECT_EQ(Written(heat1), 60);
    std::set<int> statuses;
    for (const TSampleStart& line : heat1.lines)
        statuses.insert(line.status);
    // Heat 1 is fully written and uses all four statuses. Heat 2, the one on course, has half its
    // lines written by integer division: 31 lines would give 15.
    EXPECT_EQ(statuses, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Written(heat2), static_cast<int>(heat2.lines.size()) / 2);
    EXPECT_GT(heat2.lines.size(), 30u);
    // The working folder's settings keep their events folder.
    EXPECT_EQ(Context().GetEventDirectory(), WidePath("Events/"));

    OpenBuilt(1);
    TParameters& context = Context();
    EXPECT_EQ(context.GetDbParameters()->ReadWideStringRetry("TITLE1"), u"Giant Slalom");
    EXPECT_EQ(context.GetDisciplineType(), 41);
    EXPECT_EQ(context.GetDiscipline(), 2);
    EXPECT_EQ(context.GetHeatNumber(), 2);
    EXPECT_EQ(context.GetInterNumber(), 2);
    EXPECT_EQ(context.GetHeatName(2, true), u"Manche 2 / 2");

    TQXDbCompetitors& competitors = *context.GetDbCompetitors();
    EXPECT_EQ(competitors.Count(), 60);
    // Each planned competitor is found by bib; fields 4, 12 and 10 hold the last name, nation and
    // category, and the points come back through the context.
    for (const TSampleCompetitor& c : made.competitors) {
        const int record = competitors.FindByNumber(c.bib);
        ASSERT_NE(record, 0) << c.bib;
        EXPECT_EQ(competitors.FieldText(record, 4), c.lastName);
        EXPECT_EQ(competitors.FieldText(record, 12), c.nation);
        EXPECT_FALSE(c.category.empty()) << c.bib;
        EXPECT_EQ(competitors.FieldText(record, 10), c.category);
        EXPECT_EQ(context.GetCompetitorPoints(c.bib), c.points);
    }

    // For each heat, the start list matches the plan at one-based positions, and the time table
    // holds exactly the written lines.
    for (int heat = 1; heat <= 2; ++heat) {
        const TSampleHeat& planned = made.heats[static_cast<size_t>(heat - 1)];
        std::unique_ptr<TQXDbStartList> list(context.OpenStartList(heat));
        std::unique_ptr<TDbTimeInfos> times(context.OpenTimeInfos(heat, 0));
        ASSERT_EQ(list->Count(), static_cast<int>(planned.lines.size()));
        TQXList2<int> bibs;
        times->FillBibs(bibs);
        EXPECT_EQ(bibs.Count(), Written(planned));
        for (size_t i = 0; i < planned.lines.size(); ++i) {
            const TSampleStart& line = planned.lines[i];
            EXPECT_EQ(list->NumberAt(static_cast<int>(i) + 1), line.bib);
            EXPECT_EQ(list->StartAt(static_cast<int>(i) + 1), line.start);
            // Unwritten lines have no row in the time table, so only their start order is checked.
            if (!line.written)
                continue;
            EXPECT_EQ(times->StatusOf(line.bib), line.status);
            EXPECT_EQ(times->ValueInt(line.bib, 2), line.time);
            // Time field 5 is compared with the plan's second intermediate, inters[1].
            EXPECT_EQ(times->ValueInt(line.bib, 5), line.inters[1]);
        }
    }
    std::unique_ptr<TQXDbParameters> timing(context.OpenTimingParameters(2));
    EXPECT_EQ(timing->ReadInteger("PANOVIS_ZONE_COUNT", 0), 9);

    // The online file names the software, event 1 and heat 2, all stored as text.
    EXPECT_EQ(OnlineValue("SOFTWARE"), "NIVORA PRO 2.0");
    EXPECT_EQ(OnlineValue("EVENT"), "1");
    EXPECT_EQ(OnlineValue("HEAT"), "2");
}

TEST_F(SampleEventTest, TheSameOptionsGiveTheSameRace) {
    TSampleEventOptions options;
    options.competitors = 25;
    options.heats = 3;
    options.currentHeat = 2;
    options.writtenInCurrentHeat = 5;
    options.intermediates = 4;
    TSampleEvent first, second, other;
    ASSERT_TRUE(BuildSampleEvent(WidePath("Race"), options, &first));
    ASSERT_TRUE(BuildSampleEvent(WidePath("Again"), options, &second));
    options.seed = 7;
    options.competitors = 700; // more than the names: some take a number
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(BuildSampleEvent(WidePath("Other"), options, &other));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(first.heatCount, 3);
    EXPECT_EQ(first.currentHeat, 2);
    EXPECT_TRUE(first.heats[2].lines.empty()); // not drawn yet
    EXPECT_EQ(Written(first.heats[1]), 5);
    // Flattens every heat into bib, status and time triples in order, so equal vectors mean the
    // same race line by line.
    auto times = [](const TSampleEvent& event) {
        std::vector<int> all;
        for (const TSampleHeat& heat : event.heats)
            for (const TSampleStart& line : heat.lines)
                all.insert(all.end(), {line.bib, line.status, line.time});
        return all;
    };
    EXPECT_EQ(times(first), times(second));
    EXPECT_NE(times(first), times(other));
    // Beyond equal results, the two event files written from the same options have equal sizes.
    EXPECT_EQ(ReadBytes("Race/Event001.qxdb").size(), ReadBytes("Again/Event001.qxdb").size());

    // Built again in the same folder, the event is replaced, not added to.
    options.competitors = 25;
    // The rebuild uses seed 7 and 25 competitors in Race. The count read back stays 25, where rows
    // added to the earlier 25 would give 50.
    ASSERT_TRUE(BuildSampleEvent(WidePath("Race"), options, &first));
    OpenBuilt(1);
    EXPECT_EQ(Context().GetDbCompetitors()->Count(), 25);
}

TEST_F(SampleEventTest, AParallelEventBesideItsQualification) {
    TSampleEventOptions options;
    options.discipline = 15;
    options.competitors = 24;
    options.qualifyingEvent = 2;
    TSampleEvent made;
    ASSERT_TRUE(BuildSampleEvent(WidePath("Race"), options, &made));
    // From 24 competitors, round 1 takes 16 in eight duels and round 2 the 8 winners, of whom 4
    // are written.
    ASSERT_EQ(made.heatCount, 4);
    ASSERT_EQ(made.currentHeat, 2);
    EXPECT_EQ(made.heats[0].level, 4);
    EXPECT_EQ(made.heats[0].lines.size(), 16u);
    EXPECT_EQ(made.heats[1].lines.size(), 8u);
    EXPECT_EQ(Written(made.heats[1]), 4);

    // Event 2, the qualification, is built beside it with discipline 14 and at least 16 finishers
    // with status 0, enough to fill round 1.
    OpenBuilt(2);
    EXPECT_EQ(Context().GetDiscipline(), 14);
    std::unique_ptr<TDbTimeInfos> qualification(Context().OpenTimeInfos(1, 0));
    TQXList2<int> finishers;
    qualification->BibsWithStatus(0, finishers);
    EXPECT_GE(finishers.Count(), 16);

    OpenBuilt(1);
    // The parallel event, event 1, stores the number of its qualification event.
    EXPECT_EQ(Context().GetDbParameters()->ReadIntegerRetry("PARALLEL_EVENT_QUALIF", 0), 2);
    std::unique_ptr<TQXDbStartList> round1(Context().OpenStartList(1));
    EXPECT_EQ(round1->Count(), 16);
    std::unique_ptr<TDbTimeInfos> run1(Context().OpenTimeInfos(1, 1));
    EXPECT_EQ(run1->TableName(), "TTIMEINFOS_PARF_HEAT4_RUN1__0");
    TQXList2<int> bibs;
    run1->FillBibs(bibs);
    EXPECT_EQ(bibs.Count(), 16);
    // The duels' winners go on.
    std::unique_ptr<TQXDbStartList> round2(Context().OpenStartList(2));
    ASSERT_EQ(round2->Count(), 8);
    for (int duel = 1; duel <= 8; ++duel) {
        const int a = round1->NumberAt(2 * duel - 1), b = round1->NumberAt(2 * duel);
        const int winner = round2->NumberAt(duel);
        EXPECT_TRUE(winner == a || winner == b) << duel;
        const int loser = winner == a ? b : a;
        // Times are compared only when both competitors finished with status 0.
        if (run1->StatusOf(winner) == 0 && run1->StatusOf(loser) == 0) {
            EXPECT_LT(run1->TimeOf(winner), run1->TimeOf(loser)) << duel;
        }
    }
}

TEST_F(SampleEventTest, ACrossEventKeepsItsHeatsPlaces) {
    TSampleEventOptions options;
    options.discipline = 142;
    options.competitors = 20;
    options.writtenInCurrentHeat = 8;
    TSampleEvent made;
    ASSERT_TRUE(BuildSampleEvent(WidePath("Race"), options, &made));
    ASSERT_EQ(made.heatCount, 3);
    OpenBuilt(1);
    std::unique_ptr<TQXDbStartList> quarter(Context().OpenStartList(1));
    // Of 20 competitors, 16 start the first round, in four heats of four lanes.
    EXPECT_EQ(quarter->Count(), 16);
    std::unique_ptr<TDbTimeInfos> results(Context().OpenTimeInfos(1, 0));
    EXPECT_EQ(results->TableName(), "TTIMEINFOS_SC_HEAT3__0");
    for (int heat = 1; heat <= 4; ++heat) {
        std::multiset<int> places;
        for (int lane = 1; lane <= 4; ++lane)
            places.insert(results->DataOf(heat, lane));
        EXPECT_EQ(places.size(), 4u);
        EXPECT_TRUE(places.count(1) == 1 || places.count(12) == 4) << heat;
    }
    std::unique_ptr<TDbTimeInfos> semis(Context().OpenTimeInfos(2, 0));
    // Data for semi-finals 1 and 2 is set, while a third is not.
    EXPECT_NE(semis->DataOf(1, 1), 0);
    EXPECT_NE(semis->DataOf(2, 1), 0);
    EXPECT_EQ(semis->DataOf(3, 1), 0); // two semi-finals only
}

TEST_F(SampleEventTest, OptionsThatMakeNoRaceAreRefused) {
    struct Case {
        int event;
        int competitors;
        int discipline;
        int qualifying;
        int intermediates;
    };
    // Each case changes one thing from a working set: event 0 or 201, no competitors, 12
    // competitors for discipline 15 where 24 work, a qualifying event for discipline 142, or 10
    // intermediates.
    for (const Case& c : {Case{0, 60, 2, 0, 2}, Case{201, 60, 2, 0, 2}, Case{1, 0, 2, 0, 2},
                          Case{1, 12, 15, 0, 2}, Case{1, 20, 142, 1, 2}, Case{1, 60, 2, 0, 10}}) {
        TSampleEventOptions options;
        options.event = c.event;
        options.competitors = c.competitors;
        options.discipline = c.discipline;
        options.qualifyingEvent = c.qualifying;
        options.intermediates = c.intermediates;
        WideString error;
        // The result pointer may be null; a refusal still fills the error text.
        EXPECT_FALSE(BuildSampleEvent(WidePath("Race"), options, nullptr, &error)) << c.event;
        EXPECT_FALSE(error.empty());
    }
    // No refused case leaves an event file behind.
    EXPECT_FALSE(Exists("Race/Event001.qxdb"));
}
