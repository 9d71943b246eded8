// What every table class does alike, checked on each of them.

#include "Common/Qxlib/db/qxlibdbeditingformat.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbscorerecords.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibdbtablesync.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "tests/support/db_fixtures.h"
#include "tests/Common/Qxlib/db/test_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

struct TableKind {
    const char* name;
    // Makes the table on the connection and answers its CreateTable.
    std::function<bool(TQXDb&)> create;
};

template <typename Table, typename... Args> std::function<bool(TQXDb&)> Creating(Args... args) {
    return [=](TQXDb& db) {
        Table table(args...);
        table.SetDb(&db);
        return table.CreateTable();
    };
}

const TableKind kTables[] = {
    {"parameters", Creating<TQXDbParameters>(false, AnsiString("TPARAMETERS"), AnsiString(""))},
    {"editing formats",
     Creating<TQXDbEditingFormat>(false, AnsiString("TEDITINGFORMATS"), AnsiString(""))},
    {"record table", Creating<TestRecords>(StandardFields(), AnsiString("TX"))},
    {"time infos", Creating<TQXDbTimeInfos>(false, AnsiString("TTIMEINFOS_HEAT1"))},
    {"start list", Creating<TQXDbStartList>(false, AnsiString("TSTARTLIST_HEAT1"))},
    {"score records", Creating<TQXDbScoreRecords>(false, AnsiString("TSCORERECORDS_HEAT1"))},
};

using TablesTest = TwoConnectionsTest;

// The timing program holding the file while the table is looked for must
// not make an existing table look missing, and so make its creation fail.
TEST_F(TablesTest, CreateTableFindsAnExistingTableAfterAMomentaryLock) {
    ReleasingClock releasing;
    platform::ScopedClock useReleasing(releasing);
    for (const TableKind& kind : kTables) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(kind.create(db));
        other.Exec("BEGIN EXCLUSIVE");
        releasing.onPause = [&] { other.Exec("COMMIT"); };
        bool created = true;
        EXPECT_NO_THROW(created = kind.create(db));
        EXPECT_FALSE(created);
        EXPECT_FALSE(db.InTransaction());
        if (auto release = std::exchange(releasing.onPause, nullptr)) {
            ADD_FAILURE() << "the look was not repeated";
            release();
        }
    }
}

// A load that meets a database error keeps memory and answers false; a fault
// of the code that takes the rows is no database error and must not be
// mistaken for one.
TEST_F(TablesTest, MemoryLoadsSwallowDatabaseErrorsOnly) {
    TQXDbTimeInfos table(false, "TTIMEINFOS_HEAT1");
    table.SetDb(&db);
    ASSERT_TRUE(table.CreateTable());
    TQXDbMemorySync sync;
    int taken = 0;
    auto take = [&](const TQXDbQuery&) { ++taken; };
    EXPECT_FALSE(sync.Load(table, "TTIMEINFOS_HEAT1", "SELECT * FROM NOWHERE", take));
    EXPECT_FALSE(sync.IsLoaded());
    EXPECT_THROW(sync.Load(table, "TTIMEINFOS_HEAT1", "SELECT * FROM TTIMEINFOS_HEAT1",
                           [](const TQXDbQuery&) { throw std::logic_error("a fault"); }),
                 std::logic_error);
    EXPECT_FALSE(sync.IsLoaded());
    EXPECT_TRUE(sync.Load(table, "TTIMEINFOS_HEAT1", "SELECT * FROM TTIMEINFOS_HEAT1", take));
    EXPECT_EQ(taken, 1);
}

} // namespace
