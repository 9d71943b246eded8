/*
 * Checks TQXDrawGrid on a shown form. GridForm builds a 5 x 20 grid and appends each cell and
 * title event to a log as "name(col,row) ". Take returns that log and empties it, so each test
 * compares the exact events and their order. Events speak in numbers: the column number is the
 * index plus 1, and the row number is the index minus the fixed rows plus 1. Further tests cover
 * column moves, proportional widths, the grid's own font and controls attached to cells.
 */
#include "Common/Qxlib/controls/qxdrawgrid.h"

#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

// A shown form with a grid of 5 columns of 64 pixels and 20 rows of 24, no
// border and no scroll bars, that logs its cell and title events.
struct GridForm {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TQXDrawGrid* grid = new TQXDrawGrid(form.get());
    // Filled by the handlers below, and read and reset only through Take.
    std::string log;

    explicit GridForm(int fixedRows = 1) {
        form->SetBounds(10, 10, 420, 360);
        grid->SetParent(form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetBounds(10, 10, 300, 250);
        grid->SetColCount(5);
        grid->SetFixedCols(0);
        grid->SetRowCount(20);
        grid->SetFixedRows(fixedRows);
        grid->SetDefaultColWidth(64);
        grid->SetDefaultRowHeight(24);
        // Builds one logging handler per event name; each call site passes a string literal, so
        // capturing the pointer is enough.
        auto cellLogger = [this](const char* name) {
            return [this, name](TObject*, int col, int row) {
                log += std::string(name) + "(" + std::to_string(col) + "," + std::to_string(row) +
                       ") ";
            };
        };
        grid->OnClickCell = cellLogger("click");
        grid->OnDblClickCell = cellLogger("dbl");
        grid->OnLoadValue = cellLogger("load");
        grid->OnSaveValue = cellLogger("save");
        grid->OnClickTitle = [this](TObject*, int col) {
            log += "title(" + std::to_string(col) + ") ";
        };
        grid->OnDblClickTitle = [this](TObject*, int col) {
            log += "dbltitle(" + std::to_string(col) + ") ";
        };
        // The form is shown and the grid focused so that clicks and key presses reach the grid.
        guitest::ShowAndActivate(form.get());
        grid->SetFocus();
        guitest::ProcessEvents();
    }
    ~GridForm() { form->Hide(); }

    // A point inside the cell of grid indexes (col, row).
    TPoint In(int col, int row) const {
        const TRect r = grid->CellRect(col, row);
        // Three pixels in from the top-left corner, so the point falls inside the cell.
        return {r.left + 3, r.top + 3};
    }
    void ClickAt(int col, int row) {
        const TPoint p = In(col, row);
        guitest::Click(grid, p.x, p.y);
    }
    std::string Take() { return std::exchange(log, std::string()); }
};

// A popup menu that only counts its showings.
class SilentPopup : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    int shown = 0;
    // Counts the call instead of showing a menu, so the right-click test needs no user action.
    void Popup(int, int) override { ++shown; }
};

} // namespace

TEST(QXDrawGrid, CellEventsSpeakInColumnAndRowNumbers) {
    struct Case {
        int fixedRows;
        const char* want;
    } cases[] = {{1, "click(3,3) "}, {2, "click(3,2) "}};
    for (const Case& c : cases) {
        GridForm f(c.fixedRows);
        // Discards whatever the construction logged.
        f.Take();
        f.ClickAt(2, 3);
        EXPECT_EQ(f.Take(), c.want) << c.fixedRows;
        // Row index 3 is number 3 with one fixed row and number 2 with two; column index 2 is
        // number 3.
        EXPECT_EQ(f.grid->FromAbsRow(3), 3 - c.fixedRows + 1);
        EXPECT_EQ(f.grid->ToAbsRow(f.grid->FromAbsRow(3)), 3);
        EXPECT_EQ(f.grid->FromAbsCol(2), 3);
        EXPECT_EQ(f.grid->ToAbsCol(3), 2);
    }
}

TEST(QXDrawGrid, TitleClickRaisesNoCellEventUntilTheNextPress) {
    GridForm f(2);
    // The test starts from a cell and then drops that click from the log.
    f.ClickAt(1, 3);
    f.Take();
    // Title number 4 is column index 3 plus one.
    f.ClickAt(3, 1); // the second title row
    EXPECT_EQ(f.Take(), "title(4) ");
    // The keyboard moves the cell, still no cell event.
    guitest::PressKey(f.grid, VK_DOWN);
    // The row moves to index 4, yet the mark left by the title press keeps the move silent.
    EXPECT_EQ(f.grid->Row(), 4);
    EXPECT_EQ(f.Take(), "");
    // The next press on a cell clears the mark.
    f.ClickAt(0, 5);
    // With two fixed rows, index (0, 5) gives the numbers (1, 4).
    EXPECT_EQ(f.Take(), "click(1,4) ");
}

TEST(QXDrawGrid, PressOutsideEveryCellMarksWithoutTitleEvent) {
    GridForm f;
    // Three rows of 24 pixels end at 72, so y 200 falls below every cell.
    f.grid->SetRowCount(3); // the rows end at 72 pixels
    f.ClickAt(1, 1);
    f.Take();
    guitest::Click(f.grid, 100, 200);
    guitest::PressKey(f.grid, VK_DOWN);
    // The key moves from row 1 to row 2 silently, just as after a title press.
    EXPECT_EQ(f.grid->Row(), 2);
    EXPECT_EQ(f.Take(), "");
}

TEST(QXDrawGrid, DoubleClicksOnCellsAndTitles) {
    GridForm f;
    const TPoint cell = f.In(1, 2);
    guitest::DoubleClick(f.grid, cell.x, cell.y);
    // The single click comes before the double one; cell (1, 2) is column 2, row 2 with one fixed
    // row.
    EXPECT_EQ(f.Take(), "click(2,2) dbl(2,2) ");
    // Row index 0 is the title row, and column index 4 is title 5.
    const TPoint title = f.In(4, 0);
    guitest::DoubleClick(f.grid, title.x, title.y);
    EXPECT_EQ(f.Take(), "title(5) dbltitle(5) ");
}

TEST(QXDrawGrid, RightClickWithPopupMovesToTheClickedCell) {
    GridForm f;
    auto* menu = new SilentPopup(f.form.get());
    f.grid->SetPopupMenu(menu);
    f.Take();
    const TPoint p = f.In(3, 4);
    guitest::Click(f.grid, p.x, p.y, mbRight);
    EXPECT_EQ(menu->shown, 1);
    EXPECT_EQ(f.grid->Col(), 3);
    EXPECT_EQ(f.grid->Row(), 4);
    // The column changes first and raises a click on the old row 1, then the row change raises one
    // on row 4.
    EXPECT_EQ(f.Take(), "click(4,1) click(4,4) ");
}

TEST(QXDrawGrid, MoveColWrapsAndRaisesAClickPerChange) {
    GridForm f;
    f.grid->SetCol(4);
    f.grid->SetRow(3);
    f.Take();
    // From column index 4 on row 3, one step right wraps to column 0 of the next row. This raises
    // a click for the column change, then one for the row.
    f.grid->MoveCol(1, true);
    EXPECT_EQ(f.Take(), "click(1,3) click(1,4) ");
    // Stepping back returns to column 4 of row 3, again column first.
    f.grid->MoveCol(-1, true);
    EXPECT_EQ(f.Take(), "click(5,4) click(5,3) ");
    // Without wrapping the column stops at 0, and MoveRow likewise stops at the last row, 19.
    f.grid->MoveCol(-10, false);
    EXPECT_EQ(f.grid->Col(), 0);
    f.grid->MoveRow(100);
    EXPECT_EQ(f.grid->Row(), 19);
    f.Take();
    f.grid->MoveRow(1); // nothing changes, nothing is raised
    EXPECT_EQ(f.Take(), "");
}

TEST(QXDrawGrid, LoadAndSaveRelayTheEditorsRequests) {
    GridForm f;
    // Called directly, both pass their arguments to the handlers unchanged, with no conversion to
    // numbers.
    f.grid->DoLoadValue(2, 5);
    f.grid->DoSaveValue(2, 5);
    EXPECT_EQ(f.Take(), "load(2,5) save(2,5) ");
    // With no handler set, DoSaveValue logs nothing.
    f.grid->OnSaveValue = nullptr;
    f.grid->DoSaveValue(2, 5);
    EXPECT_EQ(f.Take(), "");
}

TEST(QXDrawGrid, KeepsTheToolkitFontOnAParentWithAnother) {
    // The parent's Arial at height -20 must not reach the grid, which keeps its own font with
    // ParentFont off.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    form->Font()->SetName("Arial");
    form->Font()->SetHeight(-20);
    auto* grid = new TQXDrawGrid(form.get());
    grid->SetParent(form.get());
    EXPECT_EQ(grid->Font()->Name(), "Microsoft Sans Serif");
    EXPECT_EQ(grid->Font()->Height(), -11);
    EXPECT_EQ(grid->Font()->Color(), clWindowText);
    EXPECT_FALSE(grid->ParentFont());
}

TEST(QXDrawGrid, DrawCellReceivesNumbersAndTheGridsFont) {
    GridForm f(2);
    f.grid->Font()->SetName("Arial");
    std::string drawn;
    // Records the rows drawn in column index 2, but only while the canvas holds the grid's Arial
    // font.
    f.grid->OnDrawCell = [&](TObject* sender, int col, int row, const TRect&, TGridDrawState) {
        auto* grid = static_cast<TQXDrawGrid*>(sender);
        if (grid->Canvas()->Font.Name() == "Arial" && col == 2)
            drawn += std::to_string(row) + " ";
    };
    f.grid->SetRowCount(4);
    f.grid->Repaint();
    guitest::ProcessEvents();
    // With two fixed rows, row indexes 0..3 arrive as numbers -1, 0, 1 and 2. Only the first eight
    // characters, from the first painting, are compared.
    EXPECT_EQ(drawn.substr(0, 8), "-1 0 1 2");
}

TEST(QXDrawGrid, ColumnsKeepTheirProportions) {
    GridForm f;
    f.grid->SetColCount(3);
    f.grid->SetColWidths(0, 39);
    f.grid->SetColWidths(1, 364);
    f.grid->SetColWidths(2, 96);
    // The widths sum to 499: 300 x 364 / 499 = 218.8 and 300 x 96 / 499 = 57.7, both truncated.
    f.grid->AdjustColsToClient(false);
    // 300 pixels of client width: 300 x 39 / 499 and so on, truncated.
    EXPECT_EQ(f.grid->ColWidths(0), 23);
    EXPECT_EQ(f.grid->ColWidths(1), 218);
    EXPECT_EQ(f.grid->ColWidths(2), 57);
    f.grid->SetWidth(600);
    // 600 x 39 / 499 = 46.9 gives 46, and 600 x 364 / 499 = 437.7 gives 437.
    f.grid->AdjustColsToClient(false); // the first proportions stay
    EXPECT_EQ(f.grid->ColWidths(0), 46);
    EXPECT_EQ(f.grid->ColWidths(1), 437);
    f.grid->SetColWidths(0, 100);
    f.grid->SetColWidths(1, 100);
    f.grid->SetColWidths(2, 100);
    // True takes the current widths, three of 100, as the new proportions: 600 / 3 = 200 each.
    f.grid->AdjustColsToClient(true);
    EXPECT_EQ(f.grid->ColWidths(0), 200);
    // A new column count takes new design widths.
    f.grid->SetColCount(2);
    // Two equal columns share the width: 600 / 2 = 300.
    f.grid->AdjustColsToClient(false);
    EXPECT_EQ(f.grid->ColWidths(0), 300);
    EXPECT_EQ(f.grid->ColWidths(1), 300);
}

TEST(QXDrawGrid, ColumnsOfNoWidthStayAsTheyAre) {
    GridForm f;
    for (int col = 0; col < 5; ++col)
        f.grid->SetColWidths(col, 0);
    // A total of zero gives nothing to scale by, so every width stays 0.
    f.grid->AdjustColsToClient(false);
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(f.grid->ColWidths(col), 0);
}

TEST(QXDrawGrid, AttachedControlFollowsItsCellWhileScrolling) {
    GridForm f;
    auto* panel = new TPanel(f.form.get());
    panel->SetParent(f.form.get());
    panel->SetWidth(20);
    // Column number 2, row number 3 is index (1, 3) with one fixed row. gcaCell sizes the panel to
    // the whole 64 x 24 cell, overriding its own width of 20.
    f.grid->AttachControl(panel, 2, 3, gcaCell);
    const TRect cell = f.grid->GetCellRect(1, 3);
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->BoundsRect(), Bounds(cell.left, cell.top, 64, 24));
    // The rect is in the form's coordinates, starting from the grid's left of 10.
    EXPECT_EQ(cell.left, 10 + 65);
    EXPECT_EQ(f.grid->GetActiveControl(), 0);

    // Top row 5 scrolls row 3 out of view, so the panel hides and no attached control is active.
    f.grid->SetTopRow(5);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(f.grid->GetActiveControl(), -1);
    f.grid->SetTopRow(1);
    EXPECT_TRUE(panel->Visible());

    // Wider columns push the control past the grid's right edge.
    f.grid->SetColWidths(0, 250);
    // Column index 1 then starts after 250 pixels, and its 64 pixels no longer fit in the
    // 300-pixel grid, so the panel hides.
    EXPECT_FALSE(panel->Visible());
}

TEST(QXDrawGrid, DeletedOrNullControlsAreLeftAlone) {
    GridForm f;
    bool ownHandler = false;
    // Scrolling still calls the test's own OnTopLeftChanged, even with a null control attached.
    f.grid->OnTopLeftChanged = [&](TObject*) { ownHandler = true; };
    f.grid->AttachControl(nullptr, 1, 1, gcaLeft);
    f.grid->SetTopRow(3);
    EXPECT_TRUE(ownHandler);

    auto* panel = new TPanel(f.form.get());
    panel->SetParent(f.form.get());
    f.grid->AttachControl(panel, 1, 1, gcaRight);
    // The panel is deleted while it is still attached.
    delete panel;
    f.grid->SetTopRow(1); // re-places the controls: the deleted one is skipped
    EXPECT_EQ(f.grid->GetActiveControl(), -1);
}
