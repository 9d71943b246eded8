// The points of a competitor and the competitors noted before time-info
// writes, on the event's real competitor table.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PointsTest : public EventContextTest {
protected:
    // A FIS alpine event: points in field 21, 99999 for none.
    void SetUp() override {
        EventContextTest::SetUp();
        OpenEvent({{"LEVEL", "0"}, {"DISCIPLINE_TYPE", "0"}, {"DISCIPLINE", "3"}});
    }
    TQXDbCompetitors& Competitors() { return *Context().GetDbCompetitors(); }
    int Competitor(int bib, TQXFieldTextMap values) {
        values[1] = platform::AsciiToWide(std::to_string(bib));
        values[4] = u"NAME" + platform::AsciiToWide(std::to_string(bib));
        return Competitors().AddRecord(values, 0);
    }
};

TEST_F(PointsTest, ThePointsFieldInUse) {
    TParameters& context = Context();
    TQXDbCompetitors& competitors = Competitors();
    ASSERT_EQ(context.GetPointsFieldNumber(), 21);
    for (int field = 21; field <= 26; ++field)
        competitors.SetFieldActive(field, false);
    EXPECT_EQ(context.GetActivePointsField(), 0);
    competitors.SetFieldActive(24, true);
    competitors.SetFieldActive(23, true);
    EXPECT_EQ(context.GetActivePointsField(), 23); // the first in use
    competitors.SetFieldActive(21, true);
    EXPECT_EQ(context.GetActivePointsField(), 21); // the discipline's own
}

TEST_F(PointsTest, ACompetitorWithoutPointsHasTheMaximum) {
    TParameters& context = Context();
    Competitors().SetFieldActive(21, true);
    const int ranked = Competitor(4, {{21, u"1250"}});
    const int unranked = Competitor(5, {});
    const int garbled = Competitor(6, {{21, u"300"}});
    other.Exec("UPDATE TCOMPETITORS SET C_I21='n/a' WHERE C_IDX=" + std::to_string(garbled));
    other.IncrementUpdateValue("TCOMPETITORS");
    Competitors().RefreshCache();

    EXPECT_EQ(context.GetPointsOfRecord(ranked), 1250);
    EXPECT_EQ(context.GetPointsOfRecord(unranked), 99999); // stored as the default
    EXPECT_EQ(context.GetPointsOfRecord(garbled), 99999);
    EXPECT_EQ(context.GetPointsOfRecord(0), 99999);
    EXPECT_EQ(context.GetCompetitorPoints(4), 1250);
    EXPECT_EQ(context.GetCompetitorPoints(6), 99999);
    EXPECT_EQ(context.GetCompetitorPoints(77), 99999); // no such bib

    // Without a points field in use there are no points to read.
    for (int field = 21; field <= 26; ++field)
        Competitors().SetFieldActive(field, false);
    EXPECT_EQ(context.GetPointsOfRecord(ranked), 99999);

    context.CloseEvent();
    EXPECT_EQ(context.GetPointsOfRecord(ranked), 0);
    EXPECT_EQ(context.GetCompetitorPoints(4), 0);
}

// The time-info table notes the record of every bib it writes for, once; a
// bib without a record notes nothing.
TEST_F(PointsTest, TimeInfoWritesNoteTheirCompetitors) {
    const int first = Competitor(4, {});
    const int second = Competitor(9, {});
    TQXDbTimeInfos timeInfos(false, "TTIMEINFOS_HEAT1");
    timeInfos.SetDb(&other);
    timeInfos.CreateTable();
    timeInfos.SetValue(9, 2, "61000");
    timeInfos.SetValue(4, 2, "62000");
    timeInfos.SetValue(9, 3, "1000");
    timeInfos.SetValue(55, 2, "63000");
    EXPECT_EQ(Items(Context().GetNotedCompetitors()), (std::vector<int>{second, first}));
}

} // namespace
