// The points that the rankings read once per refresh answer what the event
// context answers competitor by competitor, in every case of the points
// field: a number, none, a text that is no number, no record, no field in
// use, no open event.

#include "rules/competitorpoints.h"

#include "tests/rules/race_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class CompetitorPointsTest : public RaceTest {
protected:
    // Bibs 1 to 5: points 1250, none, a garbled text, 0, -40, as the timing
    // program stored them; bib 9 has no record.
    void AddPoints() {
        const std::string column = "C_I" + std::to_string(Context().GetPointsFieldNumber());
        const std::vector<std::pair<int, const char*>> points{
            {1, "1250"}, {2, ""}, {3, "n/a"}, {4, "0"}, {5, "-40"}};
        for (const auto& [bib, text] : points) {
            const int key = Competitors().AddRecord({{1, Dec(bib)}, {4, u"NAME" + Dec(bib)}}, 0);
            other.Exec("UPDATE TCOMPETITORS SET " + column + "='" + text +
                       "' WHERE C_IDX=" + std::to_string(key));
        }
        other.IncrementUpdateValue("TCOMPETITORS");
        Competitors().RefreshCache();
    }

    // The context's answer and the scope's for each bib.
    void ExpectSameAnswers(const char* what) {
        SCOPED_TRACE(what);
        TParameters& context = Context();
        std::vector<int> direct;
        std::vector<int> read;
        for (int bib : {1, 2, 3, 4, 5, 9, 0}) {
            direct.push_back(context.GetCompetitorPoints(bib));
            EXPECT_EQ(CompetitorPointsOf(&context, bib), direct.back()) << "outside, bib " << bib;
        }
        // A scope for one competitor and one for all of them (read in one
        // statement unless memory holds every record) on either cache.
        for (bool everyCompetitor : {false, true})
            for (bool allRows : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << (everyCompetitor ? "every competitor" : "one competitor")
                             << (allRows ? ", all records in memory" : ""));
                Competitors().SetCacheMode(true, allRows);
                read.clear();
                {
                    TCompetitorPointsScope scope(&context, everyCompetitor);
                    for (int bib : {1, 2, 3, 4, 5, 9, 0})
                        read.push_back(CompetitorPointsOf(&context, bib));
                }
                EXPECT_EQ(read, direct);
            }
        Competitors().SetCacheMode(true, false);
    }
};

} // namespace

TEST_F(CompetitorPointsTest, TheScopeAnswersAsTheContext) {
    struct Case {
        const char* name;
        const char* discipline;
        const char* level;
        std::vector<int> expected; // bibs 1, 2, 3, 4, 5, 9, 0
    };
    // Alpine FIS points: 99999 without points; snowboard: 0.
    const std::vector<Case> cases{
        {"alpine", "3", "0", {1250, 99999, 99999, 0, -40, 99999, 99999}},
        {"snowboard cross", "141", "0", {1250, 0, 0, 0, -40, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrepareEvent({{"DISCIPLINE", c.discipline},
                      {"DISCIPLINE_TYPE", std::string(c.discipline) == "3" ? "0" : "41"},
                      {"LEVEL", c.level}});
        ASSERT_TRUE(AttachEvent());
        Competitors().SetFieldActive(Context().GetPointsFieldNumber(), true);
        AddPoints();
        ExpectSameAnswers("field in use");
        std::vector<int> got;
        for (int bib : {1, 2, 3, 4, 5, 9, 0})
            got.push_back(Context().GetCompetitorPoints(bib));
        EXPECT_EQ(got, c.expected);

        for (int field = 21; field <= 26; ++field)
            Competitors().SetFieldActive(field, false);
        ExpectSameAnswers("no field in use");

        Context().CloseEvent();
        ExpectSameAnswers("no open event");
        ForgetEvent();
    }
}

// The field in use is read at the first question of the scope; an inner
// scope adds nothing, and a scope on another context leaves this one's
// answers to the context.
TEST_F(CompetitorPointsTest, ScopesNestAndBelongToTheirContext) {
    OpenRace("141");
    AddPoints();
    std::unique_ptr<TParameters> second(CreateParameters());
    {
        TCompetitorPointsScope outer(&Context());
        EXPECT_EQ(CompetitorPointsOf(&Context(), 1), 1250);
        {
            TCompetitorPointsScope inner(&Context());
            TCompetitorPointsScope other(second.get());
            EXPECT_EQ(CompetitorPointsOf(&Context(), 1), 1250);
            EXPECT_EQ(CompetitorPointsOf(second.get(), 1), 0); // no event open there
        }
        // The inner scopes closed; the outer one still reads what it read.
        Competitors().SetFieldActive(Context().GetPointsFieldNumber(), false);
        EXPECT_EQ(CompetitorPointsOf(&Context(), 1), 1250);
    }
    EXPECT_EQ(CompetitorPointsOf(&Context(), 1), Context().GetCompetitorPoints(1));
    EXPECT_EQ(CompetitorPointsOf(nullptr, 1), 0);
}

// A scope for every competitor reads all their points at its first
// question: a write of the timing program after it is not seen until the
// next scope (the next refresh). A scope for one competitor reads records
// as it is asked, and an inner scope for every competitor turns an open one
// into such a reading.
TEST_F(CompetitorPointsTest, AScopeForEveryCompetitorReadsThemAllAtOnce) {
    OpenRace("141");
    AddPoints();
    const std::string column = "C_I" + std::to_string(Context().GetPointsFieldNumber());
    const auto timingProgramGives = [&](int bib, const char* points) {
        other.Exec("UPDATE TCOMPETITORS SET " + column + "='" + points +
                   "' WHERE C_IDX=" + std::to_string(Competitors().FindByNumber(bib)));
    };
    struct Case {
        const char* name;
        bool everyCompetitor;
        bool innerForEvery;
        int seen; // bib 5's points after the write
    };
    const Case cases[] = {
        {"every competitor", true, false, -40},
        {"one competitor", false, false, 60},
        {"one, then every competitor", false, true, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timingProgramGives(5, "-40");
        Competitors().SetCacheMode(true, false); // nothing of the records in memory
        TCompetitorPointsScope scope(&Context(), c.everyCompetitor);
        std::unique_ptr<TCompetitorPointsScope> inner;
        if (c.innerForEvery)
            inner = std::make_unique<TCompetitorPointsScope>(&Context(), true);
        EXPECT_EQ(CompetitorPointsOf(&Context(), 1), 1250);
        timingProgramGives(5, "60");
        EXPECT_EQ(CompetitorPointsOf(&Context(), 5), c.seen);
    }
    Competitors().SetCacheMode(true, false);
    TCompetitorPointsScope next(&Context(), true);
    EXPECT_EQ(CompetitorPointsOf(&Context(), 5), 60);
}
