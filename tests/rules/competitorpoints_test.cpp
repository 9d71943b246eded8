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
        {
            TCompetitorPointsScope scope(&context);
            for (int bib : {1, 2, 3, 4, 5, 9, 0})
                read.push_back(CompetitorPointsOf(&context, bib));
        }
        EXPECT_EQ(read, direct);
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
