/*
 * Tests the filter dialog's rules without its window: operator captions and their codes, range
 * texts, counting, file extensions, change detection, filters built from a table field, filter
 * lists stored as parameters, the backup stamp and the three-backup rotation. Free functions are
 * checked against tables of cases. The fixture tests use the fixture's table, its parameter store,
 * a second database handle `other` and a clock. FilterListHolder owns the filters a test adds to a
 * TQXFilterList. The rotation tests read backups back through ReadFilterListTexts and read raw
 * keys through Stored, so they check both the values and the key layout.
 */
#include "Common/Qxlib/dialogs/qxfilterrules.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "tests/Common/Qxlib/dialogs/filter_fixture.h"
#include "tests/support/list_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Name, mode and conditions of a filter in one line, for comparisons.
std::string Describe(TQXCompetitorsFilter* filter) {
    // Gives, for example, "kept/1" for a filter without conditions, or "Men/0 [6,0,1]" with one
    // condition; each condition is the field, operation and value at the same 1-based index of the
    // three lists.
    std::string out = platform::Utf16ToUtf8(filter->Name) + "/" + std::to_string(filter->Mode);
    for (int i = 1; i <= filter->Fields.Count(); ++i)
        out += " [" + std::to_string(filter->Fields.Get(i)) + "," +
               std::to_string(filter->Operations.Get(i)) + "," +
               platform::Utf16ToUtf8(filter->Values.Get(i)) + "]";
    return out;
}

class FilterListHolder {
public:
    // Filters are added as pointers released from their unique_ptr, and the holder deletes each
    // one when it goes out of scope.
    ~FilterListHolder() {
        for (int i = 1; i <= list.Count(); ++i)
            delete list.Get(i);
    }
    std::vector<std::string> Described() {
        std::vector<std::string> out;
        for (int i = 1; i <= list.Count(); ++i)
            out.push_back(Describe(list.Get(i)));
        return out;
    }
    TQXFilterList list;
};

} // namespace

TEST(FilterRules, OperatorCaptionsCycleAndGiveTheirOperation) {
    struct Case {
        int operation;
        const char16_t* current;
        const char16_t* shown;
    } cases[] = {
        {0, u"~", u"="},
        {1, u"=", u"~"},
        {2, u"=", u"<>"},
        // Codes the dialog cannot show keep what the button showed.
        {3, u"~", u"~"},
        {4, u"=", u"="},
        {5, u"<>", u"<>"},
        {-1, u"~", u"~"},
    };
    // Codes 0, 1 and 2 map to "=", "~" and "<>"; any other code returns the caption passed in,
    // unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(FilterOperatorCaption(c.operation, c.current), c.shown) << c.operation;

    // The button cycles through "=", "~" and "<>"; an unknown caption, even an empty one, restarts
    // the cycle at "=".
    EXPECT_EQ(NextFilterOperatorCaption(u"="), u"~");
    EXPECT_EQ(NextFilterOperatorCaption(u"~"), u"<>");
    EXPECT_EQ(NextFilterOperatorCaption(u"<>"), u"=");
    EXPECT_EQ(NextFilterOperatorCaption(u""), u"=");
    EXPECT_EQ(FilterOperationOfCaption(u"~"), cfoStartsWith);
    EXPECT_EQ(FilterOperationOfCaption(u"<>"), cfoNotEqual);
    EXPECT_EQ(FilterOperationOfCaption(u"="), cfoEqual);
    // An unknown caption reads as cfoEqual, the same fallback the cycle uses.
    EXPECT_EQ(FilterOperationOfCaption(u"?"), cfoEqual);
}

TEST(FilterRules, RangeTextsAndBounds) {
    EXPECT_EQ(FilterRangeText(-5, 1250), u"-5|1250");
    struct Case {
        const char16_t* value;
        int low, high;
    } cases[] = {
        {u"12|34", 12, 34}, {u"7", 7, 0}, {u"x|9", 0, 9}, {u"", 0, 0}, {u"1|2|3", 1, 2},
    };
    // Bound 1 is the text before the first "|" and bound 2 the text after it. A missing or
    // non-numeric part reads as 0, and anything after a second "|" is ignored, so "1|2|3" gives 1
    // and 2.
    for (const Case& c : cases) {
        EXPECT_EQ(FilterRangeBound(c.value, 1), c.low) << platform::Utf16ToUtf8(c.value);
        EXPECT_EQ(FilterRangeBound(c.value, 2), c.high) << platform::Utf16ToUtf8(c.value);
    }
}

TEST(FilterRules, CountingTakesEveryEntryOfTheNumbersThatIsSelected) {
    TQXList2<int> numbers = IntList({4, 1, 4, 9, 2});
    EXPECT_EQ(CountAmongSelected(numbers, IntList({1, 4, 7})), 3); // 4 twice
    // An empty list on either side counts 0.
    EXPECT_EQ(CountAmongSelected(numbers, IntList({})), 0);
    EXPECT_EQ(CountAmongSelected(IntList({}), IntList({1})), 0);
}

TEST(FilterRules, FileExtensionIsAppendedUnlessItIsThere) {
    struct Case {
        const char16_t* path;
        const char16_t* extension;
        const char16_t* result;
    } cases[] = {
        {u"/f/list", u"flt", u"/f/list.flt"},           {u"/f/list.FLT", u"flt", u"/f/list.FLT"},
        {u"/f/list.flts", u"flt", u"/f/list.flts.flt"}, {u"/f/list.Flts", u"flts", u"/f/list.Flts"},
        {u"/f/list.flt", u"flts", u"/f/list.flt.flts"},
    };
    // Case is ignored, but only the whole last suffix is compared: "list.FLT" keeps its name,
    // while "list.flts" with "flt" gains a new extension.
    for (const Case& c : cases)
        EXPECT_EQ(WithFileExtension(c.path, c.extension), c.result)
            << platform::Utf16ToUtf8(c.path);
}

TEST_F(FilterDialogTest, ChangesOfAListAreTheTextsPositionByPosition) {
    FilterListHolder holder;
    holder.list.Add(FilterOf(Lines({u"A", u"0"})).release());
    holder.list.Add(FilterOf(Lines({u"B", u"1", u"2", u"0", u"Du"})).release());
    const TQXList2<WideString> texts = WideList({u"A\r\n0", u"B\r\n1\r\n2\r\n0\r\nDu"});
    // Texts match when there are as many as there are filters and each equals the filter at its
    // position, with lines joined by CR LF.
    EXPECT_FALSE(FilterListChanged(texts, holder.list));
    // The same texts in another order count as a change.
    EXPECT_TRUE(FilterListChanged(WideList({u"B\r\n1\r\n2\r\n0\r\nDu", u"A\r\n0"}), holder.list));
    EXPECT_TRUE(FilterListChanged(WideList({u"A\r\n0"}), holder.list));
    // Renaming the first filter changes its text, so the old texts no longer match.
    holder.list.Get(1)->SetName(u"A2");
    EXPECT_TRUE(FilterListChanged(texts, holder.list));
}

// One filter per value of a field, named and conditioned by the field's type.
TEST_F(FilterDialogTest, FiltersOfAFieldFollowTheFieldsType) {
    // The first competitor gets a time value, yet the time field still yields only one untitled
    // filter.
    table.UpdateRecordChecked(keys[0], {{kTime, u"61000"}});
    Add(5, u"Morel", u"Luc", {{kSex, u"7"}}); // a code the list does not know
    struct Case {
        int field;
        std::vector<std::string> filters;
    } cases[] = {
        {kNum,
         {"1  Dupont Jean/0 [1,0,1|1]", "2  Durand Anne/0 [1,0,2|2]", "3  Martin Paul/0 [1,0,3|3]",
          "4  Petit Léa/0 [1,0,4|4]", "5  Morel Luc/0 [1,0,5|5]"}},
        {kName,
         {"Dupont/0 [2,0,Dupont]", "Durand/0 [2,0,Durand]", "Martin/0 [2,0,Martin]",
          "Morel/0 [2,0,Morel]", "Petit/0 [2,0,Petit]", "Robert/0 [2,0,Robert]"}},
        {kSex, {"Men/0 [6,0,1]", "Women/0 [6,0,2]", "/0 [6,0,7]"}},
        {kPoints, {"12.50/0 [8,0,1250|1250]", "20.00/0 [8,0,2000|2000]"}},
        {kBirth, {platform::Utf16ToUtf8(DateDaysToText(40000)) + "/0 [7,0,40000|40000]"}},
        // Types without a condition of their own: filters without title.
        {kPaid, {"/0"}},
        {kTime, {"/0"}},
        {kSecret, {}},
        {0, {}},
    };
    // Numbers, points and dates give a range whose two bounds equal the value, for example
    // 1250|1250 for 12.50 points. Names come out in alphabetical order. The unknown sex code 7
    // gives a filter with an empty name.
    for (const Case& c : cases) {
        FilterListHolder holder;
        // Each case starts from a list holding "kept/1", which shows that new filters are appended
        // after it; the return value counts only the appended ones.
        holder.list.Add(FilterOf(u"kept\r\n1").release());
        EXPECT_EQ(AppendFiltersOfField(table, c.field, holder.list),
                  static_cast<int>(c.filters.size()))
            << c.field;
        std::vector<std::string> expected = {"kept/1"};
        expected.insert(expected.end(), c.filters.begin(), c.filters.end());
        EXPECT_EQ(holder.Described(), expected) << c.field;
    }
}

TEST_F(FilterDialogTest, StoredListsKeepLongMultiLineTexts) {
    const WideString longName(300, u'é'); // 600 bytes of UTF-8: three pieces
    const TQXList2<WideString> texts =
        WideList({u"Hommes\r\n0\r\n6\r\n0\r\n1", u"", (longName + u"\r\n1").c_str()});
    WriteFilterListTexts(parameters, "FILTERS_LIST", texts);
    EXPECT_EQ(Stored("FILTERS_LIST_COUNT"), "3");
    EXPECT_EQ(Stored("FILTERS_LIST_INDEX1_LINE1"), "Hommes\\CR\\0\\CR\\6\\CR\\0\\CR\\1");
    EXPECT_EQ(Stored("FILTERS_LIST_INDEX2_COUNT"), "0");
    EXPECT_EQ(Stored("FILTERS_LIST_INDEX3_COUNT"), "605");
    TQXList2<WideString> read;
    // Reading back rebuilds the same three texts, line breaks included.
    EXPECT_TRUE(ReadFilterListTexts(parameters, "FILTERS_LIST", read));
    EXPECT_EQ(Items(read), Items(texts));

    // A list without a count reads as empty; a read that cannot be made
    // keeps nothing and says so.
    EXPECT_TRUE(ReadFilterListTexts(parameters, "NONE", read));
    EXPECT_EQ(read.Count(), 0);
    // The second handle's exclusive transaction blocks the read until its COMMIT.
    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(ReadFilterListTexts(parameters, "FILTERS_LIST", read));
    other.Exec("COMMIT");
}

TEST_F(FilterDialogTest, BackupStampIsTheDateAndTheHoursAndMinutes) {
    EXPECT_EQ(FilterBackupStamp(), DateDaysToText(EncodeDateDays(2024, 3, 9)) + u" 14h05");
    clock.SetNow({2024, 3, 10, 9, 7, 0, 0});
    // The hour is padded to two characters with a space and the minutes with a zero, so 9:07 gives
    // " 9h07", hence two spaces after the date.
    EXPECT_EQ(FilterBackupStamp(), DateDaysToText(EncodeDateDays(2024, 3, 10)) + u"  9h07");
}

// Three lists accepted in a row fill the three backups; a fourth drops the
// oldest. Each backup keeps its own date and time.
TEST_F(FilterDialogTest, RotationKeepsTheLastThreeLists) {
    const TQXList2<WideString> lists[] = {WideList({u"A\r\n0"}), WideList({u"B1\r\n0", u"B2\r\n1"}),
                                          WideList({u"C\r\n0"}), WideList({u"D\r\n1"})};
    const WideString stamps[] = {u"day 1", u"day 2", u"day 3", u"day 4"};
    // After four rotations, backups 1, 2 and 3 hold the fourth, third and second lists, and the
    // first list is gone.
    for (int i = 0; i < 4; ++i)
        RotateFilterBackups(parameters, lists[i], stamps[i]);
    const int expected[] = {3, 2, 1}; // backup n holds list expected[n - 1]
    for (int n = 1; n <= 3; ++n) {
        TQXList2<WideString> read;
        ASSERT_TRUE(ReadFilterListTexts(parameters, FilterBackupPrefix(n), read));
        EXPECT_EQ(Items(read), Items(lists[expected[n - 1]])) << n;
        EXPECT_EQ(parameters.ReadLines(FilterBackupPrefix(n) + "_DATETIME"),
                  stamps[expected[n - 1]])
            << n;
    }
    // Keys beyond a count stay where they were.
    EXPECT_EQ(Stored("FILTERS_LIST2_INDEX2_LINE1"), "B2\\CR\\1");
    // Backup 2 now holds the one-entry third list; the read above stopped at this count, so the
    // INDEX2 key left over from the second list was not read.
    EXPECT_EQ(Stored("FILTERS_LIST2_COUNT"), "1");
}

TEST_F(FilterDialogTest, FirstRotationWritesEmptyOlderBackups) {
    RotateFilterBackups(parameters, WideList({u"A\r\n0"}), u"now");
    EXPECT_EQ(Stored("FILTERS_LIST1_COUNT"), "1");
    EXPECT_EQ(Stored("FILTERS_LIST1_INDEX1_LINE1"), "A\\CR\\0");
    EXPECT_EQ(Stored("FILTERS_LIST1_DATETIME_LINE1"), "now");
    // Backups 2 and 3 did not exist before, so they are written as lists with count 0, and backup
    // 2 also gets an empty stamp.
    EXPECT_EQ(Stored("FILTERS_LIST2_COUNT"), "0");
    EXPECT_EQ(Stored("FILTERS_LIST2_DATETIME_COUNT"), "0");
    EXPECT_EQ(Stored("FILTERS_LIST3_COUNT"), "0");
    // No transaction stays open once the rotation returns.
    EXPECT_FALSE(db.InTransaction());
}

// A rotation that fails anywhere leaves every backup as it was: never two
// copies of one list and the accepted one lost.
TEST_F(FilterDialogTest, FailedRotationMovesNothing) {
    RotateFilterBackups(parameters, WideList({u"A\r\n0"}), u"one");
    RotateFilterBackups(parameters, WideList({u"B\r\n0"}), u"two");
    // The trigger, added through the second handle, aborts the insert of backup 1's count partway
    // through the rotation.
    other.Exec("CREATE TRIGGER REFUSE BEFORE INSERT ON TPARAMETERS WHEN "
               "NEW.C_PARAM='FILTERS_LIST1_COUNT' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The error surfaces as TQXDbException, and the checks below show every write of the rotation
    // undone: backups 1 and 2 still hold B and A, and backup 3 stays empty.
    EXPECT_THROW(RotateFilterBackups(parameters, WideList({u"C\r\n0"}), u"three"), TQXDbException);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Stored("FILTERS_LIST1_INDEX1_LINE1"), "B\\CR\\0");
    EXPECT_EQ(Stored("FILTERS_LIST2_INDEX1_LINE1"), "A\\CR\\0");
    EXPECT_EQ(Stored("FILTERS_LIST3_COUNT"), "0");
    EXPECT_EQ(Stored("FILTERS_LIST1_DATETIME_LINE1"), "two");
}

TEST_F(FilterDialogTest, RotationWaitsABoundedTimeForABusyDatabase) {
    RotateFilterBackups(parameters, WideList({u"A\r\n0"}), u"one");
    // This value, read through the other handle, shows later whether anything was written to
    // TPARAMETERS.
    const int before = other.GetUpdateValue("TPARAMETERS");
    other.Exec("BEGIN EXCLUSIVE");
    try {
        RotateFilterBackups(parameters, WideList({u"B\r\n0"}), u"two");
        ADD_FAILURE() << "the rotation went through a locked database";
    } catch (const TQXDbException& e) {
        EXPECT_TRUE(e.IsBusyOrLocked());
    }
    // Each attempt fails as busy while the lock is held, with one pause between consecutive
    // attempts and none after the last.
    EXPECT_EQ(clock.PauseCount(), DbWriteAttempts - 1);
    other.Exec("COMMIT");
    // The failed rotation wrote nothing to the table.
    EXPECT_EQ(other.GetUpdateValue("TPARAMETERS"), before);
    EXPECT_EQ(Stored("FILTERS_LIST1_INDEX1_LINE1"), "A\\CR\\0");

    // The other program lets go while the rotation waits: it goes through.
    ReleasingClock releasing;
    // While this scope lasts, pauses go to `releasing`, whose onPause commits the lock during a
    // wait, so a later attempt goes through.
    platform::ScopedClock useReleasing(releasing);
    other.Exec("BEGIN EXCLUSIVE");
    releasing.onPause = [&] { other.Exec("COMMIT"); };
    RotateFilterBackups(parameters, WideList({u"B\r\n0"}), u"two");
    EXPECT_EQ(Stored("FILTERS_LIST1_INDEX1_LINE1"), "B\\CR\\0");
    EXPECT_EQ(Stored("FILTERS_LIST2_INDEX1_LINE1"), "A\\CR\\0");
}
