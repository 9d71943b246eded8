/*
 * Keeps one row of numbered fields per bib, text or integers kept within limits, both in a
 * database table and in a memory map keyed by bib, with a running count for each status code from
 * 1 to 19. The storage mode decides whether a write goes to the database, the map, or both. Every
 * map change passes through CachedRow and SetCachedField, which keep statusCounts_ in step, then
 * tells sync_ whether the database took it. Load rebuilds rows and counts from a full SELECT and
 * swaps them in; reads come only from the map, falling back to field defaults. An editor maker is
 * held in one swappable static.
 */
#include "Common/Qxlib/db/qxlibdbcustomtimeinfos.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <algorithm>
#include <string>

namespace {

// Statuses above this are kept in the rows but not counted.
constexpr int kLastCountedStatus = 19;

TQXTimeInfosEditorMaker& EditorMaker() {
    // A function-local static, built on the first call, so it exists whenever either accessor
    // below is first used.
    static TQXTimeInfosEditorMaker maker;
    return maker;
}

void CountStatus(TQXList2<int>& counts, int status, int delta) {
    // Codes outside 1 to 19 leave the counts untouched, so status 0 and high codes are never
    // counted.
    if (status >= 1 && status <= kLastCountedStatus)
        counts.Set(status, counts.Get(status) + delta);
}

} // namespace

TQXTimeInfosEditorMaker SetTimeInfosEditorMaker(TQXTimeInfosEditorMaker maker) {
    // The replaced maker is returned so a caller can put it back later.
    TQXTimeInfosEditorMaker previous = std::move(EditorMaker());
    EditorMaker() = std::move(maker);
    return previous;
}

const TQXTimeInfosEditorMaker& GetTimeInfosEditorMaker() { return EditorMaker(); }

TQXDbCustomTimeInfos::TQXDbCustomTimeInfos(int fieldCount, bool readOnly,
                                           const AnsiString& tableName)
    : TQXDbCustomAccess(readOnly), tableName_(tableName), fieldCount_(fieldCount) {
    statusCounts_.SetFixed(false);
}

TQXDbCustomTimeInfos::~TQXDbCustomTimeInfos() = default;

// ---------------------------------------------------------------------------
// Table and load

bool TQXDbCustomTimeInfos::CreateTable() {
    AnsiString statement = "CREATE TABLE " + tableName_ + " (C_NUM INTEGER NOT NULL";
    for (int i = 1; i <= fieldCount_; ++i) {
        if (FieldKind(i) == KindText)
            statement +=
                ", " + FieldName(i) + " VARCHAR(" + std::to_string(2 * FieldLength(i)) + ")";
        else
            statement += ", " + FieldName(i) + " INTEGER";
    }
    return CreateTableOnce(tableName_, statement + ", PRIMARY KEY(C_NUM))");
}

bool TQXDbCustomTimeInfos::Reload() {
    sync_.Forget();
    return Load();
}

// A read that meets the timing program's lock leaves the rankings their last
// good rows and counts.
bool TQXDbCustomTimeInfos::Load() {
    // New rows and counts are built in locals and swapped in only at the end of the callback.
    // Column 1 is C_NUM, so field i is column i+1 and the status column is StatusField()+1. Rows
    // whose bib reads as 0 are skipped.
    return sync_.Load(*this, tableName_, "SELECT * FROM " + tableName_,
                      [&](const TQXDbQuery& query) {
                          Cache cache;
                          TQXList2<int> counts;
                          counts.SetFixed(false);
                          const int statusColumn = StatusField() + 1;
                          for (int r = 1; r <= query.RowCount(); ++r) {
                              const int bib = StrToIntDef(query.Cell(r, 1), 0);
                              if (bib == 0)
                                  continue;
                              Row row;
                              row.reserve(static_cast<size_t>(fieldCount_));
                              for (int i = 1; i <= fieldCount_; ++i)
                                  row.push_back(query.Cell(r, i + 1));
                              // Rows come in key order, so each one goes at the end.
                              cache.insert_or_assign(cache.end(), bib, std::move(row));
                              CountStatus(counts, StrToIntDef(query.Cell(r, statusColumn), 0), 1);
                          }
                          cache_.swap(cache);
                          statusCounts_ = counts;
                      });
}

// ---------------------------------------------------------------------------
// Reads

void TQXDbCustomTimeInfos::FillBibs(TQXList2<int>& list) const {
    list.Clear();
    for (const auto& entry : cache_)
        list.Add(entry.first);
}

const AnsiString* TQXDbCustomTimeInfos::CachedText(int bib, int field) const {
    auto it = cache_.find(bib);
    // Null for a field below 1, an absent bib or a row shorter than the field; the pointer refers
    // into cache_, so it holds only while that row stays there.
    if (field < 1 || it == cache_.end() || it->second.size() < static_cast<size_t>(field))
        return nullptr;
    return &it->second[static_cast<size_t>(field - 1)];
}

AnsiString TQXDbCustomTimeInfos::ValueText(int bib, int field) const {
    if (field < 1)
        return AnsiString();
    const AnsiString* text = CachedText(bib, field);
    return text ? *text : DefaultText(field);
}

// Read without copying the text: the rankings call it for every competitor
// on every refresh.
int TQXDbCustomTimeInfos::ValueInt(int bib, int field) const {
    if (field < 1)
        return 0;
    const AnsiString* text = CachedText(bib, field);
    // A bib not in the map reads as the field default for integer fields and 0 for text.
    if (!text)
        return FieldKind(field) == KindText ? 0 : FieldDefault(field);
    return StrToIntDef(*text, 0);
}

WideString TQXDbCustomTimeInfos::ValueWide(int bib, int field) const {
    // Rows hold UTF-8 text, converted to wide text on each read.
    return Utf8ToWide(ValueText(bib, field));
}

int TQXDbCustomTimeInfos::StatusOf(int bib) const { return ValueInt(bib, StatusField()); }

int TQXDbCustomTimeInfos::CountWithStatus(int code) const {
    // Counts cover codes 1 to 19 only; they are kept by Load, CachedRow, SetCachedField and
    // DeleteRow.
    return code < 1 ? 0 : statusCounts_.Get(code);
}

void TQXDbCustomTimeInfos::BibsWithStatus(int code, TQXList2<int>& list) const {
    // Walks every row, so unlike CountWithStatus it also finds codes above 19.
    list.Clear();
    for (const auto& entry : cache_)
        if (RowStatus(entry.second) == code)
            list.Add(entry.first);
}

WideString TQXDbCustomTimeInfos::StatusText(int code) const {
    TQXCodeTexts texts;
    // The status field's whole value list is built on each call; an unknown code gives empty text.
    FieldValueList(StatusField(), texts);
    auto it = texts.find(code);
    return it == texts.end() ? WideString() : it->second;
}

// ---------------------------------------------------------------------------
// Writes

bool TQXDbCustomTimeInfos::WritesDatabase() const { return ModeWritesDatabase(storageMode_); }

bool TQXDbCustomTimeInfos::WritesCache() const { return ModeWritesMemory(storageMode_); }

void TQXDbCustomTimeInfos::WriteCounted(const std::function<void()>& statements) {
    ::WriteCounted(*this, tableName_, statements);
}

void TQXDbCustomTimeInfos::NoteCacheWrite(bool databaseTookIt) {
    // The write counts in sync_ only when the database took it, the mode is not cache-only and the
    // object is writable.
    sync_.NoteWrite(databaseTookIt && storageMode_ != ModeCacheOnly && !IsReadOnly());
}

AnsiString TQXDbCustomTimeInfos::BibCondition(int bib) const {
    return " WHERE C_NUM = '" + std::to_string(bib) + "'";
}

// An existing row returns false without a statement; a new one gets each field's default text.
// AddRow raises the update value only on true.
bool TQXDbCustomTimeInfos::InsertRow(int bib) {
    const AnsiString found = QueryValue("SELECT C_NUM FROM " + tableName_ + BibCondition(bib));
    if (StrToIntDef(found, 0) == bib)
        return false;
    AnsiString statement = "INSERT INTO " + tableName_ + " VALUES('" + std::to_string(bib) + "'";
    for (int i = 1; i <= fieldCount_; ++i)
        statement += ",'" + QuoteSql(DefaultText(i)) + "'";
    statement += ")";
    Exec(statement);
    return true;
}

bool TQXDbCustomTimeInfos::UpdateField(int bib, int field, const AnsiString& value) {
    return UpdateFields(bib, {{field, value}});
}

// True only when the UPDATE changed a row, so a bib with no database row gives false.
bool TQXDbCustomTimeInfos::UpdateFields(int bib, const TQXFieldValues& values) {
    AnsiString assignments;
    for (const auto& [field, value] : values) {
        if (!assignments.empty())
            assignments += ", ";
        assignments += FieldName(field) + "='" + QuoteSql(value) + "'";
    }
    int changed = 0;
    WriteCounted([&] {
        changed = ExecCounted("UPDATE " + tableName_ + " SET " + assignments + BibCondition(bib));
    });
    return changed != 0;
}

void TQXDbCustomTimeInfos::AddRow(int bib) {
    if (bib == 0)
        return;
    if (WritesDatabase())
        RunWrite([&] {
            if (InsertRow(bib))
                IncrementUpdateValue(tableName_);
        });
    // A row is made only when missing, so cached values are kept; CachedRow counts its default
    // status.
    if (WritesCache() && cache_.find(bib) == cache_.end()) {
        CachedRow(bib);
        NoteCacheWrite();
    }
}

void TQXDbCustomTimeInfos::SetValue(int bib, int field, const AnsiString& text) {
    if (bib == 0)
        return;
    const AnsiString value = PrepareValue(field, text);
    // In modes without the database, stored is true; otherwise it is whether the UPDATE hit a row.
    // Example: bib missing in the table gives false, yet the value is still cached.
    const bool stored = !WritesDatabase() || UpdateField(bib, field, value);
    if (WritesCache()) {
        SetCachedField(CachedRow(bib), field, value);
        NoteCacheWrite(stored);
    }
}

void TQXDbCustomTimeInfos::SetValues(int bib, const TQXFieldValues& values) {
    if (bib == 0)
        return;
    if (!WritesDatabase()) {
        // Memory only (the live feed's writes, many a second): straight into
        // the row, without a prepared copy for a statement.
        if (WritesCache()) {
            Row& row = CachedRow(bib);
            for (const auto& [field, text] : values)
                SetCachedField(row, field, PrepareValue(field, text));
            NoteCacheWrite(true);
        }
        return;
    }
    TQXFieldValues prepared;
    for (const auto& [field, text] : values)
        prepared.emplace(field, PrepareValue(field, text));
    // WritesDatabase is true here, so stored is UpdateFields's result.
    const bool stored = !WritesDatabase() || UpdateFields(bib, prepared);
    if (WritesCache()) {
        Row& row = CachedRow(bib);
        for (const auto& [field, value] : prepared)
            SetCachedField(row, field, value);
        NoteCacheWrite(stored);
    }
}

void TQXDbCustomTimeInfos::SetValueInt(int bib, int field, int value) {
    if (bib != 0)
        SetValue(bib, field, std::to_string(value));
}

void TQXDbCustomTimeInfos::SetValueWide(int bib, int field, const WideString& text) {
    if (bib == 0)
        return;
    // Integer fields are passed as text; text fields are cut to FieldLength first.
    if (FieldKind(field) != KindText) {
        SetValue(bib, field, WideToUtf8(text));
        return;
    }
    SetValue(bib, field, WideToUtf8(CutFieldText(text, FieldLength(field))));
}

void TQXDbCustomTimeInfos::SetStatus(int bib, int code) {
    if (bib != 0)
        SetValueInt(bib, StatusField(), code);
}

// Every row gets the listed fields' defaults: the statement has no WHERE, and the map loop covers
// all rows.
void TQXDbCustomTimeInfos::ResetFields(const TQXList2<int>& fields) {
    if (WritesDatabase()) {
        AnsiString assignments;
        for (int k = 1; k <= fields.Count(); ++k) {
            const int field = fields.Get(k);
            if (!assignments.empty())
                assignments += ", ";
            assignments += FieldName(field) + "='" + QuoteSql(DefaultText(field)) + "'";
        }
        WriteCounted([&] { Exec("UPDATE " + tableName_ + " SET " + assignments); });
    }
    if (WritesCache()) {
        for (auto& entry : cache_)
            for (int k = 1; k <= fields.Count(); ++k)
                SetCachedField(entry.second, fields.Get(k), DefaultText(fields.Get(k)));
        NoteCacheWrite();
    }
}

void TQXDbCustomTimeInfos::DeleteRow(int bib) {
    if (bib == 0)
        return;
    if (WritesDatabase())
        WriteCounted([&] { Exec("DELETE FROM " + tableName_ + BibCondition(bib)); });
    if (WritesCache()) {
        auto it = cache_.find(bib);
        if (it != cache_.end()) {
            // The status is uncounted before the erase, while the row can still be read.
            CountStatus(statusCounts_, RowStatus(it->second), -1);
            cache_.erase(it);
        }
        NoteCacheWrite();
    }
}

void TQXDbCustomTimeInfos::DeleteAll() {
    if (WritesDatabase())
        WriteCounted([&] { Exec("DELETE FROM " + tableName_); });
    if (WritesCache()) {
        cache_.clear();
        statusCounts_.Clear();
        NoteCacheWrite();
    }
}

void TQXDbCustomTimeInfos::CopyRowFrom(int bib, const TQXDbCustomTimeInfos& other, int otherBib) {
    // Only this object's mode is checked; the source is read from its own map. Values go through
    // SetValueWide, so they are cut and kept within this table's limits.
    if (bib == 0 || storageMode_ != ModeDatabaseAndCache)
        return;
    sync_.RunComposite(*this, [&] {
        AddRow(bib);
        for (int i = 1; i <= fieldCount_; ++i)
            SetValueWide(bib, i, other.ValueWide(otherBib, i));
    });
}

void TQXDbCustomTimeInfos::CopyAllFrom(const TQXDbCustomTimeInfos& other) {
    if (storageMode_ != ModeDatabaseAndCache)
        return;
    TQXList2<int> bibs;
    other.FillBibs(bibs);
    sync_.RunComposite(*this, [&] {
        for (int k = 1; k <= bibs.Count(); ++k) {
            const int bib = bibs.Get(k);
            AddRow(bib);
            for (int i = 1; i <= fieldCount_; ++i)
                SetValueWide(bib, i, other.ValueWide(bib, i));
        }
    });
}

// Reads the database, not the map; a row is empty when every field equals its default (text:
// empty).
void TQXDbCustomTimeInfos::DeleteEmptyRows() {
    if (storageMode_ != ModeDatabaseAndCache)
        return;
    sync_.RunComposite(*this, [&] {
        TQXDbQuery query;
        query.SetDb(GetDb());
        query.Execute("SELECT * FROM " + tableName_);
        for (int r = 1; r <= query.RowCount(); ++r) {
            const int bib = StrToIntDef(query.Cell(r, 1), 0);
            if (bib == 0)
                continue;
            bool empty = true;
            // The loop stops at the first field that holds a value.
            for (int i = 1; i <= fieldCount_ && empty; ++i)
                empty = IsEmptyValue(i, query.Cell(r, i + 1));
            if (empty)
                DeleteRow(bib);
        }
    });
}

// ---------------------------------------------------------------------------
// Values and rows

// Text fields keep the caller's text up to its first NUL, where every reader
// of C strings ends it, so that memory and file hold the same text (the
// statement would drop the NUL alone); every other field holds an integer
// within the field's limits.
AnsiString TQXDbCustomTimeInfos::PrepareValue(int field, const AnsiString& text) const {
    if (FieldKind(field) == KindText)
        return text.substr(0, text.find('\0'));
    // The upper bound never falls below the minimum. Example: limits 1 and 10 turn "25" into "10"
    // and "abc" (read as 0) into "1"; limits 0 and -1 turn any value into "0".
    const int value = std::clamp(StrToIntDef(text, 0), FieldMin(field),
                                 std::max(FieldMin(field), FieldMax(field)));
    return std::to_string(value);
}

AnsiString TQXDbCustomTimeInfos::DefaultText(int field) const {
    return FieldKind(field) == KindText ? AnsiString() : std::to_string(FieldDefault(field));
}

bool TQXDbCustomTimeInfos::IsEmptyValue(int field, const AnsiString& text) const {
    if (FieldKind(field) == KindText)
        return text.empty();
    // A non-number reads as 0, so "abc" counts as empty when the default is 0.
    return StrToIntDef(text, 0) == FieldDefault(field);
}

TQXDbCustomTimeInfos::Row TQXDbCustomTimeInfos::DefaultRow() const {
    Row row;
    for (int i = 1; i <= fieldCount_; ++i)
        row.push_back(DefaultText(i));
    return row;
}

int TQXDbCustomTimeInfos::RowStatus(const Row& row) const {
    const int field = StatusField();
    // Without a status field, or with a short row, the status is 0 and is never counted.
    if (field < 1 || static_cast<size_t>(field) > row.size())
        return 0;
    return StrToIntDef(row[static_cast<size_t>(field - 1)], 0);
}

// A new row is counted under its default status at once, so the counts always cover every row in
// the map.
TQXDbCustomTimeInfos::Row& TQXDbCustomTimeInfos::CachedRow(int bib) {
    auto it = cache_.find(bib);
    if (it == cache_.end()) {
        it = cache_.emplace(bib, DefaultRow()).first;
        CountStatus(statusCounts_, RowStatus(it->second), 1);
    }
    return it->second;
}

void TQXDbCustomTimeInfos::SetCachedField(Row& row, int field, const AnsiString& value) {
    // A field outside the row is ignored.
    if (field < 1 || static_cast<size_t>(field) > row.size())
        return;
    // The old status is uncounted before the value is overwritten; writing the same code nets
    // zero.
    if (field == StatusField()) {
        CountStatus(statusCounts_, RowStatus(row), -1);
        CountStatus(statusCounts_, StrToIntDef(value, 0), 1);
    }
    row[static_cast<size_t>(field - 1)] = value;
}
