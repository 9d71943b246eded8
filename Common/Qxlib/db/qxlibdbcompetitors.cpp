// The record table's fields, schema and cache.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"

#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/utils/qxlibutils.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

TQXFilterDialogMaker& FilterDialogMaker() {
    static TQXFilterDialogMaker maker;
    return maker;
}

} // namespace

// Swaps in the new maker and answers the one it replaces. An empty maker makes CreateFilterDialog
// answer null.
TQXFilterDialogMaker SetFilterDialogMaker(TQXFilterDialogMaker maker) {
    return std::exchange(FilterDialogMaker(), std::move(maker));
}

WideString ScrambleFieldText(const WideString& text) {
    return ScrambleText(text, ScrambleKeyText());
}

WideString UnscrambleFieldText(const WideString& text) {
    return UnscrambleText(text, ScrambleKeyText());
}

TQXDbCompetitors::TQXDbCompetitors(int fieldCount, bool readOnly, const AnsiString& tableName)
    : TQXDbCustomAccess(readOnly), tableName_(tableName), fieldCount_(fieldCount) {
    // The qualified call makes it plain that this class's own SetCacheMode runs. A new table
    // starts with its cache off and its row count unknown (-1).
    TQXDbCompetitors::SetCacheMode(false, false);
}

TQXDbCompetitors::~TQXDbCompetitors() = default;

AnsiString TQXDbCompetitors::ClassName() const { return "TQXDbCompetitors"; }

int TQXDbCompetitors::LastUpdateValue() const { return sync_.LastUpdateValue(); }

// Queries follow the table's connection. lowerCaseCompare_ is false only for an SQLite connection,
// and true for a null connection or another kind.
void TQXDbCompetitors::SetDb(TQXDb* db) {
    TQXDbCustomAccess::SetDb(db);
    query_.SetDb(db);
    lowerCaseCompare_ = !(db && db->Kind() == TQXDb::KindSqlite);
}

// An ini-bound table has no connection for queries and always compares in lower case.
void TQXDbCompetitors::SetIniFile(TQXIniFile* iniFile) {
    TQXDbCustomAccess::SetIniFile(iniFile);
    query_.SetDb(nullptr);
    lowerCaseCompare_ = true;
}

// The defaults of the hooks below do nothing, report no role field (0), or answer 0 for the spare
// queries.
void TQXDbCompetitors::AfterCreateTable() {}
bool TQXDbCompetitors::IsUsable() { return true; }
int TQXDbCompetitors::FieldCount() const { return fieldCount_; }
int TQXDbCompetitors::RoleField1() const { return 0; }
int TQXDbCompetitors::RoleField2() const { return 0; }
int TQXDbCompetitors::RoleField3() const { return 0; }
int TQXDbCompetitors::RoleField4() const { return 0; }
void TQXDbCompetitors::SpareHook() {}
void TQXDbCompetitors::BeforeAdd(TQXFieldTextMap&) {}
void TQXDbCompetitors::BeforeUpdate(int, TQXFieldTextMap&) {}
void TQXDbCompetitors::BeforeDelete(int) {}
void TQXDbCompetitors::AfterAdd(TQXFieldTextMap&) {}
void TQXDbCompetitors::AfterUpdate(int, TQXFieldTextMap&) {}
void TQXDbCompetitors::AfterReload() {}
TQXDialogCompetitorsFilter* TQXDbCompetitors::CreateFilterDialog(TQXCompetitorsFilter* filter,
                                                                 bool showTitle) {
    // The maker is shared by every table. Without one registered, no dialog is made and the answer
    // is null.
    const TQXFilterDialogMaker& maker = FilterDialogMaker();
    return maker ? maker(this, filter, showTitle) : nullptr;
}
int TQXDbCompetitors::SpareQuery1() { return 0; }
int TQXDbCompetitors::SpareQuery2() { return 0; }
int TQXDbCompetitors::SpareQuery3() { return 0; }
int TQXDbCompetitors::SpareQuery4() { return 0; }
int TQXDbCompetitors::SpareQuery5() { return 0; }
int TQXDbCompetitors::SpareQuery6() { return 0; }
int TQXDbCompetitors::SpareQuery7() { return 0; }
int TQXDbCompetitors::SpareQuery8() { return 0; }

// ---------------------------------------------------------------------------
// Values

namespace {

// A maxValue of 0 means no upper bound, while minValue always applies. For example, (120, 0, 100)
// gives 100, (120, 0, 0) gives 120 and (-5, 0, 0) gives 0.
int Bounded(int value, int minValue, int maxValue) {
    if (value < minValue)
        return minValue;
    if (maxValue != 0 && value > maxValue)
        return maxValue;
    return value;
}

} // namespace

bool TQXDbCompetitors::IsTransponderField(int field) const {
    // Field 0 is never a transponder, even when both transponder fields answer 0.
    return field != 0 && (field == Transponder1Field() || field == Transponder2Field());
}

AnsiString TQXDbCompetitors::TransponderCode(int field, const WideString& value) const {
    // The text is normalized as an integer text, then cut to the field's length.
    return LeftTextAnsi(NormalizeIntText(platform::WideToAnsi(value)), MaxLength(field));
}

// Turns the text a user typed into the stored text of the field. Text of any type not listed here
// passes unchanged.
WideString TQXDbCompetitors::NormaliseValue(int field, const WideString& text) const {
    switch (FieldType(field)) {
    case qftListCode: {
        TQXListRef<int, WideString> list;
        ValueList(field, list);
        // List positions count from 1. The first value equal to the text gives its key in decimal;
        // text matching no value passes unchanged.
        for (int p = 1; p <= list.Count(); ++p)
            if (list.GetValueAt(p) == text)
                return DecimalWide(list.GetKey(p));
        return text;
    }
    case qftDecimal: {
        // The number is scaled to a whole number of the smallest unit and then bounded. For
        // example, with 2 decimals "1.5" becomes 150.
        const int decimals = Decimals(field);
        const double scale = decimals > 0 ? std::pow(10.0, decimals) : 1.0;
        const double value = StrToFloatAny(platform::WideToAnsi(text), false) * scale;
        return DecimalWide(Bounded(RoundToInt(value), MinValue(field), MaxValue(field)));
    }
    case qftDate:
        return DecimalWide(ParseDateText(text));
    case qftBoolean: {
        // Only these exact texts mean yes. Any other text, the empty one included, gives "0".
        static const WideString yes[] = {u"1", u"Y", u"y", u"O", u"o", u"X", u"x"};
        for (const WideString& y : yes)
            if (text == y)
                return u"1";
        return u"0";
    }
    default:
        return text;
    }
}

// Transponder codes are written UTF-8 like every other text, so that a code
// found by FindByCode (which quotes the wide form) matches what was stored.
AnsiString TQXDbCompetitors::SqlValue(int field, const WideString& value) const {
    // Text types answer the inside of a literal, and the caller writes the quotes. Each text is
    // cut to the field's length before it is quoted or scrambled.
    const int type = FieldType(field);
    switch (type) {
    case qftText:
        if (IsTransponderField(field))
            return QuoteSqlWide(platform::AnsiToWide(TransponderCode(field, value)));
        return QuoteSqlWide(CutFieldText(value, MaxLength(field)));
    case qftScrambledText:
        return QuoteSqlWide(ScrambleFieldText(CutFieldText(value, MaxLength(field))));
    case qftDecimal:
    case qftInteger:
    case qftListCode:
        // Text that does not parse counts as 0 and is then bounded. For example, "abc" with a
        // minimum of 1 gives 1.
        return std::to_string(Bounded(StrToIntDef(value, 0), MinValue(field), MaxValue(field)));
    case qftDate:
        // Dates are written unbounded. Booleans write "1" for any value above 0.
        return std::to_string(StrToIntDef(value, 0));
    case qftBoolean:
        return StrToIntDef(value, 0) > 0 ? "1" : "0";
    default:
        // A type not handled here yields an empty value.
        return AnsiString();
    }
}

// ---------------------------------------------------------------------------
// Schema

void TQXDbCompetitors::CreateSchema() {
    // The table name is written bare. Text columns are declared twice their maximum length. Types
    // from qftDecimal to qftBoolean become INTEGER, and any other type gets no column.
    AnsiString statement = "CREATE TABLE " + tableName_ + " (C_IDX INTEGER NOT NULL";
    for (int f = 1; f <= fieldCount_; ++f) {
        const int type = FieldType(f);
        if (type == qftText || type == qftScrambledText)
            statement +=
                ", " + ColumnName(f) + " VARCHAR(" + std::to_string(2 * MaxLength(f)) + ")";
        else if (type >= qftDecimal && type <= qftBoolean)
            statement += ", " + ColumnName(f) + " INTEGER";
    }
    statement += ", PRIMARY KEY(C_IDX))";
    Exec(statement);
    const int number = NumberField();
    // The index name joins "I", the field number and the table name: field 3 of table T gives I3T.
    if (number != 0)
        Exec("CREATE INDEX I" + std::to_string(number) + tableName_ + " ON " + tableName_ + " (" +
             ColumnName(number) + ")");
}

// Answers false when the table already existed or could not be made. AfterCreateTable runs only
// after a creation, as a write phase of its own that is repeated while the file is busy.
bool TQXDbCompetitors::CreateTable() {
    if (!CreateTableOnce(tableName_, [&] { CreateSchema(); }))
        return false;
    WriteWhileBusy([&] { RunWrite([&] { AfterCreateTable(); }); });
    return true;
}

// ---------------------------------------------------------------------------
// Cache

void TQXDbCompetitors::SetCacheMode(bool cacheOn, bool loadRows) {
    // Any change of mode drops every cached row, number and code and resets the sync state.
    // RefreshCache then refills the cache when it is on.
    cacheOn_ = cacheOn;
    loadRows_ = loadRows;
    sync_.Forget();
    rowCount_ = -1;
    numberCache_.clear();
    codeCache_.clear();
    rowCache_.clear();
    if (cacheOn)
        RefreshCache();
}

TQXDbCompetitors::Cache TQXDbCompetitors::TakeCache() {
    // The cache moves out of the table, and PutCache moves it back. Meanwhile the table runs with
    // its cache off.
    Cache taken{cacheOn_,
                loadRows_,
                sync_,
                rowCount_,
                std::move(rowCache_),
                std::move(numberCache_),
                std::move(codeCache_)};
    // This call clears the containers the moves left behind.
    TQXDbCompetitors::SetCacheMode(false, false);
    return taken;
}

void TQXDbCompetitors::PutCache(Cache cache) {
    cacheOn_ = cache.cacheOn;
    loadRows_ = cache.loadRows;
    sync_ = cache.sync;
    rowCount_ = cache.rowCount;
    rowCache_ = std::move(cache.rows);
    numberCache_ = std::move(cache.numbers);
    codeCache_ = std::move(cache.codes);
}

bool TQXDbCompetitors::RefreshCache() {
    // No reload happens while a transaction is open or the cache is off.
    if (!cacheOn_ || InTransaction())
        return false;
    const bool reloaded = sync_.Refresh(*this, tableName_, [&] {
        // The new maps are filled locally and swapped in at the end. A query that throws therefore
        // leaves the old cache in place.
        std::map<int, TQXList2<WideString>> rows;
        std::map<int, int> numbers;
        int rowCount = -1;
        if (loadRows_) {
            query_.Execute("SELECT * FROM " + tableName_);
            rowCount = query_.RowCount();
            const int number = NumberField();
            for (int r = 1; r <= query_.RowCount(); ++r) {
                // Column 1 is C_IDX, so field f sits in column f + 1. For a duplicate key the
                // later row replaces the earlier one. For a duplicate number the later row's key
                // wins, and a number of 0 is not indexed.
                const int key = StrToIntDef(query_.Cell(r, 1), 0);
                if (number != 0) {
                    const int n = StrToIntDef(query_.Cell(r, number + 1), 0);
                    if (n != 0)
                        numbers[n] = key;
                }
                TQXList2<WideString>& cells = rows[key];
                cells.Clear();
                for (int c = 1; c <= query_.ColumnCount(); ++c)
                    cells.Add(query_.CellWide(r, c));
            }
            query_.Clear();
        }
        rowCache_.swap(rows);
        numberCache_.swap(numbers);
        codeCache_.clear();
        // Without row loading, the caches end up empty and the row count stays -1.
        rowCount_ = rowCount;
    });
    if (!reloaded)
        return false;
    // A database failure in AfterReload answers false even though the cache was already replaced.
    try {
        AfterReload();
    } catch (const TQXDbException&) {
        return false;
    }
    return true;
}

void TQXDbCompetitors::FieldCaptions(std::map<int, WideString>& captions, bool includeNumberField,
                                     bool includeJoinedName) {
    // The number field is left out unless asked for. The joined-name field is added only when
    // active.
    captions.clear();
    for (int f = 1; f <= fieldCount_; ++f)
        if (IsFieldActive(f) && (includeNumberField || f != NumberField()))
            captions[f] = Caption(f);
    if (includeJoinedName && IsFieldActive(JoinedNameField()))
        captions[JoinedNameField()] = Caption(JoinedNameField());
}
