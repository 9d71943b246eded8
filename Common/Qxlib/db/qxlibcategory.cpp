/*
 * Keeps an in-memory copy of the category rows stored under a key prefix in a parameters table,
 * and picks a competitor's category from it. ReloadCategories compares the table's change counter
 * with updateCounter_ and rereads all rows only when it moved. It keeps them only when no read
 * gave up, and -1 in updateCounter_ marks the copy as not loaded. FindCategory and IsEmpty read
 * only the copy. ClearCategories and CopyCategories write a table directly and raise its counter,
 * so every loaded copy rereads at its next reload.
 */
#include "Common/Qxlib/db/qxlibcategory.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"

#include <string>

namespace {

// Sex code of a row that only keeps an existing name and never matches by sex and year.
constexpr int kNameOnly = -1;

// The change counter is a single read: a writer that cannot read it must not
// write a counter that another writer's raise would not follow.
void RaiseUpdateCounter(TQXDbParameters& table, const AnsiString& prefix) {
    const AnsiString key = CategoryUpdateKey(prefix);
    // A missing counter reads as 0, so the first raise stores 1.
    table.WriteInteger(key, table.ReadInteger(key, 0) + 1);
}

} // namespace

// Example: prefix "COMPETITORS", row 3, item "_NAME" gives "COMPETITORS_CATEGORY3_NAME".
AnsiString CategoryKey(const AnsiString& prefix, int row, const char* item) {
    return prefix + "_CATEGORY" + std::to_string(row) + item;
}

AnsiString CategoryUpdateKey(const AnsiString& prefix) { return prefix + "_CATEGORY_UPDATE"; }

TQXCategory::TQXCategory() { Reset(); }

void TQXCategory::Reset() {
    sexes_.Clear();
    firstYears_.Clear();
    lastYears_.Clear();
    names_.Clear();
    // -1 can never equal a counter that was read, so the next ReloadCategories always rereads.
    updateCounter_ = -1;
}

void TQXCategory::SetPrefix(const AnsiString& prefix) {
    prefix_ = prefix;
    Reset();
}

void TQXCategory::SetParameters(TQXDbParameters* parameters) {
    parameters_ = parameters;
    Reset();
}

// Rows are kept only when every one of them was read: after a give-up the
// categories stay unread (empty) and the next call reads them again.
void TQXCategory::ReloadCategories() {
    if (!parameters_)
        return;
    // A counter that cannot be read empties the copy, rather than keeping rows that may be stale.
    const TQXDbRead<int> counterRead =
        parameters_->ReadIntegerChecked(CategoryUpdateKey(prefix_), 0);
    if (!counterRead.Completed()) {
        Reset();
        return;
    }
    const int counter = counterRead.Value();
    // Same counter as the last complete load: the copy is current and nothing is read.
    if (counter == updateCounter_)
        return;
    Reset();
    const TQXDbGiveUpWatch watch;
    for (int row = 1; row <= RowCount; ++row) {
        const int sex = parameters_->ReadIntegerRetry(CategoryKey(prefix_, row, "_SEX"), 0);
        sexes_.Add(sex);
        firstYears_.Add(parameters_->ReadIntegerRetry(CategoryKey(prefix_, row, "_YEAR_MIN"), 0));
        lastYears_.Add(parameters_->ReadIntegerRetry(CategoryKey(prefix_, row, "_YEAR_MAX"), 0));
        names_.Add(parameters_->ReadWideStringRetry(CategoryKey(prefix_, row, "_NAME")));
        // The row just added is at the end and moves to position 1 (the lists are 1-based).
        // Example: rows A, B (name-only), C, D (name-only) end as D, B, A, C. A name-only row 1 is
        // already first and is left where it is.
        if (row > 1 && sex == kNameOnly) {
            const int last = sexes_.Count();
            auto toFront = [last](auto& list) {
                const auto value = list.Get(last);
                list.Delete(last);
                list.Insert(1, value);
            };
            toFront(sexes_);
            toFront(firstYears_);
            toFront(lastYears_);
            toFront(names_);
        }
    }
    // A retrying read inside the loop gave up, so some values may be the 0 or empty defaults. The
    // whole copy is dropped so that the next call reads again.
    if (watch.GaveUp()) {
        Reset();
        return;
    }
    updateCounter_ = counter;
}

// Looks only at the names, so a row with years but no name counts as empty.
bool TQXCategory::IsEmpty() const {
    if (updateCounter_ == -1)
        return true;
    for (int i = 1; i <= names_.Count(); ++i)
        if (!names_.Get(i).empty())
            return false;
    return true;
}

WideString TQXCategory::FindCategory(int sex, int birthYear, const WideString& current) const {
    if (updateCounter_ == -1)
        return WideString();
    for (int i = 1; i <= sexes_.Count(); ++i) {
        const int rowSex = sexes_.Get(i);
        // A name-only row matches only when current is exactly its name, and never by sex or year.
        if (rowSex == kNameOnly) {
            if (names_.Get(i) == current)
                return current;
            continue;
        }
        // A row sex of 0 fits every competitor. A positive row sex must equal the competitor's
        // code.
        if (rowSex > 0 && rowSex != sex)
            continue;
        // Both year bounds are inclusive. A cleared row (0, 0, 0) fits only birth year 0, and then
        // gives its empty name.
        if (birthYear < firstYears_.Get(i) || birthYear > lastYears_.Get(i))
            continue;
        return names_.Get(i);
    }
    return WideString();
}

void ClearCategories(TQXDbParameters& table, const AnsiString& prefix) {
    for (int row = 1; row <= TQXCategory::RowCount; ++row) {
        table.WriteInteger(CategoryKey(prefix, row, "_SEX"), 0);
        table.WriteInteger(CategoryKey(prefix, row, "_YEAR_MIN"), 0);
        table.WriteInteger(CategoryKey(prefix, row, "_YEAR_MAX"), 0);
        table.WriteWideString(CategoryKey(prefix, row, "_NAME"), WideString());
    }
    RaiseUpdateCounter(table, prefix);
}

void CopyCategories(TQXDbParameters& source, TQXDbParameters& destination,
                    const AnsiString& prefix) {
    for (int row = 1; row <= TQXCategory::RowCount; ++row) {
        for (const char* item : {"_SEX", "_YEAR_MIN", "_YEAR_MAX"}) {
            const AnsiString key = CategoryKey(prefix, row, item);
            // OrThrow raises before the write, so a failing source leaves earlier rows copied and
            // the counter not raised.
            destination.WriteInteger(key, source.ReadIntegerChecked(key, 0).OrThrow());
        }
        const AnsiString name = CategoryKey(prefix, row, "_NAME");
        destination.WriteWideString(name, source.ReadWideStringChecked(name).OrThrow());
    }
    RaiseUpdateCounter(destination, prefix);
}
