// The live values of a time-info table across its reloads: the display's
// table and the timing program's connection to the same file.

#include "mediator/livetimeinfos.h"
#include "tests/support/knockout_round.h"

#include <gtest/gtest.h>

class LiveTimeInfosTest : public KnockoutRoundTest {
protected:
    void SetUp() override {
        KnockoutRoundTest::SetUp();
        shown = MakeTimeInfos("TTIMEINFOS_KO");
        WriteRows(*shown, {{5, 0, 30000}, {6, 0, 31000}});
        shown->Load();
        live.Bind(shown.get());
        ASSERT_TRUE(timing.Open(db.FileName(), u"", u"", false));
        timingTable.SetDb(&timing);
        timingTable.Load();
    }

    // A live line's time for a bib, in memory only.
    void LiveTime(int bib, int time) {
        shown->SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
        shown->AddRow(bib);
        shown->SetTime(bib, time);
        live.NoteWrite(bib, {TQXDbTimeInfos::FieldTime});
    }

    std::unique_ptr<TQXDbTimeInfos> shown;
    TLiveTimeInfos live;
    TQXDb timing{TQXDb::KindSqlite};
    TQXDbTimeInfos timingTable{false, "TTIMEINFOS_KO"};
};

// A table the timing program cannot be read from for a while (here it is
// renamed) keeps memory and the live values; the next reload reads it and
// puts them back.
TEST_F(LiveTimeInfosTest, AFailedReadLosesNothingAndIsTriedAgain) {
    LiveTime(7, 32000);
    timingTable.SetTime(6, 31500);
    timing.Exec("ALTER TABLE TTIMEINFOS_KO RENAME TO TAWAY");
    EXPECT_FALSE(live.Reload());
    EXPECT_EQ(shown->TimeOf(7), 32000);
    EXPECT_EQ(shown->TimeOf(6), 31000);

    timing.Exec("ALTER TABLE TAWAY RENAME TO TTIMEINFOS_KO");
    EXPECT_TRUE(live.Reload());
    EXPECT_EQ(shown->TimeOf(6), 31500);
    EXPECT_EQ(shown->TimeOf(7), 32000);
    EXPECT_EQ(live.PendingBibs(), 1);
    // Memory only: the timing program's table never gets the live value.
    timingTable.Load();
    EXPECT_EQ(timingTable.TimeOf(7), 0);
}

// A new run empties the table: the live values written before it are
// forgotten, those written after it kept.
TEST_F(LiveTimeInfosTest, EmptyingForgetsTheValuesBeforeIt) {
    LiveTime(7, 32000);
    shown->DeleteAll();
    live.NoteCleared();
    LiveTime(8, 33000);
    timingTable.DeleteAll();
    EXPECT_TRUE(live.Reload());
    TQXList2<int> bibs;
    shown->FillBibs(bibs);
    ASSERT_EQ(bibs.Count(), 1);
    EXPECT_EQ(bibs.Get(1), 8);
    EXPECT_EQ(shown->TimeOf(8), 33000);
}
