// The record table's read of one field of every record in one statement.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"

#include "Common/Qxlib/utils/qxlibutils.h"

// Unlike FieldText, this reads the column straight from the table and does not use the row cache.
// ORDER BY C_IDX, together with emplace (which ignores a number already present), keeps the
// lowest-keyed record when records share a number.
bool TQXDbCompetitors::FieldTextsByNumber(int field, std::unordered_map<int, WideString>& out) {
    out.clear();
    const AnsiString number = ColumnName(NumberField());
    const AnsiString column = ColumnName(field);
    if (!GetDb() || number.empty() || column.empty())
        return false;
    TQXDbQuery query;
    query.SetDb(GetDb());
    const bool read = RetryWhileBusy(
        [&] {
            query.Execute("SELECT " + number + ", " + column + " FROM " + tableName_ +
                          " ORDER BY C_IDX");
        },
        DbListAttempts, DbReadPauseMs);
    if (!read)
        return false;
    out.reserve(static_cast<size_t>(query.RowCount()));
    for (int r = 1; r <= query.RowCount(); ++r)
        if (const int n = StrToIntDef(query.Cell(r, 1), 0); n != 0)
            out.emplace(n, query.CellWide(r, 2));
    return true;
}
