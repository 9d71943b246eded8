/*
 * Base for tables of numbered lines, each a competitor number plus columnCount text columns, held
 * in memory column by column and kept in step with the database through the memory sync. The
 * storage mode decides whether a write reaches the database, memory, both or neither; database
 * work runs in RunWrite and raises the change counter, then memory notes the write with the sync.
 * AfterReload follows a load, move, delete or clear, AfterAdd an append, AfterNumberChanged a
 * value or number change, so derived classes can keep their own indexes. Table lines stay numbered
 * 1 to the row count without a gap.
 */
#include "Common/Qxlib/db/qxlibdbtimerecords.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <algorithm>
#include <string>

namespace {

bool InRange(int n, int first, int last) { return n >= first && n <= last; }

} // namespace

TQXDbCustomTimeRecords::TQXDbCustomTimeRecords(int columnCount, bool readOnly,
                                               const AnsiString& tableName)
    : TQXDbCustomAccess(readOnly), tableName_(tableName), columnCount_(columnCount),
      columns_(static_cast<size_t>(std::max(columnCount, 0))) {}

TQXDbCustomTimeRecords::~TQXDbCustomTimeRecords() = default;

int TQXDbCustomTimeRecords::Count() const {
    // The count comes from the table, not memory, with 0 as ReadWhileBusy's fallback.
    return ReadWhileBusy([&] { return StoredCount(); }, 0);
}

int TQXDbCustomTimeRecords::StoredCount() const {
    return StrToIntDef(QueryValue("SELECT COUNT(C_LINE) FROM " + tableName_), 0);
}

// ---------------------------------------------------------------------------
// Load and reads

bool TQXDbCustomTimeRecords::ForceReload() {
    // Forgetting the remembered counter makes Load read the table even when the counter has not
    // moved.
    sync_.Forget();
    return Load();
}

bool TQXDbCustomTimeRecords::Load() {
    const AnsiString select = "SELECT * FROM " + tableName_ + " ORDER BY C_LINE";
    return sync_.Load(*this, tableName_, select, [&](const TQXDbQuery& query) {
        TQXList2<int> numbers;
        std::vector<TQXList2<AnsiString>> columns(columns_.size());
        for (int r = 1; r <= query.RowCount(); ++r) {
            // Result column 1 is C_LINE and 2 C_NUM, so data column c is result column c + 2; an
            // unparsable number reads as 0.
            numbers.Add(StrToIntDef(query.Cell(r, 2), 0));
            for (int c = 1; c <= columnCount_; ++c)
                columns[static_cast<size_t>(c - 1)].Add(query.Cell(r, c + 2));
        }
        // Swapped in only after every row was read; AfterReload then rebuilds derived indexes from
        // the new rows.
        numbers_ = numbers;
        columns_.swap(columns);
        AfterReload();
    });
}

void TQXDbCustomTimeRecords::GetUpdateValues(int& remembered, int& database) const {
    remembered = sync_.LastUpdateValue();
    try {
        database = GetUpdateValue(tableName_);
    } catch (const TQXDbException&) {
        // 0 stands for a counter that could not be read.
        database = 0;
    }
}

int TQXDbCustomTimeRecords::NumberAt(int line) const {
    return IsRow(line) ? numbers_.Get(line) : 0;
}

AnsiString TQXDbCustomTimeRecords::TextAt(int line, int column) const {
    if (!IsRow(line) || !IsColumn(column))
        return AnsiString();
    return columns_[static_cast<size_t>(column - 1)].Get(line);
}

// ---------------------------------------------------------------------------
// Writes

bool TQXDbCustomTimeRecords::WritesDatabase() const { return ModeWritesDatabase(storageMode_); }

bool TQXDbCustomTimeRecords::WritesMemory() const { return ModeWritesMemory(storageMode_); }

void TQXDbCustomTimeRecords::WriteCounted(const std::function<void()>& statements) {
    ::WriteCounted(*this, tableName_, statements);
}

void TQXDbCustomTimeRecords::NoteMemoryWrite() {
    // Memory-only mode and read-only tables note a write the database did not take, marking memory
    // diverged.
    sync_.NoteWrite(storageMode_ != ModeMemoryOnly && !IsReadOnly());
}

AnsiString TQXDbCustomTimeRecords::LineCondition(int line) const {
    return " WHERE C_LINE='" + std::to_string(line) + "'";
}

void TQXDbCustomTimeRecords::RenumberLine(int from, int to) {
    Exec("UPDATE " + tableName_ + " SET C_LINE='" + std::to_string(to) + "'" + LineCondition(from));
}

// Memory names the new line; the table's line comes from its row count read
// inside the write's transaction, so the table stays without a gap even when
// another writer added rows since the last load. When the two differ, memory
// no longer matches the table and the next Load reads it again.
int TQXDbCustomTimeRecords::Add(int number, const TQXColumnValues& values) {
    // Columns absent from values are written as empty text.
    auto valueOf = [&](int column) {
        auto it = values.find(column);
        return it == values.end() ? AnsiString() : it->second;
    };
    int tableLine = 0;
    if (WritesDatabase()) {
        WriteCounted([&] {
            tableLine = StoredCount() + 1;
            AnsiString statement = "INSERT INTO " + tableName_ + " VALUES('" +
                                   std::to_string(tableLine) + "','" + std::to_string(number) + "'";
            for (int c = 1; c <= columnCount_; ++c)
                statement += ",'" + QuoteSql(valueOf(c)) + "'";
            Exec(statement + ")");
        });
    }
    // Database-only mode answers the table's line; a mode writing nothing answers 0.
    if (!WritesMemory())
        return tableLine;
    const int line = numbers_.Count() + 1;
    if (WritesDatabase() && tableLine != line)
        sync_.MarkDiverged();
    NoteMemoryWrite();
    numbers_.Add(number);
    for (int c = 1; c <= columnCount_; ++c)
        columns_[static_cast<size_t>(c - 1)].Add(valueOf(c));
    // Runs once the row is in memory, so the hook sees it as the last line.
    AfterAdd();
    return line;
}

// When the move fails, memory keeps the added row that the table lost with
// the transaction until the next Load.
void TQXDbCustomTimeRecords::Insert(int line, int number, const TQXColumnValues& values) {
    sync_.RunComposite(*this, [&] {
        const int added = Add(number, values);
        if (added > line)
            Move(added, line - added);
    });
}

void TQXDbCustomTimeRecords::SetValue(int line, int column, const AnsiString& text) {
    // The table is written before memory's checks, so a line memory does not hold is still updated
    // there.
    if (WritesDatabase())
        WriteCounted([&] {
            Exec("UPDATE " + tableName_ + " SET " + ColumnName(column) + "='" + QuoteSql(text) +
                 "'" + LineCondition(line));
        });
    if (!WritesMemory())
        return;
    NoteMemoryWrite();
    // Noted before the row check, so the counters stay together even when memory lacks the line.
    if (!IsRow(line))
        return;
    if (IsColumn(column))
        columns_[static_cast<size_t>(column - 1)].Set(line, text);
    // The row's number lets the hook redo its index entry; rows of number 0 have none.
    if (const int number = numbers_.Get(line); number != 0)
        AfterNumberChanged(number);
}

void TQXDbCustomTimeRecords::SetValues(int line, const TQXColumnValues& values) {
    if (WritesDatabase()) {
        AnsiString assignments;
        for (const auto& [column, text] : values) {
            if (!assignments.empty())
                assignments += ", ";
            assignments += ColumnName(column) + "='" + QuoteSql(text) + "'";
        }
        WriteCounted(
            [&] { Exec("UPDATE " + tableName_ + " SET " + assignments + LineCondition(line)); });
    }
    if (!WritesMemory())
        return;
    NoteMemoryWrite();
    if (!IsRow(line))
        return;
    for (const auto& [column, text] : values)
        if (IsColumn(column))
            columns_[static_cast<size_t>(column - 1)].Set(line, text);
    if (const int number = numbers_.Get(line); number != 0)
        AfterNumberChanged(number);
}

void TQXDbCustomTimeRecords::SetNumber(int line, int number) {
    if (WritesDatabase())
        WriteCounted([&] {
            Exec("UPDATE " + tableName_ + " SET C_NUM='" + std::to_string(number) + "'" +
                 LineCondition(line));
        });
    if (!WritesMemory())
        return;
    NoteMemoryWrite();
    if (!IsRow(line))
        return;
    const int previous = numbers_.Get(line);
    numbers_.Set(line, number);
    // Both numbers are refreshed, so the row leaves its old number's index and joins the new one.
    if (previous != 0)
        AfterNumberChanged(previous);
    if (number != 0)
        AfterNumberChanged(number);
}

void TQXDbCustomTimeRecords::ExchangeRows(int a, int b) {
    // Every column swaps with the number, keeping the row's fields together.
    numbers_.Exchange(a, b);
    for (auto& column : columns_)
        column.Exchange(a, b);
}

// The moving row is parked on line 0 while the rows between shift by one.
void TQXDbCustomTimeRecords::Move(int line, int delta) {
    if (delta == 0)
        return;
    const int target = line + delta;
    if (WritesDatabase())
        RunWrite([&] {
            // Both lines are checked against the table's own count inside the transaction; out of
            // range nothing is renumbered and the counter does not move.
            const int count = StoredCount();
            if (!InRange(line, 1, count) || !InRange(target, 1, count))
                return;
            RenumberLine(line, 0);
            if (delta > 0)
                for (int j = line; j <= target - 1; ++j)
                    RenumberLine(j + 1, j);
            else
                for (int j = line; j >= target + 1; --j)
                    RenumberLine(j - 1, j);
            RenumberLine(0, target);
            IncrementUpdateValue(tableName_);
        });
    if (!WritesMemory() || !IsRow(line) || !IsRow(target))
        return;
    NoteMemoryWrite();
    // Memory reaches the same order by adjacent swaps, carrying the row from line to target.
    if (delta > 0)
        for (int k = line; k <= target - 1; ++k)
            ExchangeRows(k, k + 1);
    else
        for (int k = line; k >= target + 1; --k)
            ExchangeRows(k, k - 1);
    // Lines shifted, so derived indexes are rebuilt in full.
    AfterReload();
}

void TQXDbCustomTimeRecords::Delete(int line) {
    if (WritesDatabase())
        RunWrite([&] {
            const int count = StoredCount();
            if (!InRange(line, 1, count))
                return;
            Exec("DELETE FROM " + tableName_ + LineCondition(line));
            // Later rows move up one each in ascending order, so each target line is already free.
            for (int n = line; n <= count - 1; ++n)
                RenumberLine(n + 1, n);
            IncrementUpdateValue(tableName_);
        });
    if (!WritesMemory() || !IsRow(line))
        return;
    NoteMemoryWrite();
    numbers_.Delete(line);
    for (auto& column : columns_)
        column.Delete(line);
    AfterReload();
}

void TQXDbCustomTimeRecords::DeleteAll() {
    // A closed database leaves both table and memory as they are.
    if (!IsOpen())
        return;
    if (WritesDatabase())
        WriteCounted([&] { Exec("DELETE FROM " + tableName_); });
    if (!WritesMemory())
        return;
    NoteMemoryWrite();
    numbers_.Clear();
    for (auto& column : columns_)
        column.Clear();
    AfterReload();
}

void TQXDbCustomTimeRecords::AppendFrom(const TQXDbCustomTimeRecords& other) {
    // Appends other's memory rows through Add, so this table's storage mode decides where they go;
    // columns other lacks read as empty through TextAt.
    for (int i = 1; i <= other.RowCount(); ++i) {
        TQXColumnValues values;
        for (int c = 1; c <= columnCount_; ++c)
            values[c] = other.TextAt(i, c);
        Add(other.NumberAt(i), values);
    }
}
