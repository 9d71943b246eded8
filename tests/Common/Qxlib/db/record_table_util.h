#pragma once
// The fixture of the record-table tests: the test table bound to a fresh
// event database, with a second connection standing in for the timing
// program.

#include "tests/support/db_fixtures.h"
#include "test_records.h"

class RecordTableTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        table.SetDb(&db);
        ASSERT_TRUE(table.CreateTable());
        table.log.clear();
    }

    // Adds a record under the next key and answers the key.
    int Add(const TQXFieldTextMap& values) { return table.AddRecord(values, 0); }
    AnsiString Other(const AnsiString& statement) { return other.QueryValue(statement); }
    int Counter() { return db.GetUpdateValue("TX"); }

    TestRecords table;
};
