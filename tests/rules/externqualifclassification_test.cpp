// The qualifying-event ranking: the qualifying event opened beside event 7,
// ranked, restricted to event 7's competitors and matched by one field; and
// the factory that asks for the qualifying event and the field once per
// event.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "rules/eventclassification.h"
#include "rules/externqualifclassification.h"
#include "tests/rules/knockout_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

class QualifyingRankingTest : public KnockOutTest {
protected:
    // Event 3, a timed parallel qualification: B wins it but does not
    // start in event 7; C and D tie; E did not finish; the competitor
    // without a code is the fastest.
    void BuildQualification() {
        BuildQualifyingEvent(
            3, "14", {{1, u"A"}, {2, u"B"}, {3, u"C"}, {4, u"D"}, {5, u"E"}, {6, u""}, {7, u"F"}},
            {HeatRow(1, 0, 50000), HeatRow(2, 0, 49000), HeatRow(3, 0, 51000), HeatRow(4, 0, 51000),
             HeatRow(5, 2, 0), HeatRow(6, 0, 48000), HeatRow(7, 0, 52000)});
    }
    // Event 7, parallel, whose qualification is event 3 matched by code.
    void OpenParallelEvent() {
        OpenRace("15", {{"PARALLEL_EVENT_QUALIF", "3"}, {"PARALLEL_QUALIF_FIELD", "6"}});
        AddCodedCompetitors(
            {{11, u"A"}, {12, u"C"}, {13, u"D"}, {14, u"E"}, {15, u""}, {16, u"Z"}, {17, u"F"}});
    }
};

TEST_F(QualifyingRankingTest, RanksTheCurrentEventsCompetitorsByTheirQualification) {
    BuildQualification();
    OpenParallelEvent();
    qualifying.reset(Context().CreateExternQualifClassification());
    ASSERT_NE(qualifying, nullptr);
    ASSERT_NE(qualifying->GetRanking(), nullptr);
    EXPECT_FALSE(qualifying->IsRankedByRecord());

    // The winner (B) and the fastest without a code are not event 7's:
    // position 1 is A, then C and D tied, then F; E (DNF) is not ranked.
    ASSERT_EQ(qualifying->GetCount(), 4);
    EXPECT_EQ(qualifying->GetBibAt(1), 11);
    EXPECT_EQ(qualifying->GetCompetitorAt(1), KeyOf(11));
    EXPECT_EQ((std::set<int>{qualifying->GetBibAt(2), qualifying->GetBibAt(3)}),
              (std::set<int>{12, 13}));
    EXPECT_EQ(qualifying->GetBibAt(4), 17);
    for (int outside : {0, 5, -1}) {
        EXPECT_EQ(qualifying->GetBibAt(outside), 0) << outside;
        EXPECT_EQ(qualifying->GetCompetitorAt(outside), 0) << outside;
    }

    struct Case {
        int bib;
        int qualifyingBib;
        int rank;
        int status;
        int time;
    };
    const Case cases[] = {
        {11, 1, 1, 0, 50000}, {12, 3, 2, 0, 51000}, {13, 4, 2, 0, 51000}, {14, 5, 0, 2, 0},
        {15, 0, 0, 0, 0},     {16, 0, 0, 0, 0},     {17, 7, 4, 0, 52000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bib);
        EXPECT_EQ(qualifying->MapToQualifBib(KeyOf(c.bib)), c.qualifyingBib);
        EXPECT_EQ(qualifying->MapBibToQualifBib(c.bib), c.qualifyingBib);
        EXPECT_EQ(qualifying->GetQualifRank(KeyOf(c.bib)), c.rank);
        EXPECT_EQ(qualifying->GetQualifStatus(KeyOf(c.bib)), c.status);
        EXPECT_EQ(qualifying->GetQualifTime(c.bib), c.time);
    }
    EXPECT_EQ(qualifying->MapToQualifBib(0), 0);
    EXPECT_EQ(qualifying->MapBibToQualifBib(99), 0);
}

// Matching by a free text: two of event 7's competitors with one text both
// map to the one qualifier, who is selected once; empty texts match
// nothing on either side.
TEST_F(QualifyingRankingTest, MatchesByTheExactTextOfTheChosenField) {
    BuildQualifyingEvent(
        3, "14", {{1, u"A", u"X"}, {2, u"B", u""}, {3, u"C", u"x"}, {4, u"D", u"Y"}},
        {HeatRow(1, 0, 50000), HeatRow(2, 0, 49000), HeatRow(3, 0, 48000), HeatRow(4, 0, 51000)});
    OpenRace("15", {{"PARALLEL_EVENT_QUALIF", "3"},
                    {"PARALLEL_QUALIF_FIELD", std::to_string(kTextField).c_str()}});
    AddCodedCompetitors(
        {{21, u"K1", u"X"}, {22, u"K2", u"X"}, {23, u"K3", u""}, {24, u"K4", u"Y"}});
    qualifying.reset(Context().CreateExternQualifClassification());
    ASSERT_NE(qualifying, nullptr);
    EXPECT_EQ(qualifying->GetMatchField(), kTextField);
    EXPECT_EQ(qualifying->MapBibToQualifBib(21), 1);
    EXPECT_EQ(qualifying->MapBibToQualifBib(22), 1);
    EXPECT_EQ(qualifying->MapBibToQualifBib(23), 0); // not B, whose text is empty too
    EXPECT_EQ(qualifying->MapBibToQualifBib(24), 4);
    // "x" is not "X": C, the fastest, is not event 7's.
    ASSERT_EQ(qualifying->GetCount(), 2);
    EXPECT_EQ(qualifying->GetQualifRank(KeyOf(21)), 1);
    EXPECT_EQ(qualifying->GetQualifRank(KeyOf(22)), 1);
    EXPECT_EQ(qualifying->GetQualifRank(KeyOf(24)), 2);
    // The first record of the text stands at the qualifier's position.
    EXPECT_EQ(qualifying->GetBibAt(1), 21);
}

TEST_F(QualifyingRankingTest, AQualifyingEventThatCannotBeOpenedAnswersZero) {
    OpenRace("15", {{"PARALLEL_EVENT_QUALIF", "9"}, {"PARALLEL_QUALIF_FIELD", "6"}});
    AddCodedCompetitors({{11, u"A"}});
    qualifying.reset(Context().CreateExternQualifClassification());
    ASSERT_NE(qualifying, nullptr);
    EXPECT_EQ(qualifying->GetRanking(), nullptr);
    EXPECT_EQ(qualifying->GetCount(), 0);
    EXPECT_EQ(qualifying->GetBibAt(1), 0);
    EXPECT_EQ(qualifying->GetQualifRank(KeyOf(11)), 0);
    EXPECT_EQ(qualifying->GetQualifStatus(KeyOf(11)), 0);
    EXPECT_EQ(qualifying->GetQualifTime(11), 0);
    EXPECT_EQ(qualifying->MapBibToQualifBib(11), 0);
    // The displayed event is still the one open.
    EXPECT_EQ(Context().GetEventNumber(), 7);

    // No event number: nothing is asked, nothing is opened.
    ScriptedListPicker events;
    events.answers = {7};
    TExternQualifClassification none(0, kCodeField, &Competitors(), Context());
    EXPECT_TRUE(events.offered.empty());
    EXPECT_EQ(none.GetRanking(), nullptr);
}

// The factory asks for the qualifying event and the field only while the
// event has none, and stores a complete answer only.
TEST_F(QualifyingRankingTest, TheFactoryAsksOncePerEvent) {
    struct Case {
        const char* name;
        const char* discipline;
        const char* storedEvent; // null: not set
        const char* storedField;
        std::vector<int> events; // the operator's answers
        std::vector<int> fields;
        bool made;
        size_t eventQuestions;
        size_t fieldQuestions;
        const char* eventAfter; // as stored afterwards ("-" missing)
        const char* fieldAfter;
        int matchField;
    };
    const Case cases[] = {
        {"timed discipline", "2", nullptr, nullptr, {3}, {6}, false, 0, 0, "-", "-", 0},
        {"stored, field 0", "15", "3", "0", {}, {}, true, 0, 0, "3", "0", 0},
        {"stored cross", "142", "3", "4", {}, {}, true, 0, 0, "3", "4", 4},
        {"chosen", "15", nullptr, nullptr, {3}, {6}, true, 1, 1, "3", "6", 6},
        {"chosen cross", "42", nullptr, nullptr, {3}, {4}, true, 1, 1, "3", "4", 4},
        {"no field is a cancel", "15", nullptr, nullptr, {3}, {0}, false, 1, 1, "-", "-", 0},
        {"event cancelled", "24", nullptr, nullptr, {0}, {6}, false, 1, 0, "-", "-", 0},
        {"own event picked", "15", "7", "6", {7}, {6}, false, 1, 0, "7", "6", 0},
        {"own event stored", "142", "7", "6", {3}, {5}, true, 1, 1, "3", "5", 5},
    };
    BuildQualification();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool cross = std::string(c.discipline) != "15";
        const AnsiString eventKey = cross ? "SKICROSS_EVENT_QUALIF" : "PARALLEL_EVENT_QUALIF";
        const AnsiString fieldKey = cross ? "SKICROSS_QUALIF_FIELD" : "PARALLEL_QUALIF_FIELD";
        OpenRace(c.discipline, {{eventKey, c.storedEvent}, {fieldKey, c.storedField}});
        AddCodedCompetitors({{11, u"A"}});
        ScriptedListPicker events;
        ScriptedFieldPicker fields;
        events.answers.assign(c.events.begin(), c.events.end());
        fields.answers.assign(c.fields.begin(), c.fields.end());

        qualifying.reset(Context().CreateExternQualifClassification());
        EXPECT_EQ(qualifying != nullptr, c.made);
        if (qualifying) {
            EXPECT_EQ(qualifying->GetMatchField(), c.matchField);
        }
        ASSERT_EQ(events.offered.size(), c.eventQuestions);
        ASSERT_EQ(fields.asked.size(), c.fieldQuestions);
        if (c.eventQuestions > 0) {
            EXPECT_EQ(events.offered[0].title, u"\u00C9preuve de qualification");
        }
        if (c.fieldQuestions > 0) {
            const ScriptedFieldPicker::Asked& asked = fields.asked[0];
            EXPECT_EQ(asked.table, &Competitors());
            EXPECT_EQ(asked.initialField, kCodeField);
            EXPECT_TRUE(asked.includeNumberField);
            EXPECT_TRUE(asked.includeJoinedName);
            EXPECT_TRUE(asked.markRecommended);
            EXPECT_EQ(asked.caption, u"Quel champ permet de reconnaitre les concurrents ?");
        }
        EXPECT_EQ(StoredParameter(eventKey), c.eventAfter);
        EXPECT_EQ(StoredParameter(fieldKey), c.fieldAfter);

        // Asked again only while nothing is stored.
        const bool stored = std::string(c.eventAfter) != "-" && std::string(c.eventAfter) != "7";
        Context().ClearCache();
        qualifying.reset(Context().CreateExternQualifClassification());
        const bool knockOut = std::string(c.discipline) != "2";
        EXPECT_EQ(events.offered.size(), c.eventQuestions + (knockOut && !stored ? 1 : 0));
        qualifying.reset();
        ForgetEvent();
    }
}

// Inside the context of a qualifying event nothing is asked and no
// qualifying ranking is built, whatever that event's settings.
TEST_F(QualifyingRankingTest, NoQualifyingRankingInsideAQualifyingContext) {
    BuildQualification();
    OpenRace("15");
    std::unique_ptr<TParameters> context(CreateParameters());
    ASSERT_TRUE(context->OpenEvent(false, 7, true));
    context->SetQualifyingContext(true);
    ScriptedListPicker events;
    ScriptedFieldPicker fields;
    events.answers = {3};
    fields.answers = {6};
    EXPECT_EQ(context->CreateExternQualifClassification(), nullptr);
    EXPECT_TRUE(events.offered.empty());
    EXPECT_TRUE(fields.asked.empty());
    context->SetQualifyingContext(false);
    std::unique_ptr<TExternQualifClassification> made(context->CreateExternQualifClassification());
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(events.offered.size(), 1u);
}

} // namespace
