/*
 * Implements the window-free filter helpers. Operator captions map to operation codes through
 * their index in kOperatorCaptions, where an unknown caption is -1 internally and becomes
 * operation 0 or "=" in the public functions. Range values are "low|high" texts.
 * AppendFiltersOfField builds one filter with at most one condition per bib or distinct value.
 * Stored lists live in TQXDbParameters under keys made from a prefix plus _COUNT, _INDEXi and
 * _DATETIME. RotateFilterBackups shifts the three backups inside one transaction run through
 * WriteWhileBusy.
 */
#include "Common/Qxlib/dialogs/qxfilterrules.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

// The operator captions, by operation: equals, starts with, not equal.
constexpr int kOperatorCount = 3;
// The index is the operation code, and FilterOperationOfCaption casts it straight to
// TQXCompetitorsFilterOperation, so this order must match that enumeration.
constexpr const char16_t* kOperatorCaptions[kOperatorCount] = {u"=", u"~", u"<>"};

// The operation of a caption; -1 for none.
int OperatorOfCaption(const WideString& caption) {
    for (int operation = 0; operation < kOperatorCount; ++operation)
        if (caption == kOperatorCaptions[operation])
            return operation;
    return -1;
}

// With prefix "FILTERS_LIST2" these give FILTERS_LIST2_COUNT, FILTERS_LIST2_INDEX1 and
// FILTERS_LIST2_DATETIME.
AnsiString CountKey(const AnsiString& prefix) { return prefix + "_COUNT"; }
AnsiString IndexKey(const AnsiString& prefix, int i) {
    return prefix + "_INDEX" + std::to_string(i);
}
AnsiString DateTimeKey(const AnsiString& prefix) { return prefix + "_DATETIME"; }

// Moves the list stored under one backup prefix to another, date and time
// included.
void CopyBackup(TQXDbParameters& parameters, const AnsiString& from, const AnsiString& to) {
    // A source without a count reads as 0, so the destination gets count 0 but still takes the
    // source's date and time; its old index keys stay unread.
    const int count = parameters.ReadInteger(CountKey(from), 0);
    for (int i = 1; i <= count; ++i)
        parameters.WriteLines(IndexKey(to, i), parameters.ReadLines(IndexKey(from, i)));
    parameters.WriteInteger(CountKey(to), count);
    parameters.WriteLines(DateTimeKey(to), parameters.ReadLines(DateTimeKey(from)));
}

// A new filter of the table with at most one condition.
TQXCompetitorsFilter* NewFieldFilter(TQXDbCompetitors& table, const WideString& name, int field,
                                     const WideString* value) {
    TQXCompetitorsFilter* filter = table.NewFilter();
    filter->SetName(name);
    // With no value the filter gets a name but no condition.
    if (value)
        filter->AddCondition(field, cfoEqual, *value);
    return filter;
}

} // namespace

WideString FilterOperatorCaption(int operation, const WideString& current) {
    return operation >= 0 && operation < kOperatorCount ? WideString(kOperatorCaptions[operation])
                                                        : current;
}

WideString NextFilterOperatorCaption(const WideString& caption) {
    const int operation = OperatorOfCaption(caption);
    // "<>" is 2, and (2 + 1) % 3 = 0 gives "="; an unknown caption also gives "=".
    return kOperatorCaptions[operation < 0 ? 0 : (operation + 1) % kOperatorCount];
}

TQXCompetitorsFilterOperation FilterOperationOfCaption(const WideString& caption) {
    // std::max turns the -1 of an unknown caption into operation 0.
    return static_cast<TQXCompetitorsFilterOperation>(std::max(0, OperatorOfCaption(caption)));
}

WideString FilterRangeText(int low, int high) {
    return DecimalWide(low) + u"|" + DecimalWide(high);
}

int FilterRangeBound(const WideString& value, int n) {
    // For "5|12", n = 2 gives 12; a missing or non-numeric part gives 0.
    return StrToIntDef(GetSeparatedFieldWide(value, n, u"|", u"", true), 0);
}

int CountAmongSelected(const TQXList2<int>& numbers, const TQXList2<int>& selected) {
    // Duplicates in selected collapse into one map key, but each entry of numbers is tested on its
    // own: numbers 4, 4, 7 against selected 4 give 2.
    std::unordered_map<int, bool> among;
    among.reserve(static_cast<size_t>(selected.Count()));
    for (int i = 1; i <= selected.Count(); ++i)
        among[selected.Get(i)] = true;
    int count = 0;
    for (int i = 1; i <= numbers.Count(); ++i)
        count += among.count(numbers.Get(i)) ? 1 : 0;
    return count;
}

bool FilterListChanged(const TQXList2<WideString>& texts, const TQXFilterList& filters) {
    // A different count answers true without comparing any text.
    if (texts.Count() != filters.Count())
        return true;
    for (int i = 1; i <= filters.Count(); ++i)
        if (filters.Get(i)->SaveToText() != texts.Get(i))
            return true;
    return false;
}

int AppendFiltersOfField(TQXDbCompetitors& table, int field, TQXFilterList& filters) {
    const int before = filters.Count();
    // Field 0 appends nothing.
    if (field == 0)
        return 0;
    if (field == table.NumberField()) {
        // Sorting by the number field itself gives the bibs in ascending order.
        TQXList2<int> bibs, sort;
        sort.Add(field);
        table.SelectNumbers(bibs, sort, nullptr);
        // The name text after the bib is read from field FieldCount() + 1 of the bib's record.
        const int joinedName = table.FieldCount() + 1;
        for (int i = 1; i <= bibs.Count(); ++i) {
            const WideString bib = DecimalWide(bibs.Get(i));
            const WideString name =
                bib + u"  " + table.FieldText(table.FindByNumber(bibs.Get(i)), joinedName);
            // Bib 12 gives the range "12|12", matching only that bib.
            const WideString range = bib + u"|" + bib;
            filters.Add(NewFieldFilter(table, name, field, &range));
        }
        return filters.Count() - before;
    }

    TQXList2<WideString> values;
    table.SelectDistinct(values, field, nullptr);
    TQXListRef<int, WideString> codes;
    // Code texts are loaded only for list-code fields; for other types codes stays empty.
    if (table.FieldType(field) == qftListCode)
        table.ValueList(field, codes);
    for (int i = 1; i <= values.Count(); ++i) {
        const WideString& value = values.Get(i);
        // The value parsed as an integer, 0 when it is not one, is used by the decimal, date and
        // list-code cases.
        const int number = StrToIntDef(value, 0);
        const WideString range = value + u"|" + value;
        switch (table.FieldType(field)) {
        case qftText:
            filters.Add(NewFieldFilter(table, value, field, &value));
            break;
        case qftDecimal:
            // The name is the value formatted with the field's decimals; the condition keeps the
            // stored value in the range.
            filters.Add(NewFieldFilter(
                table, platform::AnsiToWide(FormatScaledInt(number, table.Decimals(field))), field,
                &range));
            break;
        case qftDate:
            filters.Add(NewFieldFilter(table, DateDaysToText(number), field, &range));
            break;
        case qftListCode: {
            const int position = codes.IndexOf(number);
            // A code missing from the value list gives a filter with an empty name but still the
            // condition on its value.
            filters.Add(NewFieldFilter(table, position > 0 ? codes.GetValueAt(position) : u"",
                                       field, &value));
            break;
        }
        default:
            filters.Add(NewFieldFilter(table, u"", field, nullptr));
            break;
        }
    }
    return filters.Count() - before;
}

// "list" with "flts" gives "list.flts"; "list.flts" comes back unchanged.
WideString WithFileExtension(const WideString& path, const WideString& extension) {
    return FileExtensionOf(path) == extension ? path : path + u"." + extension;
}

void ReportFileNotSaved(const WideString& path) {
    MsgError(GetMessageText("Common", "FileNotSaved", u"Le fichier n'a pas pu être enregistré") +
             GetLabelSuffix() + u" " + path);
}

// n = 2 gives "FILTERS_LIST2".
AnsiString FilterBackupPrefix(int n) { return kFilterListFilePrefix + std::to_string(n); }

bool ReadFilterListTexts(TQXDbParameters& parameters, const AnsiString& prefix,
                         TQXList2<WideString>& texts) {
    // Cleared first, so after a failure the texts hold only what this call read.
    texts.Clear();
    try {
        const int count = parameters.ReadInteger(CountKey(prefix), 0);
        for (int i = 1; i <= count; ++i)
            texts.Add(parameters.ReadLines(IndexKey(prefix, i)));
    } catch (const TQXDbException&) {
        return false;
    }
    return true;
}

void WriteFilterListTexts(TQXDbParameters& parameters, const AnsiString& prefix,
                          const TQXList2<WideString>& texts) {
    // The count goes first; old index keys beyond a smaller count stay in the table but are never
    // read.
    parameters.WriteInteger(CountKey(prefix), texts.Count());
    for (int i = 1; i <= texts.Count(); ++i)
        parameters.WriteLines(IndexKey(prefix, i), texts.Get(i));
}

WideString FilterBackupStamp() {
    return DateDaysToText(TodayDays()) + u" " +
           platform::AnsiToWide(FormatRaceTime(DayTimeMs(), "HHMM", true));
}

void RotateFilterBackups(TQXDbParameters& parameters, const TQXList2<WideString>& texts,
                         const WideString& stamp) {
    const AnsiString newest = FilterBackupPrefix(1);
    // WriteWhileBusy may run the lambda again, so every step is inside it and a retry starts with
    // a fresh transaction.
    WriteWhileBusy([&] {
        TQXDbTransactionGuard guard;
        guard.Begin(&parameters);
        // 2 moves to 3 before 1 moves to 2; in the other order backup 2 would be overwritten
        // before it was copied.
        CopyBackup(parameters, FilterBackupPrefix(2), FilterBackupPrefix(3));
        CopyBackup(parameters, newest, FilterBackupPrefix(2));
        WriteFilterListTexts(parameters, newest, texts);
        // The stamp is written under the newest prefix's date key, after its texts and inside the
        // same transaction.
        parameters.WriteLines(DateTimeKey(newest), stamp);
        guard.Commit();
    });
}
