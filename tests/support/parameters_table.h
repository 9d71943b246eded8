#pragma once
// A real event database with its parameters table TPARAMETERS, for the tests
// of the dialogs that keep their settings there. Stored reads a value as the
// file holds it.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "tests/support/db_fixtures.h"

class ParametersTableTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.Open(WidePath("event.qxdb"), u"", u"", true));
        params.SetDb(&db);
        ASSERT_TRUE(params.CreateTable());
    }

    // The stored text of a key; empty when it is missing.
    AnsiString Stored(const AnsiString& key) {
        return db.QueryValue("SELECT C_VALUE FROM TPARAMETERS WHERE C_PARAM='" + QuoteSql(key) +
                             "'");
    }

    TQXDb db{TQXDb::KindSqlite};
    TQXDbParameters params{false, "TPARAMETERS", ""};
};
