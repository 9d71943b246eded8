/*
 * Drives the list-picker dialog through SelectFromList and also directly through its grid
 * callbacks. Pick arms a hook for the next modal form, lets pending events run, performs the
 * test's action on the picker and returns what SelectFromList answered. Shown reads the first
 * column of each data row through OnGetCell to reveal the row order. The tests check several
 * behaviours: sorting by the date title reorders the rows while the answer stays an entry number,
 * and cancelling answers 0. They also cover the column and row layout with and without dates, cell
 * texts and types, and the height fitted to the screen.
 */
#include "Common/Qxlib/dialogs/qxdialogselect.h"

#include "Common/Qxlib/controls/qximagelist.h"
#include "Common/Qxlib/utils/qxliblistpicker.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;
using donotuse::TQXDialogSelect;

namespace {

// Wraps the titles in the list type SelectFromList takes, in the order given.
TQXList2<WideString> Titles(std::initializer_list<const char16_t*> texts) {
    TQXList2<WideString> list;
    for (const char16_t* t : texts)
        list.Add(t);
    return list;
}

// Dates are plain ints here; the cell test encodes a real day with EncodeDateDays.
TQXList2<int> Days(std::initializer_list<int> days) {
    TQXList2<int> list;
    for (int d : days)
        list.Add(d);
    return list;
}

// Runs SelectFromList and acts on the picker once it is up.
int Pick(std::function<void(TQXDialogSelect*)> action, const TQXList2<WideString>& titles,
         const TQXList2<int>& dates, int preselected) {
    // The hook must be armed before SelectFromList is called, because that call does not return
    // until the dialog closes. The dynamic_cast fails the test if some other form opens.
    guitest::OnNextModal([action](TCustomForm* form) {
        auto* picker = dynamic_cast<TQXDialogSelect*>(form);
        ASSERT_NE(picker, nullptr);
        // Pending events run first, so the picker is fully shown before the action touches it.
        guitest::ProcessEvents();
        action(picker);
    });
    return SelectFromList(u"Events", &titles, &dates, preselected);
}

// The entries in the order the rows show them (the first column's numbers).
std::vector<WideString> Shown(TQXDialogSelect* picker) {
    std::vector<WideString> out;
    // RowCount minus FixedRows is the number of data rows, which start at row 1 below the title
    // row.
    for (int row = 1; row <= picker->Grid->RowCount() - picker->Grid->FixedRows(); ++row) {
        WideString text;
        // The type is an out parameter the callback fills in; only the text is kept.
        TQXGridColType type = gctLeft;
        picker->Grid->OnGetCell(picker->Grid, 1, row, text, type);
        out.push_back(text);
    }
    return out;
}

// Finds a panel button by its component name, or returns nullptr when none matches.
TButton* FindButton(TQXDialogSelect* picker, const char* name) {
    for (int i = 0; i < picker->PanelButtons->ComponentCount(); ++i)
        if (picker->PanelButtons->Components(i)->Name() == name)
            return dynamic_cast<TButton*>(picker->PanelButtons->Components(i));
    return nullptr;
}

void DoubleClickTitle(TQXDialogSelect* picker, int col) {
    // Row 0 is the title row, so a point 5 pixels inside its top-left corner lands on that
    // column's title.
    const TRect r = picker->Grid->CellRect(col, 0);
    guitest::DoubleClick(picker->Grid, r.left + 5, r.top + 5);
}

} // namespace

TEST(SelectFromList, DateTitleSortsNewestFirstAndTheChoiceIsTheEntry) {
    const auto titles = Titles({u"Ten", u"Thirty", u"Twenty"});
    const auto dates = Days({10, 30, 20});
    std::vector<WideString> listed, sorted;
    int rowOfEntry1 = 0;
    int result = Pick(
        [&](TQXDialogSelect* p) {
            listed = Shown(p);
            DoubleClickTitle(p, 2); // the date title
            sorted = Shown(p);
            // GoToEntry moves to whichever row shows entry 1; after sorting by date (30, 20, 10)
            // that is row 3.
            p->GoToEntry(1);
            rowOfEntry1 = p->Grid->Row();
            // A click on the row: Enter right after a title press opens no cell.
            const TRect r = p->Grid->CellRect(1, rowOfEntry1);
            guitest::Click(p->Grid, r.left + 5, r.top + 5);
            guitest::PressKey(p->Grid, VK_RETURN);
        },
        titles, dates, 0);
    EXPECT_EQ(listed, (std::vector<WideString>{u"1", u"2", u"3"}));
    EXPECT_EQ(sorted, (std::vector<WideString>{u"2", u"3", u"1"}));
    EXPECT_EQ(rowOfEntry1, 3);
    // The answer is the entry number 1, not row 3 where that entry was shown.
    EXPECT_EQ(result, 1);
}

TEST(SelectFromList, OtherTitlesBringTheListOrderBack) {
    const auto titles = Titles({u"Ten", u"Thirty", u"Twenty"});
    const auto dates = Days({10, 30, 20});
    std::vector<WideString> back;
    int result = Pick(
        [&](TQXDialogSelect* p) {
            DoubleClickTitle(p, 2);
            DoubleClickTitle(p, 1);
            back = Shown(p);
            // Entry 3 was preselected; once the list order is back, row 1 holds entry 1, so Ok
            // answers 1.
            p->Grid->SetRow(1);
            FindButton(p, "DefaultBtnOk")->Click();
        },
        titles, dates, 3);
    EXPECT_EQ(back, (std::vector<WideString>{u"1", u"2", u"3"}));
    EXPECT_EQ(result, 1);
}

TEST(SelectFromList, CancelAndEscAnswerNothing) {
    const auto titles = Titles({u"A", u"B"});
    const auto dates = Days({1, 2});
    // Both ways of closing answer 0, whatever entry was preselected.
    EXPECT_EQ(
        Pick([](TQXDialogSelect* p) { guitest::PressKey(p->Grid, VK_ESCAPE); }, titles, dates, 2),
        0);
    EXPECT_EQ(Pick([](TQXDialogSelect* p) { FindButton(p, "DefaultBtnCancel")->Click(); }, titles,
                   dates, 2),
              0);
}

TEST(SelectFromList, EnterAndDoubleClickChooseTheCurrentEntry) {
    const auto titles = Titles({u"A", u"B", u"C"});
    const auto dates = Days({1, 2, 3});
    EXPECT_EQ(
        Pick([](TQXDialogSelect* p) { guitest::PressKey(p->Grid, VK_RETURN); }, titles, dates, 2),
        2);
    // The list is unsorted, so row 3 holds entry 3, and the double click answers it even though
    // entry 1 was preselected.
    EXPECT_EQ(Pick(
                  [](TQXDialogSelect* p) {
                      const TRect r = p->Grid->CellRect(1, 3);
                      guitest::DoubleClick(p->Grid, r.left + 5, r.top + 5);
                  },
                  titles, dates, 1),
              3);
}

TEST(SelectFromList, PreselectionOutsideTheListStartsOnTheFirstEntry) {
    const auto titles = Titles({u"A", u"B", u"C"});
    const auto dates = Days({1, 2, 3});
    // 0, -1 and 4 all lie outside 1..3 for three entries.
    for (int preselected : {0, -1, 4}) {
        int current = -1;
        Pick(
            [&](TQXDialogSelect* p) {
                current = p->SelectedEntry();
                // Cancel closes the dialog, so Pick can return.
                p->SetModalResult(mrCancel);
            },
            titles, dates, preselected);
        EXPECT_EQ(current, 1) << preselected;
    }
}

TEST(SelectFromList, RegisteredItAnswersTheLibrarysPickFromList) {
    // The current picker is saved and put back at the end, so later tests keep it.
    TQXListPicker* previous = GetListPicker();
    RegisterListPicker();
    const auto titles = Titles({u"A", u"B", u"C"});
    const auto dates = Days({1, 2, 3});
    WideString caption;
    guitest::OnNextModal([&](TCustomForm* form) {
        auto* picker = dynamic_cast<TQXDialogSelect*>(form);
        ASSERT_NE(picker, nullptr);
        guitest::ProcessEvents();
        caption = picker->Caption();
        guitest::PressKey(picker->Grid, VK_RETURN);
    });
    // PickFromList goes through the registered picker, which shows this dialog under the given
    // caption and answers the preselected entry 3 on Enter.
    EXPECT_EQ(PickFromList(u"Events", titles, dates, 3), 3);
    EXPECT_EQ(caption, u"Events");
    SetListPicker(previous);
}

TEST(SelectFromList, WithoutDatesTwoColumns) {
    TQXDialogSelect picker(nullptr, false);
    const auto titles = Titles({u"A", u"B"});
    const TQXList2<int> none;
    // An empty date list drops the date column, leaving only the number and title columns.
    picker.SetLists(&titles, &none);
    EXPECT_EQ(picker.Grid->ColCount(), 2);
    // One title row plus two entries.
    EXPECT_EQ(picker.Grid->RowCount(), 3);
    const auto dates = Days({5, 6});
    TQXDialogSelect dated(nullptr, false);
    dated.SetLists(&titles, &dates);
    EXPECT_EQ(dated.Grid->ColCount(), 3);
}

TEST(SelectFromList, RowsGrowWithTheirTitleLines) {
    TQXDialogSelect picker(nullptr, false);
    const auto titles = Titles({u"One", u"First\r\nSecond\r\nThird"});
    const auto dates = Days({0, 0});
    picker.SetLists(&titles, &dates);
    const int normal = picker.Grid->DefaultRowHeight();
    EXPECT_EQ(picker.Grid->RowHeights(1), normal);
    // Two extra CR-LF lines add 2 × 16 pixels, as PickerRowHeight computes.
    EXPECT_EQ(picker.Grid->RowHeights(2), normal + 32);
}

TEST(SelectFromList, CellsShowNumberTitleAndDate) {
    TQXDialogSelect picker(nullptr, false);
    const auto titles = Titles({u"Slalom+BITMAP4"});
    const int day = EncodeDateDays(2014, 12, 25);
    const auto dates = Days({day});
    picker.SetLists(&titles, &dates);
    struct Case {
        int col;
        WideString text;
        TQXGridColType type;
    } cases[] = {{1, u"1", gctCenter},
                 {2, u"Slalom+BITMAP4", gctLinesLeftImageRight},
                 {3, DateDaysToText(day), gctLeft}};
    for (const Case& c : cases) {
        WideString text;
        // Starting from gctImage proves that the callback writes the type for every column it
        // serves.
        TQXGridColType type = gctImage;
        picker.Grid->OnGetCell(picker.Grid, c.col, 1, text, type);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(type, c.type);
    }
    WideString title;
    TQXGridColType type = gctLeft;
    picker.Grid->OnGetCellTitle(picker.Grid, 2, 1, title, type);
    EXPECT_EQ(title, u"Titre");
    picker.Grid->OnGetCellTitle(picker.Grid, 3, 1, title, type);
    EXPECT_EQ(title, u"Date");
    EXPECT_EQ(picker.QXImageList1->Count(), 5);
}

TEST(SelectFromList, OnlyTheHeightIsFittedToTheScreen) {
    SetScreenSizeProvider([] { return TSize{1280, 1024}; });
    TQXDialogSelect picker(nullptr, true);
    EXPECT_EQ(picker.ClientWidth(), 520);
    // A screen height of 1024 gives 774, the same as FittedDialogHeight(1024), while the client
    // width stays 520 on a 1280-wide screen.
    EXPECT_EQ(picker.Height(), 774);
}
