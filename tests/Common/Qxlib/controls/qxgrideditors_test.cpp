/*
 * Drives five grid cell editors (text, choice, number, time and memo) on a shown form through real
 * key presses. Each editor loads its cell through the grid's OnLoadValue and stores it through
 * OnSaveValue. The fixture backs these handlers with two maps and logs every call, so tests can
 * check which cells were saved and loaded, and in what order. The tests cover row and column
 * moves, Esc, AutoMove, and hiding when the grid takes the focus.
 */
#include "Common/Qxlib/controls/qxgridalpha.h"
#include "Common/Qxlib/controls/qxgridcombobox.h"
#include "Common/Qxlib/controls/qxgridmemo.h"
#include "Common/Qxlib/controls/qxgridnum.h"
#include "Common/Qxlib/controls/qxgridtime.h"

#include "platform/gui/forms.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace platform;

namespace {

// A shown form with a grid of 5 columns (64 pixels) and 20 rows, one title
// row, and one editor per column: text, choice, number, time and memo. The
// cells live in a table; the form opens the editor of a column on a double
// click, as the program's forms do.
struct EditorForm {
    // The form is the only object held by unique_ptr; the grid and the editors are created with it
    // as owner.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TQXDrawGrid* grid = new TQXDrawGrid(form.get());
    TQXGridAlpha* alpha = new TQXGridAlpha(form.get());
    TQXGridComboBox* combo = new TQXGridComboBox(form.get());
    TQXGridNum* num = new TQXGridNum(form.get());
    TQXGridTime* time = new TQXGridTime(form.get());
    TQXGridMemo* memo = new TQXGridMemo(form.get());
    // Keyed by (editor column, row): texts serves columns 1 and 5, values columns 2 to 4.
    std::map<std::pair<int, int>, WideString> texts;
    std::map<std::pair<int, int>, int64_t> values;
    // Each load and save appends "load(c,r) " or "save(c,r) ", so tests compare the exact order.
    std::string log;

    EditorForm() {
        form->SetBounds(10, 10, 500, 400);
        grid->SetParent(form.get());
        grid->SetBounds(10, 10, 400, 300);
        grid->SetColCount(5);
        grid->SetFixedCols(0);
        grid->SetRowCount(20);
        grid->SetDefaultColWidth(64);
        grid->SetDefaultRowHeight(20);
        // Editor columns count from 1: each ColGrid is one more than the grid column, as OpenAt's
        // col - 1 shows.
        int column = 1;
        for (TWinControl* editor :
             std::initializer_list<TWinControl*>{alpha, combo, num, time, memo})
            editor->SetParent(form.get());
        alpha->SetGrid(grid);
        alpha->SetColGrid(column++);
        combo->SetGrid(grid);
        combo->SetColGrid(column++);
        num->SetGrid(grid);
        num->SetColGrid(column++);
        num->SetMaximum(1000);
        time->SetGrid(grid);
        time->SetColGrid(column++);
        memo->SetGrid(grid);
        memo->SetColGrid(column++);
        memo->SetMaxLine(5);
        for (int v = 1; v <= 3; ++v)
            combo->SetItem(v, u"choice " + WideString(1, char16_t(u'0' + v)));

        grid->OnDblClickCell = [this](TObject*, int col, int) { Open(col); };
        // operator[] means a cell never written loads as empty text or 0, and is added to the map.
        grid->OnLoadValue = [this](TObject*, int col, int row) {
            Log("load", col, row);
            const std::pair<int, int> key{col, row};
            switch (col) {
            case 1:
                alpha->SetText(texts[key]);
                break;
            case 2:
                combo->SetValue(static_cast<int>(values[key]));
                break;
            case 3:
                num->SetValue(static_cast<int>(values[key]));
                break;
            case 4:
                time->SetValue64(values[key]);
                break;
            default:
                memo->SetText(texts[key]);
                break;
            }
        };
        grid->OnSaveValue = [this](TObject*, int col, int row) {
            Log("save", col, row);
            const std::pair<int, int> key{col, row};
            switch (col) {
            case 1:
                texts[key] = alpha->Text();
                break;
            case 2:
                values[key] = combo->GetValue();
                break;
            case 3:
                values[key] = num->GetValue();
                break;
            case 4:
                values[key] = time->GetValue64();
                break;
            default:
                texts[key] = memo->Text();
                break;
            }
        };
        // The form must be shown and the grid focused before an editor can take the focus and
        // report Focused.
        guitest::ShowAndActivate(form.get());
        grid->SetFocus();
        guitest::ProcessEvents();
    }
    ~EditorForm() { form->Hide(); }

    void Log(const char* what, int col, int row) {
        log += std::string(what) + "(" + std::to_string(col) + "," + std::to_string(row) + ") ";
    }
    void Open(int col) {
        switch (col) {
        case 1:
            alpha->Active();
            break;
        case 2:
            combo->Active();
            break;
        case 3:
            num->Active();
            break;
        case 4:
            time->Active();
            break;
        default:
            memo->Active();
            break;
        }
        // Lets the focus change run before the test looks at Visible or Focused.
        guitest::ProcessEvents();
    }
    // Opens the editor of a cell (column and row numbers).
    void OpenAt(int col, int row) {
        grid->SetCol(col - 1);
        grid->SetRow(row);
        Open(col);
        // Cleared so tests see only what follows the open, not its first load.
        log.clear();
    }
    void Press(TWinControl* editor, uint16_t key, TShiftState shift = {}) {
        guitest::PressKey(editor, key, shift);
        guitest::ProcessEvents();
    }
};

} // namespace

TEST(GridEditors, DownSavesTheChangedCellAndOpensTheNextRow) {
    EditorForm f;
    f.texts[{1, 2}] = u"Ann";
    f.texts[{1, 3}] = u"Bob";
    f.OpenAt(1, 2);
    EXPECT_TRUE(f.alpha->Visible());
    EXPECT_TRUE(f.alpha->Focused());
    EXPECT_EQ(f.alpha->Text(), u"Ann");
    EXPECT_EQ(f.alpha->CurrentRow(), 2);
    f.alpha->SelectAll();
    guitest::TypeText(f.alpha, u"Eve");
    // A changed cell is saved before the next row loads, and the editor moves over the new cell.
    f.Press(f.alpha, VK_DOWN);
    EXPECT_EQ(f.texts[(std::pair{1, 2})], u"Eve");
    EXPECT_EQ(f.log, "save(1,2) load(1,3) ");
    EXPECT_EQ(f.alpha->Text(), u"Bob");
    EXPECT_EQ(f.alpha->CurrentRow(), 3);
    // Grid column 0 holds editor column 1.
    const TRect cell = f.grid->GetCellRect(0, 3);
    EXPECT_EQ(f.alpha->BoundsRect(), cell);
}

TEST(GridEditors, UnchangedCellIsNotStored) {
    EditorForm f;
    f.texts[{1, 4}] = u"Same";
    f.OpenAt(1, 4);
    // Nothing was typed, so only row 3 loads.
    f.Press(f.alpha, VK_UP);
    EXPECT_EQ(f.log, "load(1,3) ");
    f.log.clear();
    // Focusing the grid hides the editor without saving and sets CurrentRow to -1.
    f.grid->SetFocus();
    guitest::ProcessEvents();
    EXPECT_EQ(f.log, "");
    EXPECT_FALSE(f.alpha->Visible());
    EXPECT_EQ(f.alpha->CurrentRow(), -1);
}

TEST(GridEditors, EscKeepsWhatWasTyped) {
    EditorForm f;
    f.OpenAt(1, 2);
    guitest::TypeText(f.alpha, u"typed");
    // Esc stores the typed text, then hides the editor and gives the focus back to the grid.
    f.Press(f.alpha, VK_ESCAPE);
    EXPECT_EQ(f.texts[(std::pair{1, 2})], u"typed");
    EXPECT_EQ(f.log, "save(1,2) ");
    EXPECT_FALSE(f.alpha->Visible());
    EXPECT_TRUE(f.grid->Focused());
}

// Two texts that the ANSI code page cannot tell apart are still different.
TEST(GridEditors, TextChangedOutsideTheAnsiCodePageIsStored) {
    EditorForm f;
    f.texts[{1, 2}] = u"\u0100";
    f.OpenAt(1, 2);
    // Compared as wide text, U+0100 and U+0101 differ, so the save happens.
    f.alpha->SetText(u"\u0101");
    f.Press(f.alpha, VK_ESCAPE);
    EXPECT_EQ(f.texts[(std::pair{1, 2})], u"\u0101");
}

TEST(GridEditors, PageKeysMoveFiveRows) {
    EditorForm f;
    f.OpenAt(1, 8);
    // 8 + 5 = 13; two Page Ups give 3; the third stops at 1, since row 0 is the title.
    f.Press(f.alpha, VK_NEXT);
    EXPECT_EQ(f.alpha->CurrentRow(), 13);
    f.Press(f.alpha, VK_PRIOR);
    f.Press(f.alpha, VK_PRIOR);
    EXPECT_EQ(f.alpha->CurrentRow(), 3);
    f.Press(f.alpha, VK_PRIOR);
    EXPECT_EQ(f.alpha->CurrentRow(), 1); // the first data row at most
}

TEST(GridEditors, EnterMovesDown) {
    EditorForm f;
    f.OpenAt(1, 2);
    guitest::TypeText(f.alpha, u"x");
    f.Press(f.alpha, VK_RETURN);
    EXPECT_EQ(f.log, "save(1,2) load(1,3) ");
}

TEST(GridEditors, CtrlArrowsOpenTheNeighbourColumnAndWrap) {
    EditorForm f;
    f.OpenAt(1, 2);
    // Nothing was typed in the text editor, so the move logs only the neighbour's load.
    f.Press(f.alpha, VK_RIGHT, ssCtrl);
    EXPECT_FALSE(f.alpha->Visible());
    EXPECT_TRUE(f.combo->Visible());
    EXPECT_EQ(f.log, "load(2,2) ");
    f.OpenAt(4, 2);
    f.Press(f.time, VK_LEFT, ssCtrl);
    EXPECT_TRUE(f.num->Visible());
    EXPECT_EQ(f.grid->Col(), 2);
    // From the first column back to the last column of the row above.
    f.OpenAt(1, 5);
    // From grid column 0 on row 5, the move wraps to grid column 4 on row 4.
    f.Press(f.alpha, VK_LEFT, ssCtrl);
    EXPECT_EQ(f.grid->Col(), 4);
    EXPECT_EQ(f.grid->Row(), 4);
    EXPECT_TRUE(f.memo->Visible());
    // Plain arrows stay in the text.
    f.OpenAt(1, 5);
    f.Press(f.alpha, VK_RIGHT);
    EXPECT_TRUE(f.alpha->Visible());
}

TEST(GridEditors, ComboBoxIsAtLeastAHundredPixelsWide) {
    EditorForm f;
    f.values[{2, 3}] = 2;
    f.OpenAt(2, 3);
    // The grid column is 64 pixels, the box 100.
    EXPECT_EQ(f.combo->Width(), 100);
    EXPECT_EQ(f.combo->GetValue(), 2);
    f.combo->SetValue(3);
    f.Press(f.combo, VK_DOWN);
    EXPECT_EQ(f.values[(std::pair{2, 3})], 3);
    EXPECT_EQ(f.log, "save(2,3) load(2,4) ");
    // A cell without a value loads the first item: the box starts at 0.
    EXPECT_EQ(f.combo->GetValue(), 1);
}

TEST(GridEditors, NumberEditorWithoutAutoMoveOnlyLeaves) {
    EditorForm f;
    f.num->AutoMove = false;
    char16_t digit = u'1';
    for (uint16_t key : {VK_RETURN, VK_UP, VK_DOWN, VK_NEXT}) {
        f.OpenAt(3, 5);
        f.num->SelectAll();
        // An unchanged cell logs no save, so each round types a different digit.
        guitest::TypeText(f.num, WideString(1, digit++)); // a new value each time
        f.Press(f.num, key);
        EXPECT_EQ(f.log, "save(3,5) ") << key;
        EXPECT_EQ(f.grid->Row(), 5) << key;
        EXPECT_FALSE(f.num->Visible()) << key;
        EXPECT_TRUE(f.grid->Focused()) << key;
    }
    f.num->AutoMove = true;
    f.OpenAt(3, 5);
    // With AutoMove back on, Down moves to row 6 and the editor stays open.
    f.Press(f.num, VK_DOWN);
    EXPECT_EQ(f.grid->Row(), 6);
    EXPECT_TRUE(f.num->Visible());
}

TEST(GridEditors, TimeEditorStoresMicroseconds) {
    EditorForm f;
    f.values[{4, 2}] = 65500000;
    f.OpenAt(4, 2);
    EXPECT_EQ(f.time->GetValue64(), 65500000);
    // Esc saves the full microsecond value.
    f.time->SetValue64(66000000);
    f.Press(f.time, VK_ESCAPE);
    EXPECT_EQ(f.values[(std::pair{4, 2})], 66000000);
}

TEST(GridEditors, MemoStoresEveryTimeAndMovesByPages) {
    EditorForm f;
    f.texts[{5, 3}] = u"one\r\ntwo";
    f.OpenAt(5, 3);
    EXPECT_EQ(f.memo->Text(), u"one\r\ntwo");
    f.Press(f.memo, VK_UP); // the memo's own key
    EXPECT_TRUE(f.memo->Visible());
    EXPECT_EQ(f.log, "");
    // Page Down saves even with nothing typed and moves one row, not five.
    f.Press(f.memo, VK_NEXT);
    EXPECT_EQ(f.log, "save(5,3) load(5,4) ");
    f.log.clear();
    // Esc saves again although nothing was typed.
    f.Press(f.memo, VK_ESCAPE);
    EXPECT_EQ(f.log, "save(5,4) ");
}

TEST(GridEditors, OpenEditorMovesWithItsRow) {
    EditorForm f;
    f.OpenAt(3, 4);
    const int top = f.num->Top();
    // Row 4 + 2 = 6, and the editor's top moves by two editor heights.
    f.num->MoveRow(2);
    EXPECT_EQ(f.num->CurrentRow(), 6);
    EXPECT_EQ(f.num->Top(), top + 2 * f.num->Height());
    f.grid->SetFocus();
    guitest::ProcessEvents();
    f.log.clear();
    f.num->MoveRow(1); // hidden: nothing moves
    EXPECT_EQ(f.num->CurrentRow(), -1);
}

TEST(GridEditors, EditorWithoutColumnOrGridDoesNothing) {
    EditorForm f;
    // Column 0 means no column: Active neither opens the editor nor loads.
    f.alpha->SetColGrid(0);
    f.grid->SetRow(2);
    f.alpha->Active();
    EXPECT_FALSE(f.alpha->Visible());
    EXPECT_EQ(f.log, "");
    // An editor never given a grid also stays hidden.
    TQXGridAlpha loose(f.form.get());
    loose.SetColGrid(1);
    loose.Active();
    EXPECT_FALSE(loose.Visible());
}

TEST(GridEditors, LoadHandlerMayRefuseTheCell) {
    EditorForm f;
    // Hiding the editor while its cell loads keeps it hidden and unfocused.
    f.grid->OnLoadValue = [&](TObject*, int, int row) {
        if (row == 3)
            f.alpha->SetVisible(false);
    };
    f.OpenAt(1, 3);
    EXPECT_FALSE(f.alpha->Visible());
    EXPECT_FALSE(f.alpha->Focused());
}
