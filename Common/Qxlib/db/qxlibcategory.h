#pragma once
// TQXCategory: the competitor categories of an event (age and sex classes),
// the in-memory copy of up to 46 rows kept in a parameters table. Each row
// gives a sex, a range of birth years and the category's name; a competitor
// takes the name of the first row that fits his sex and birth year.
//
// Keys, for a key prefix P ("COMPETITORS" in an event) and a row n of 1 to 46:
//   P_CATEGORYn_SEX       0 any sex, a positive code the competitor's sex
//                         code must equal, -1 a name-only row
//   P_CATEGORYn_YEAR_MIN  first birth year of the row
//   P_CATEGORYn_YEAR_MAX  last birth year of the row
//   P_CATEGORYn_NAME      the category's name
//   P_CATEGORY_UPDATE     change counter of the whole table, raised by every
//                         writer
// A missing key reads as 0 or the empty text. The same keys, in section
// "Parameters", make a category grid file (".cat").
//
// A name-only row (sex -1) fits nobody by sex and year: it only lets a
// competitor keep a category that the grid does not compute ("Invité").
// The copy reloads itself when the change counter moved, so that another
// writer (the timing program) is seen at the next lookup.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

class TQXDbParameters;

class TQXCategory {
public:
    static constexpr int RowCount = 46;

    TQXCategory();
    TQXCategory(const TQXCategory&) = delete;
    TQXCategory& operator=(const TQXCategory&) = delete;

    // Empties the rows; the next reload reads them whatever the counter.
    void Reset();
    void SetPrefix(const AnsiString& prefix);
    // Binds the table (not owned; null for none), then resets.
    void SetParameters(TQXDbParameters* parameters);
    // Reads the rows again when the change counter differs from the one of
    // the last load. Name-only rows come first, in reverse order of their row
    // numbers (row 1 stays behind later ones); the others keep their order.
    // A read that gives up leaves the categories not loaded, to be read again
    // at the next call.
    void ReloadCategories();
    // Not loaded, or no loaded row has a name.
    bool IsEmpty() const;
    // The name of the first row that fits, the current name when a
    // name-only row carries it exactly, the empty text when nothing fits or
    // nothing is loaded.
    WideString FindCategory(int sex, int birthYear, const WideString& current) const;

private:
    int updateCounter_ = -1;
    AnsiString prefix_ = "COMPETITORS";
    TQXList2<int> sexes_;
    TQXList2<int> firstYears_;
    TQXList2<int> lastYears_;
    TQXList2<WideString> names_;
    TQXDbParameters* parameters_ = nullptr;
};

// The keys of a row and of the change counter.
AnsiString CategoryKey(const AnsiString& prefix, int row, const char* item);
AnsiString CategoryUpdateKey(const AnsiString& prefix);

// Empties the 46 rows of the table and raises its change counter. The
// caller brackets the writes with a transaction; a database error passes.
void ClearCategories(TQXDbParameters& table, const AnsiString& prefix);
// Copies the 46 rows from the source (a grid file's section) to the
// destination and raises the destination's change counter. A source value
// that cannot be read raises TQXDbException before it is written.
void CopyCategories(TQXDbParameters& source, TQXDbParameters& destination,
                    const AnsiString& prefix);
