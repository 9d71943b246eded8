// The record table's lookups, selections, readers and their retrying forms.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"

#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <charconv>
#include <climits>
#include <string>
#include <vector>

namespace {

// Beyond this many numbers the range shortcut of QuerySelectNumbers gives way
// to the database: a stored "1|2000000000" must not allocate billions.
constexpr int64_t kMaxRangeNumbers = 100000;

// Decimal, date, integer and list code: prefixes are lower bounds.
bool IsNumericType(int type) { return type >= qftDecimal && type <= qftListCode; }

// An inclusive span of numbers. Size is 0 once to falls below from; for example, {5,3} has size 0
// and {3,5} has size 3.
struct NumberRange {
    int64_t from;
    int64_t to;
    bool Holds(int64_t n) const { return n >= from && n <= to; }
    int64_t Size() const { return to >= from ? to - from + 1 : 0; }
};

} // namespace

// ---------------------------------------------------------------------------
// Statement pieces

AnsiString TQXDbCompetitors::ValueCondition(int field, const WideString& value, const char* op,
                                            const char* suffix) const {
    // With lowerCaseCompare_ set, the column is wrapped in LOWER and the value is lowered at 578,
    // so both sides of the comparison ignore case.
    auto column = [&](int f) {
        return lowerCaseCompare_ ? "LOWER(" + ColumnName(f) + ")" : ColumnName(f);
    };
    AnsiString left;
    WideString v = value;
    // The joined name compares against name, one space and first name, the same shape
    // QueryFieldText builds. With lowerCaseCompare_ set, "Smith John" gives LOWER(name) || ' ' ||
    // LOWER(first) = 'smith john'.
    if (field == JoinedNameField()) {
        left = column(NameField()) + " || ' ' || " + column(FirstNameField());
    } else {
        left = column(field);
        // A scrambled field is stored scrambled, so the value is scrambled first and compared in
        // that stored form.
        if (FieldType(field) == qftScrambledText)
            v = ScrambleFieldText(v);
    }
    if (lowerCaseCompare_)
        v = LowerCaseWide(v);
    // The suffix sits inside the quotes, so a LIKE with suffix "%" on the prefix "Smi" becomes
    // LIKE 'smi%' when comparing in lower case.
    return left + " " + op + " '" + QuoteSqlWide(v) + suffix + "'";
}

// QueryKey takes the first row, so this order decides which record wins when several match. With
// s1=4 and s2=7, preferred 7 gives " ORDER BY col7, col4", while preferred 4 or 0 gives " ORDER BY
// col4, col7". With no sort fields it gives nothing, and the database's order applies.
AnsiString TQXDbCompetitors::OrderBy(int preferred) const {
    const int s1 = SortField1();
    const int s2 = SortField2();
    if (s1 == 0 && s2 == 0)
        return AnsiString();
    if (preferred != 0 && preferred == s2)
        return " ORDER BY " + ColumnName(s2) + (s1 != 0 ? ", " + ColumnName(s1) : AnsiString());
    if (s1 == 0)
        return " ORDER BY " + ColumnName(s2);
    return " ORDER BY " + ColumnName(s1) + (s2 != 0 ? ", " + ColumnName(s2) : AnsiString());
}

// The joined name sorts by its name, then its first name; a part that the
// table lacks is left out.
AnsiString TQXDbCompetitors::SortOrder(const TQXList2<int>& sort) const {
    std::vector<AnsiString> parts;
    for (int i = 1; i <= sort.Count(); ++i) {
        const int entry = sort.Get(i);
        // INT_MIN is skipped because negating it to get a field number would overflow; 0 names no
        // field.
        if (entry == 0 || entry == INT_MIN)
            continue;
        const int field = entry < 0 ? -entry : entry;
        const char* direction = entry < 0 ? " DESC" : "";
        if (field != JoinedNameField()) {
            parts.push_back(ColumnName(field) + direction);
            continue;
        }
        // Example: with name field 5 and first name 6, a sort of {3, -J}, where J is the joined
        // name, gives " ORDER BY col3, col5 DESC, col6 DESC".
        for (int part : {NameField(), FirstNameField()})
            if (part != 0)
                parts.push_back(ColumnName(part) + direction);
    }
    AnsiString order;
    for (const AnsiString& part : parts)
        order += (order.empty() ? " ORDER BY " : ", ") + part;
    return order;
}

AnsiString TQXDbCompetitors::FilterCondition(TQXCompetitorsFilter* filter) {
    // A null filter gives an empty condition, which the callers turn into no WHERE restriction at
    // all.
    return filter ? filter->BuildWhere(this, lowerCaseCompare_) : AnsiString();
}

AnsiString TQXDbCompetitors::FiltersCondition(const TQXFilterList& filters, int join) {
    AnsiString joined;
    // Each filter's condition is joined by AppendSqlCondition using the caller's join value.
    for (int i = 1; i <= filters.Count(); ++i)
        AppendSqlCondition(joined, FilterCondition(filters.Get(i)), join);
    return joined;
}

AnsiString TQXDbCompetitors::KeyCondition(int key) const {
    // The key is written as a quoted literal, the way the other conditions of this file write
    // their values.
    return " WHERE C_IDX='" + std::to_string(key) + "'";
}

int TQXDbCompetitors::QueryKey(const AnsiString& statement) {
    // The first column of the first row; no row, or text that is not a number, gives 0. COUNT
    // statements use this as well.
    return StrToIntDef(QueryValue(statement), 0);
}

void TQXDbCompetitors::SelectInts(const AnsiString& statement, TQXList2<int>& out) {
    // The list is emptied before the statement runs, so a statement that throws leaves it empty.
    // Cells that are not numbers are added as 0.
    out.Clear();
    TQXDbQuery query;
    query.SetDb(GetDb());
    query.Execute(statement);
    for (int r = 1; r <= query.RowCount(); ++r)
        out.Add(StrToIntDef(query.Cell(r, 1), 0));
}

// ---------------------------------------------------------------------------
// Lookups

int TQXDbCompetitors::RecordAt(int position) {
    try {
        // Position is a 1-based row of an unordered SELECT *, so it follows the database's own row
        // order. The whole table is read on every call. A TQXDbException raised while reading
        // answers 0.
        query_.Execute("SELECT * FROM " + tableName_);
        const int key = StrToIntDef(query_.Cell(position, 1), 0);
        query_.Clear();
        return key;
    } catch (const TQXDbException&) {
        return 0;
    }
}

bool TQXDbCompetitors::Exists(int key) {
    // Key 0 names no record; AddRecord treats it as "take the next key".
    if (key == 0)
        return false;
    if (cacheOn_) {
        auto it = rowCache_.find(key);
        // A cached row with no cells records that CachedRow found no record, so this answers false
        // without a statement. A cache miss asks the database and does not fill the cache.
        if (it != rowCache_.end())
            return it->second.Count() != 0;
    }
    return QueryKey("SELECT C_IDX FROM " + tableName_ + " WHERE C_IDX = '" + std::to_string(key) +
                    "'") == key;
}

int TQXDbCompetitors::QueryFindByNumber(int number) {
    // Misses are cached as 0 too, so repeated lookups of an absent number cost no statement until
    // the cache is forgotten.
    if (cacheOn_) {
        auto it = numberCache_.find(number);
        if (it != numberCache_.end())
            return it->second;
    }
    const int field = NumberField();
    // A table without a number field answers 0 for every number.
    const int key = field != 0 ? QueryFindByField(field, DecimalWide(number)) : 0;
    if (cacheOn_)
        numberCache_[number] = key;
    return key;
}

int TQXDbCompetitors::FindByCode(const AnsiString& code) {
    const int t1 = Transponder1Field();
    const int t2 = Transponder2Field();
    if (code.empty() || (t1 == 0 && t2 == 0))
        return 0;
    if (cacheOn_) {
        auto it = codeCache_.find(code);
        if (it != codeCache_.end())
            return it->second;
    }
    const WideString value = platform::AnsiToWide(code);
    // The first transponder field is searched first; the second is tried only when the first finds
    // nothing. Here too a miss is cached as 0.
    int key = t1 != 0 ? QueryFindByField(t1, value) : 0;
    if (key == 0 && t2 != 0)
        key = QueryFindByField(t2, value);
    if (cacheOn_)
        codeCache_[code] = key;
    return key;
}

int TQXDbCompetitors::QueryFindByField(int field, const WideString& value) {
    // An empty value is refused and answers 0. For the joined name, the name field is the
    // preferred sort, so a tie between equal joined names goes by name-field order.
    if (field < 1 || field > JoinedNameField() || value.empty())
        return 0;
    const int preferred = field == JoinedNameField() ? NameField() : field;
    return QueryKey("SELECT C_IDX FROM " + tableName_ + " WHERE " +
                    ValueCondition(field, value, "=", "") + OrderBy(preferred));
}

int TQXDbCompetitors::FindByTwoFields(int field1, const WideString& value1, int field2,
                                      const WideString& value2) {
    // An invalid field falls back to a single-field lookup on the other field; if both are
    // invalid, QueryFindByField answers 0. Unlike QueryFindByField, an empty value is not refused
    // here and is compared as ''.
    auto valid = [&](int f) { return f >= 1 && f <= JoinedNameField(); };
    if (!valid(field1))
        return QueryFindByField(field2, value2);
    if (!valid(field2))
        return QueryFindByField(field1, value1);
    const int preferred = field1 == JoinedNameField() ? NameField() : field1;
    return QueryKey("SELECT C_IDX FROM " + tableName_ + " WHERE " +
                    ValueCondition(field1, value1, "=", "") + " AND " +
                    ValueCondition(field2, value2, "=", "") + OrderBy(preferred));
}

int TQXDbCompetitors::FindLikeNumber(int number, TQXCompetitorsFilter* filter) {
    // A table with no number field passes field 0, which QueryFindLike answers with 0.
    return QueryFindLike(NumberField(), DecimalWide(number), filter);
}

int TQXDbCompetitors::QueryFindLike(int field, const WideString& prefix,
                                    TQXCompetitorsFilter* filter) {
    if (field < 1 || field > JoinedNameField())
        return 0;
    AnsiString statement = "SELECT C_IDX FROM " + tableName_ + " WHERE ";
    const AnsiString condition = FilterCondition(filter);
    // The filter's condition is put in parentheses so that any OR inside it does not bind with the
    // AND that follows.
    if (!condition.empty())
        statement += "(" + condition + ") AND ";
    if (field == JoinedNameField())
        return QueryKey(statement + ValueCondition(field, prefix, "LIKE", "%") +
                        OrderBy(NameField()));
    const int type = FieldType(field);
    if (type == qftText || type == qftScrambledText)
        return QueryKey(statement + ValueCondition(field, prefix, "LIKE", "%") + OrderBy(field));
    // A numeric prefix is parsed as an integer and compared with the stored value as it is,
    // without scaling. For example, prefix "12" gives col >= '12' ORDER BY col, which is the
    // record with the lowest value at or above 12. Text that is not a number parses as 0.
    if (IsNumericType(type))
        return QueryKey(statement + ColumnName(field) + " >= '" +
                        std::to_string(StrToIntDef(prefix, 0)) + "' ORDER BY " + ColumnName(field));
    // Boolean fields and unknown type codes have no prefix search and answer 0.
    return 0;
}

// ---------------------------------------------------------------------------
// Selections

void TQXDbCompetitors::SelectKeysWhere(const AnsiString& condition, const TQXList2<int>& sort,
                                       TQXList2<int>& keys) {
    AnsiString statement = "SELECT C_IDX FROM " + tableName_;
    if (!condition.empty())
        statement += " WHERE " + condition;
    SelectInts(statement + SortOrder(sort), keys);
}

void TQXDbCompetitors::SelectNumbersWhere(const AnsiString& condition, const TQXList2<int>& sort,
                                          TQXList2<int>& numbers) {
    const AnsiString column = ColumnName(NumberField());
    // The <> '0' test leaves out unnumbered records. The caller's condition is put in parentheses
    // so it joins as a whole.
    AnsiString statement =
        "SELECT " + column + " FROM " + tableName_ + " WHERE (" + column + " <> '0')";
    if (!condition.empty())
        statement += " AND (" + condition + ")";
    SelectInts(statement + SortOrder(sort), numbers);
}

void TQXDbCompetitors::QuerySelect(TQXList2<int>& keys, const TQXList2<int>& sort,
                                   TQXCompetitorsFilter* filter) {
    SelectKeysWhere(FilterCondition(filter), sort, keys);
}

void TQXDbCompetitors::QuerySelectMulti(TQXList2<int>& keys, const TQXList2<int>& sort,
                                        const TQXFilterList& filters, int join) {
    SelectKeysWhere(FiltersCondition(filters, join), sort, keys);
}

// The numbers of a filter made only of "from|to" equalities on the number
// field, without reading the table. False (numbers untouched) when the filter
// is of another kind or its ranges hold too many numbers.
bool TQXDbCompetitors::SelectNumberRanges(TQXList2<int>& numbers, const TQXList2<int>& sort,
                                          TQXCompetitorsFilter* filter) {
    const int numberField = NumberField();
    // A sort is needed in database order, and no number field means nothing to match, so both
    // cases go to the statement.
    if (!filter || sort.Count() != 0 || numberField == 0)
        return false;
    std::vector<NumberRange> ranges;
    for (int i = 1; i <= filter->Fields.Count(); ++i) {
        const int field = filter->Fields.Get(i);
        // A condition with field 0 is an empty slot and is passed over. Any other condition that
        // is not an "a|b" equality on the number field sends the whole filter to the database.
        if (field == 0)
            continue;
        const WideString value = filter->Values.Get(i);
        if (field != numberField || filter->Operations.Get(i) != cfoEqual ||
            value.find(u'|') == WideString::npos)
            return false;
        // "10|20" gives 10..20. A from below 1 is raised to 1, so "0|5" gives 1..5. "10|" gives to
        // = 0, which is an empty range.
        const int64_t from = StrToIntDef(GetSeparatedFieldWide(value, 1, u"|", u"", true), 0);
        const int64_t to = StrToIntDef(GetSeparatedFieldWide(value, 2, u"|", u"", true), 0);
        ranges.push_back({std::max<int64_t>(from, 1), to});
    }
    if (ranges.empty())
        return false;

    std::vector<NumberRange> retained;
    // Mode 0 intersects the ranges; for example, 1|100 and 50|200 retain 50..100. A disjoint pair
    // leaves an empty range, so the answer is an empty list. Any mode other than 0 or 1 retains
    // nothing and also answers an empty list.
    if (filter->Mode == 0) {
        NumberRange all = ranges.front();
        for (const NumberRange& r : ranges) {
            all.from = std::max(all.from, r.from);
            all.to = std::min(all.to, r.to);
        }
        retained.push_back(all);
    } else if (filter->Mode == 1) {
        // Each range is trimmed against those retained before it; a range
        // that strictly contains an earlier one keeps it whole.
        for (NumberRange r : ranges) {
            for (const NumberRange& kept : retained) {
                // Example: with 1..10 kept, a new 5..20 has its from inside the kept range and
                // becomes 11..20. A new 1..20 has neither end inside the kept 5..10, so it stays
                // whole and 5..10 is listed twice.
                if (kept.Holds(r.from))
                    r.from = kept.to + 1;
                if (kept.Holds(r.to))
                    r.to = kept.from - 1;
            }
            // A range swallowed entirely, such as 3..8 against a kept 1..10, ends up with from
            // above to and is dropped.
            if (r.from <= r.to)
                retained.push_back(r);
        }
    }
    // The total is summed in 64 bits. For example, "1|2000000000" sums to 2e9, which is above the
    // limit, so that filter is answered by the database instead.
    int64_t total = 0;
    for (const NumberRange& r : retained)
        total += r.Size();
    if (total > kMaxRangeNumbers)
        return false;
    // The list is cleared only once the shortcut is accepted, so a false answer leaves the
    // caller's list untouched for the fallback.
    numbers.Clear();
    for (const NumberRange& r : retained)
        for (int64_t n = r.from; n <= r.to; ++n)
            numbers.Add(static_cast<int>(n));
    return true;
}

void TQXDbCompetitors::QuerySelectNumbers(TQXList2<int>& numbers, const TQXList2<int>& sort,
                                          TQXCompetitorsFilter* filter) {
    // The shortcut's numbers need not belong to any record; the fallback lists only the numbers
    // that records hold.
    if (!SelectNumberRanges(numbers, sort, filter))
        SelectNumbersWhere(FilterCondition(filter), sort, numbers);
}

void TQXDbCompetitors::SelectNumbersMulti(TQXList2<int>& numbers, const TQXList2<int>& sort,
                                          const TQXFilterList& filters, int join) {
    // The multi-filter form never takes the range shortcut.
    SelectNumbersWhere(FiltersCondition(filters, join), sort, numbers);
}

void TQXDbCompetitors::SelectDistinctValues(TQXList2<WideString>& values, int field,
                                            const AnsiString& test, const AnsiString& condition) {
    // The list is not cleared here; both callers clear it first. The test is appended right after
    // the column, as in " <> ''", and values are listed in the column's stored order.
    const AnsiString column = ColumnName(field);
    AnsiString statement =
        "SELECT DISTINCT(" + column + ") FROM " + tableName_ + " WHERE " + column + test;
    if (!condition.empty())
        statement += " AND (" + condition + ")";
    TQXDbQuery query;
    query.SetDb(GetDb());
    query.Execute(statement + " ORDER BY " + column);
    for (int r = 1; r <= query.RowCount(); ++r)
        values.Add(query.CellWide(r, 1));
}

// Scrambled values would list in their stored form, and types without a column
// have nothing to list.
void TQXDbCompetitors::QuerySelectDistinct(TQXList2<WideString>& values, int field,
                                           TQXCompetitorsFilter* filter) {
    // The joined name is above fieldCount_ and lists nothing. Scrambled fields (type 6) and
    // unknown types also leave the list empty.
    values.Clear();
    if (field < 1 || field > fieldCount_)
        return;
    const int type = FieldType(field);
    if (type == qftText)
        SelectDistinctValues(values, field, " <> ''", FilterCondition(filter));
    else if (type >= qftDecimal && type <= qftBoolean)
        SelectDistinctValues(values, field, " <> 0", FilterCondition(filter));
}

void TQXDbCompetitors::SelectDistinctMulti(TQXList2<WideString>& values, int field,
                                           const TQXFilterList& filters, int join) {
    values.Clear();
    if (field < 1 || field > fieldCount_)
        return;
    const int type = FieldType(field);
    // Scrambled fields (type 6) and unknown type codes list nothing; types 0 to 5 are all tested
    // against ''.
    if (type >= qftText && type <= qftBoolean)
        SelectDistinctValues(values, field, " <> ''", FiltersCondition(filters, join));
}

// ---------------------------------------------------------------------------
// Readers

int TQXDbCompetitors::QueryCount() {
    // rowCount_ of -1 means not counted yet. Without the cache every call runs the count; with it,
    // the count is kept until the cache is forgotten.
    if (!cacheOn_ || rowCount_ == -1)
        rowCount_ = QueryKey("SELECT COUNT(C_IDX) FROM " + tableName_);
    return rowCount_;
}

// The row holds every column, C_IDX first. A key with no record is stored as an empty list, so
// later reads and Exists answer without a statement. The returned reference stays valid across
// later insertions because std::map does not move its elements.
const TQXList2<WideString>& TQXDbCompetitors::CachedRow(int key) {
    auto it = rowCache_.find(key);
    if (it != rowCache_.end())
        return it->second;
    query_.Execute("SELECT * FROM " + tableName_ + KeyCondition(key));
    TQXList2<WideString> cells;
    if (query_.RowCount() > 0)
        for (int c = 1; c <= query_.ColumnCount(); ++c)
            cells.Add(query_.CellWide(1, c));
    query_.Clear();
    return rowCache_.emplace(key, cells).first->second;
}

WideString TQXDbCompetitors::QueryFieldText(int key, int field) {
    const int nameField = NameField();
    const int firstNameField = FirstNameField();
    if (cacheOn_) {
        const TQXList2<WideString>& cells = CachedRow(key);
        const int n = cells.Count();
        // Column 1 is C_IDX, so field f is cell f + 1; for example, field 3 reads cells.Get(4). An
        // empty row answers empty for every field.
        auto cell = [&](int f) { return f >= 1 && f <= n - 1 ? cells.Get(f + 1) : WideString(); };
        if (field == JoinedNameField())
            return cell(nameField) + u" " + cell(firstNameField);
        return cell(field);
    }
    auto read = [&](int f) {
        const AnsiString column = ColumnName(f);
        if (column.empty())
            return WideString();
        return QueryWideValue("SELECT " + column + " FROM " + tableName_ + KeyCondition(key));
    };
    // The joined name of a missing record, or of a table lacking both parts, is a single space on
    // both paths. Without the cache each part costs its own statement.
    if (field == JoinedNameField())
        return (nameField != 0 ? read(nameField) : WideString()) + u" " +
               (firstNameField != 0 ? read(firstNameField) : WideString());
    return read(field);
}

// The joined name is text, whatever type the table gives its number.
WideString TQXDbCompetitors::QueryFieldDisplayText(int key, int field) {
    const WideString text = QueryFieldText(key, field);
    // Both an empty text and "0" count as no value for the decimal and date cases.
    const bool zero = text.empty() || text == u"0";
    switch (field == JoinedNameField() ? qftText : FieldType(field)) {
    case qftText:
        return text;
    case qftScrambledText:
        return UnscrambleFieldText(text);
    case qftDecimal: {
        const int decimals = Decimals(field);
        // A zero with no decimals shows empty, while a zero with decimals is still formatted at
        // that scale.
        if (zero && decimals <= 0)
            return WideString();
        return platform::AnsiToWide(FormatScaledInt(zero ? 0 : StrToIntDef(text, 0), decimals));
    }
    case qftDate:
        return zero ? WideString() : DateDaysToText(StrToIntDef(text, 0));
    // An integer has no zero test: 0 goes through the race-time pattern like any other value.
    case qftInteger:
        return platform::AnsiToWide(
            FormatRaceTime(StrToIntDef(text, 0), DisplayPattern(field), true));
    case qftListCode: {
        TQXListRef<int, WideString> list;
        ValueList(field, list);
        return list.GetValue(StrToIntDef(text, 0));
    }
    case qftBoolean:
        // Only the stored "1" shows as X; any other text shows empty.
        return text == u"1" ? u"X" : WideString();
    default:
        return WideString();
    }
}

int TQXDbCompetitors::QueryNumberOf(int key) {
    const int field = NumberField();
    // A missing record or a non-numeric number reads as 0.
    return field != 0 ? StrToIntDef(QueryFieldText(key, field), 0) : 0;
}

int TQXDbCompetitors::QueryFieldInt(int key, int field) {
    return StrToIntDef(QueryFieldText(key, field), 0);
}

int64_t TQXDbCompetitors::FieldInt64(int key, int field) {
    const AnsiString text = platform::WideToAnsi(QueryFieldText(key, field));
    // from_chars does not accept a leading '+', so it is skipped when something follows it. The
    // whole text must parse: "+42" gives 42, while "42a", "" or a value beyond 64 bits gives 0.
    const char* begin = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
    int64_t value = 0;
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool TQXDbCompetitors::FieldBool(int key, int field) { return QueryFieldText(key, field) == u"1"; }

// ---------------------------------------------------------------------------
// Retrying forms

int TQXDbCompetitors::FindByNumber(int number) {
    // Each attempt runs the whole reader again, cache check included. After the last attempt the
    // value passed here is answered.
    return ReadWhileBusy([&] { return QueryFindByNumber(number); }, 0);
}

int TQXDbCompetitors::FindByField(int field, const WideString& value) {
    return ReadWhileBusy([&] { return QueryFindByField(field, value); }, 0);
}

int TQXDbCompetitors::FindLike(int field, const WideString& prefix, TQXCompetitorsFilter* filter) {
    return ReadWhileBusy([&] { return QueryFindLike(field, prefix, filter); }, 0);
}

int TQXDbCompetitors::Count() {
    return ReadWhileBusy([&] { return QueryCount(); }, 0);
}

int TQXDbCompetitors::NumberOf(int key) {
    return ReadWhileBusy([&] { return QueryNumberOf(key); }, 0);
}

WideString TQXDbCompetitors::FieldText(int key, int field) {
    return ReadWhileBusy([&] { return QueryFieldText(key, field); }, WideString());
}

WideString TQXDbCompetitors::FieldDisplayText(int key, int field) {
    return ReadWhileBusy([&] { return QueryFieldDisplayText(key, field); }, WideString());
}

int TQXDbCompetitors::FieldInt(int key, int field) {
    return ReadWhileBusy([&] { return QueryFieldInt(key, field); }, 0);
}

bool TQXDbCompetitors::Select(TQXList2<int>& keys, const TQXList2<int>& sort,
                              TQXCompetitorsFilter* filter) {
    // The list readers clear or fill the caller's list on each attempt; the returned flag says
    // whether one attempt completed.
    return ReadListBounded([&] { QuerySelect(keys, sort, filter); });
}

bool TQXDbCompetitors::SelectMulti(TQXList2<int>& keys, const TQXList2<int>& sort,
                                   const TQXFilterList& filters, int join) {
    return ReadListBounded([&] { QuerySelectMulti(keys, sort, filters, join); });
}

bool TQXDbCompetitors::SelectNumbers(TQXList2<int>& numbers, const TQXList2<int>& sort,
                                     TQXCompetitorsFilter* filter) {
    return ReadListBounded([&] { QuerySelectNumbers(numbers, sort, filter); });
}

bool TQXDbCompetitors::SelectDistinct(TQXList2<WideString>& values, int field,
                                      TQXCompetitorsFilter* filter) {
    return ReadListBounded([&] { QuerySelectDistinct(values, field, filter); });
}
