#pragma once
// Helpers of the cached-table tests: direct reads of what the file holds.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "tests/support/list_items.h"

#include <string>
#include <vector>

// The statement that created the table, as the file keeps it.
inline AnsiString CreateStatement(TQXDb& db, const AnsiString& table) {
    return db.QueryValue("SELECT sql FROM sqlite_master WHERE type='table' AND name='" + table +
                         "'");
}

inline int RowsIn(TQXDb& db, const AnsiString& table) {
    return StrToIntDef(db.QueryValue("SELECT COUNT(*) FROM " + table), -1);
}

// The rows of a query joined: cells by ",", rows by ";".
inline AnsiString Rows(TQXDb& db, const AnsiString& statement) {
    TQXDbQuery query;
    query.SetDb(&db);
    query.Execute(statement);
    AnsiString out;
    for (int r = 1; r <= query.RowCount(); ++r) {
        for (int c = 1; c <= query.ColumnCount(); ++c)
            out += (c > 1 ? "," : "") + query.Cell(r, c);
        out += ";";
    }
    return out;
}

inline AnsiString Dec(int value) { return std::to_string(value); }
