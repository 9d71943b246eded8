#include "platform/gui/drawgrid.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace platform;
using namespace guitest;

// Counts the allocations of this test program, so that a test can tell
// whether painting allocates per cell. Every form of the global operator new
// and delete is replaced, all on malloc and free: a program that replaced
// some forms only would free with one allocator what another one gave (the
// address sanitizer reports each such pair).
namespace {
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    size = size ? size : 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = Allocate(size, alignment))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// A grid exposing its protected hooks, recording the calls it gets.
class TestGrid : public TCustomDrawGrid {
public:
    using TCustomDrawGrid::TCustomDrawGrid;
    struct Drawn {
        int col, row;
        TRect rect;
        TGridDrawState state;
    };
    std::vector<Drawn> drawn;
    int clicks = 0, topLeftChanges = 0, widthChanges = 0;
    std::string log;

    // A drag with the left button, as the mouse events reach the grid.
    void Drag(int x1, int y1, int x2, int y2) {
        MouseDown(mbLeft, ssLeft, x1, y1);
        MouseMove(ssLeft, (x1 + x2) / 2, (y1 + y2) / 2);
        MouseMove(ssLeft, x2, y2);
        MouseUp(mbLeft, {}, x2, y2);
    }

    void Click() override {
        ++clicks;
        log += "click(" + std::to_string(Col()) + "," + std::to_string(Row()) + ") ";
        TCustomDrawGrid::Click();
    }

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override {
        drawn.push_back({col, row, rect, state});
        TCustomDrawGrid::DrawCell(col, row, rect, state);
    }
    void TopLeftChanged() override {
        ++topLeftChanges;
        TCustomDrawGrid::TopLeftChanged();
    }
    void ColWidthsChanged() override { ++widthChanges; }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        log += button == mbRight ? "rdown " : "down ";
        TCustomDrawGrid::MouseDown(button, shift, x, y);
    }
};

// A popup menu that records where it was asked to show instead of running.
class RecordingPopup : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    std::string* log = nullptr;
    void Popup(int, int) override { *log += "popup "; }
};

// A form with a grid of 5 columns of 64 and 20 rows of 24 pixels, one fixed
// row and one fixed column, no border, no scroll bars, 300 x 250 pixels.
struct GridForm {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TestGrid* grid = new TestGrid(form.get());
    GridForm() {
        form->SetBounds(10, 10, 400, 350);
        grid->SetParent(form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetBounds(0, 0, 300, 250);
        grid->SetRowCount(20);
    }
    ~GridForm() { form->Hide(); }
    void Show() {
        ShowAndActivate(form.get());
        grid->SetFocus();
        ProcessEvents();
    }
};

} // namespace

TEST(DrawGrid, DefaultsAsOnThePlatform) {
    GridForm f;
    TestGrid* g = f.grid;
    EXPECT_EQ(g->ColCount(), 5);
    EXPECT_EQ(g->FixedCols(), 1);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g->DefaultColWidth(), 64);
    EXPECT_EQ(g->DefaultRowHeight(), 24);
    EXPECT_EQ(g->GridLineWidth(), 1);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->TopRow(), 1);
    EXPECT_EQ(g->LeftCol(), 1);
    EXPECT_TRUE(g->DefaultDrawing());
}

// A new number of fixed cells starts the grid over, so that a grid made
// without fixed columns shows its first column.
TEST(DrawGrid, FixedCountsStartTheGridAfterTheFixedCells) {
    GridForm f;
    TestGrid* g = f.grid;
    g->SetCol(3);
    g->SetTopRow(4);
    g->SetFixedCols(0);
    EXPECT_EQ(g->LeftCol(), 0);
    EXPECT_EQ(g->Col(), 0);
    EXPECT_EQ(g->TopRow(), 1);
    EXPECT_EQ(g->CellRect(0, 1).left, 0);
    g->SetRow(5);
    g->SetFixedRows(2);
    EXPECT_EQ(g->TopRow(), 2);
    EXPECT_EQ(g->Row(), 2);
    g->SetRow(7);
    g->SetFixedRows(2); // unchanged: nothing moves
    EXPECT_EQ(g->Row(), 7);
}

// Cells in client coordinates: fixed cells stay in place, scrolled cells move
// with TopRow and LeftCol, and cells that do not show have an empty rectangle.
TEST(DrawGrid, CellRectWithFixedRowsAndScrolling) {
    GridForm f;
    TestGrid* g = f.grid;
    g->SetFixedRows(2);
    const struct {
        int top, left, col, row;
        TRect rect;
    } cases[] = {
        {2, 1, 0, 0, Rect(0, 0, 64, 24)},
        {2, 1, 1, 1, Rect(65, 25, 129, 49)},
        {2, 1, 2, 2, Rect(130, 50, 194, 74)},
        {2, 1, 4, 2, Rect(260, 50, 300, 74)}, // the partly visible column is cut
        {2, 1, 1, 9, Rect(65, 225, 129, 249)},
        {2, 1, 1, 10, Rect(65, 250, 129, 250)}, // starts at the client's bottom: cut to nothing
        {5, 1, 1, 2, TRect()},                  // scrolled away
        {5, 1, 1, 5, Rect(65, 50, 129, 74)},
        {5, 1, 1, 1, Rect(65, 25, 129, 49)}, // a fixed row stays
        {5, 2, 2, 5, Rect(65, 50, 129, 74)},
        {5, 2, 0, 5, Rect(0, 50, 64, 74)}, // a fixed column stays
        {2, 1, 5, 2, TRect()},             // outside the grid
        {2, 1, 1, -1, TRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " left " << c.left << " cell ("
                                        << c.col << ", " << c.row << ")");
        g->SetTopRow(c.top);
        g->SetLeftCol(c.left);
        ASSERT_EQ(g->TopRow(), c.top);
        const TRect r = g->CellRect(c.col, c.row);
        if (c.rect.IsEmpty())
            EXPECT_TRUE(r.IsEmpty());
        else
            EXPECT_EQ(r, c.rect);
    }
}

TEST(DrawGrid, MouseCoordNumbersCellsWithFixedRows) {
    GridForm f;
    TestGrid* g = f.grid;
    g->SetFixedRows(2);
    g->SetTopRow(4);
    const struct {
        int x, y, col, row;
    } cases[] = {
        {10, 10, 0, 0},    {70, 30, 1, 1},    {70, 55, 1, 4},
        {70, 80, 1, 5},    {64, 24, 0, 0}, // a grid line belongs to the cell before it
        {299, 249, 4, 11}, {305, 10, -1, -1}, {-1, 10, -1, -1},
    };
    for (const auto& c : cases) {
        const TGridCoord cell = g->MouseCoord(c.x, c.y);
        EXPECT_EQ(cell, (TGridCoord{c.col, c.row})) << c.x << ", " << c.y;
    }
    // Beyond the last row.
    g->SetRowCount(5);
    EXPECT_EQ(g->MouseCoord(70, 200), (TGridCoord{-1, -1}));
}

TEST(DrawGrid, VisibleCountsAndScrollLimits) {
    GridForm f;
    TestGrid* g = f.grid;
    // 250 pixels: a title row of 25 and nine whole rows of 25.
    EXPECT_EQ(g->VisibleRowCount(), 9);
    EXPECT_EQ(g->VisibleColCount(), 3);
    g->SetTopRow(100);
    EXPECT_EQ(g->TopRow(), 11); // rows 11 to 19 fill the grid
    g->SetTopRow(0);
    EXPECT_EQ(g->TopRow(), 1);
    g->SetLeftCol(4);
    EXPECT_EQ(g->LeftCol(), 2);
    EXPECT_EQ(g->topLeftChanges, 3);
    g->SetTopRow(1); // no change, no notification
    EXPECT_EQ(g->topLeftChanges, 3);
    // Growing the grid brings the scroll position back into range.
    g->SetTopRow(11);
    g->SetHeight(400);
    EXPECT_EQ(g->TopRow(), 5);
}

TEST(DrawGrid, CurrentCellRaisesClickOnlyWhenItChanges) {
    GridForm f;
    TestGrid* g = f.grid;
    g->SetRow(5);
    g->SetRow(5);
    g->SetCol(3);
    EXPECT_EQ(g->log, "click(1,5) click(3,5) ");
    g->SetRow(0);  // a fixed row is no current cell
    g->SetRow(20); // beyond the grid
    EXPECT_EQ(g->Row(), 5);
    // Moving to a row below the visible ones scrolls it into view.
    g->SetRow(15);
    EXPECT_EQ(g->TopRow(), 7);
    g->SetRow(3);
    EXPECT_EQ(g->TopRow(), 3);
    // The selection is the cell, or its row with row select.
    EXPECT_EQ(g->Selection(), (TGridRect{3, 3, 3, 3}));
    g->SetOptions(g->Options() | goRowSelect);
    EXPECT_EQ(g->Selection(), (TGridRect{1, 3, 4, 3}));
    // OnSelectCell may refuse.
    g->OnSelectCell = [](TObject*, int, int row, bool& can) { can = row != 7; };
    g->SetRow(7);
    EXPECT_EQ(g->Row(), 3);
}

// A range runs from where the selection began to the current cell, in
// either direction; a plain move starts a new one.
TEST(DrawGrid, RangeSelectionFromAnchorToCurrentCell) {
    GridForm f;
    f.Show();
    TestGrid* g = f.grid;
    g->SetOptions(g->Options() | goRowSelect);
    const struct {
        const char* step;
        std::function<void()> act;
        TGridRect selection;
    } steps[] = {
        {"row 4", [&] { g->SetRow(4); }, {1, 4, 4, 4}},
        {"Shift+Down twice",
         [&] { PressKey(g, VK_DOWN, ssShift), PressKey(g, VK_DOWN, ssShift); },
         {1, 4, 4, 6}},
        {"Shift+Up past the anchor",
         [&] {
             PressKey(g, VK_UP, ssShift), PressKey(g, VK_UP, ssShift), PressKey(g, VK_UP, ssShift);
         },
         {1, 3, 4, 4}},
        {"plain Down", [&] { PressKey(g, VK_DOWN); }, {1, 4, 4, 4}},
        {"set from code",
         [&] {
             g->SetSelection({1, 2, 1, 5});
         },
         {1, 2, 4, 5}},
        {"current row again", [&] { g->SetRow(5); }, {1, 5, 4, 5}},
        {"drag rows 2 to 3",
         [&] {
             const TRect a = g->CellRect(1, 2), b = g->CellRect(1, 3);
             g->Drag(a.left + 2, a.top + 2, b.left + 2, b.top + 2);
         },
         {1, 2, 4, 3}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(g->Selection(), s.selection);
    }
    // Without range selection only the current cell counts.
    g->SetOptions(g->Options() & ~goRangeSelect);
    g->SetSelection({1, 2, 1, 5});
    EXPECT_EQ(g->Selection(), (TGridRect{1, 2, 4, 2}));
}

TEST(DrawGrid, KeyboardNavigation) {
    GridForm f;
    f.Show();
    TestGrid* g = f.grid;
    const struct {
        uint16_t key;
        TShiftState shift;
        int col, row, top;
    } steps[] = {
        {VK_DOWN, {}, 1, 2, 1},      {VK_RIGHT, {}, 2, 2, 1},    {VK_RIGHT, {}, 3, 2, 1},
        {VK_RIGHT, {}, 4, 2, 1},     {VK_RIGHT, {}, 4, 2, 1},    {VK_NEXT, {}, 4, 11, 10},
        {VK_NEXT, {}, 4, 19, 11},    {VK_PRIOR, {}, 4, 10, 2},   {VK_HOME, {}, 1, 10, 2},
        {VK_END, ssCtrl, 4, 19, 11}, {VK_HOME, ssCtrl, 1, 1, 1}, {VK_UP, {}, 1, 1, 1},
        {VK_LEFT, {}, 1, 1, 1},      {VK_DOWN, ssCtrl, 1, 1, 2}, // Ctrl scrolls only
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.key);
        PressKey(g, s.key, s.shift);
        EXPECT_EQ(g->Col(), s.col);
        EXPECT_EQ(g->Row(), s.row);
        EXPECT_EQ(g->TopRow(), s.top);
    }
    // Tab moves along the row only with goTabs; otherwise it leaves the grid.
    g->SetOptions(g->Options() | goTabs);
    g->SetCol(4);
    PressKey(g, VK_TAB);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->Row(), 2);
    PressKey(g, VK_TAB, ssShift);
    EXPECT_EQ(g->Col(), 4);
    EXPECT_EQ(g->Row(), 1);
}

TEST(DrawGrid, MouseSelectsCellsInClientCoordinates) {
    GridForm f;
    f.grid->SetBorderStyle(bsSingle);
    f.Show();
    TestGrid* g = f.grid;
    EXPECT_EQ(g->BorderWidth(), 2);
    EXPECT_EQ(g->ClientWidth(), 296);
    const TRect cell = g->CellRect(2, 3);
    Click(g, cell.left + 2 + g->BorderWidth(), cell.top + 2 + g->BorderWidth());
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->clicks, 1);
    // A title cell selects nothing.
    Click(g, 70 + g->BorderWidth(), 5 + g->BorderWidth());
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->clicks, 1);
}

// The popup menu comes after the mouse press, so that the press can first
// move the current cell to the clicked one.
TEST(DrawGrid, RightClickPressesThenShowsThePopup) {
    GridForm f;
    f.Show();
    TestGrid* g = f.grid;
    auto* menu = new RecordingPopup(f.form.get());
    menu->log = &g->log;
    g->SetPopupMenu(menu);
    Click(g, 100, 100, mbRight);
    EXPECT_EQ(g->log, "rdown popup ");
    EXPECT_EQ(g->Row(), 1); // the base grid itself does not move on a right click
}

TEST(DrawGrid, ColumnSizingWithTheMouse) {
    GridForm f;
    f.Show();
    TestGrid* g = f.grid;
    g->SetOptions(g->Options() | goColSizing);
    g->widthChanges = 0;
    // Drag the right border of column 1 (at x = 129) 20 pixels to the right.
    const int border = 129;
    Click(g, border, 10); // press and release on the border: no change
    EXPECT_EQ(g->ColWidths(1), 64);
    g->Drag(border, 10, border + 20, 10);
    EXPECT_EQ(g->ColWidths(1), 84);
    EXPECT_GE(g->widthChanges, 1);
    // Outside the title rows the border does not size.
    g->Drag(149, 60, 169, 60);
    EXPECT_EQ(g->ColWidths(1), 84);
    // Right after a scroll, before the grid has painted again, the border
    // under the mouse is the one of the column that shows there now.
    g->SetLeftCol(2);
    g->Drag(border, 10, border + 10, 10);
    EXPECT_EQ(g->ColWidths(2), 74);
    EXPECT_EQ(g->ColWidths(1), 84);
}

// Every visible cell is drawn once per paint with its rectangle and state;
// the fixed cells carry gdFixed and the current cell gdSelected and, while
// the grid has the focus, gdFocused.
TEST(DrawGrid, PaintDrawsEveryVisibleCell) {
    GridForm f;
    f.Show();
    TestGrid* g = f.grid;
    g->SetRow(2);
    g->drawn.clear();
    Grab(g);
    // 5 columns (3 whole after the fixed one, the last cut) by 10 rows (the
    // title and 9 whole rows whose last line ends the client area).
    ASSERT_EQ(g->drawn.size(), 5u * 10u);
    int fixed = 0, focused = 0, selected = 0;
    for (const auto& d : g->drawn) {
        EXPECT_EQ(d.rect, g->CellRect(d.col, d.row));
        fixed += (d.state & gdFixed) != 0;
        selected += (d.state & gdSelected) != 0;
        if (d.state & gdFocused) {
            ++focused;
            EXPECT_EQ(d.col, 1);
            EXPECT_EQ(d.row, 2);
        }
    }
    EXPECT_EQ(fixed, 5 + 9);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(focused, 1);
}

TEST(DrawGrid, DefaultDrawingAndGridLinesOnPixels) {
    GridForm f;
    f.Show();
    TestGrid* g = f.grid;
    g->SetColor(clWhite);
    g->SetFixedColor(clYellow);
    const TBitmap shot = Grab(g);
    EXPECT_TRUE(NearColor(shot.Pixel(30, 10), clYellow));   // fixed cell
    EXPECT_TRUE(NearColor(shot.Pixel(100, 100), clWhite));  // data cell
    EXPECT_TRUE(NearColor(shot.Pixel(64, 10), clBlack));    // line in the title row
    EXPECT_TRUE(NearColor(shot.Pixel(129, 100), clSilver)); // line between data cells
    EXPECT_TRUE(NearColor(shot.Pixel(100, 49), clSilver));
    // Without default drawing the grid paints only its lines: the cells are
    // the owner's.
    g->SetDefaultDrawing(false);
    g->OnDrawCell = [g](TObject*, int, int, const TRect& r, TGridDrawState) {
        g->Canvas()->Brush.Color = clRed;
        g->Canvas()->FillRect(r);
    };
    const TBitmap owner = Grab(g);
    EXPECT_TRUE(NearColor(owner.Pixel(30, 10), clRed));
    EXPECT_TRUE(NearColor(owner.Pixel(100, 100), clRed));
    EXPECT_TRUE(NearColor(owner.Pixel(129, 100), clSilver));
}

TEST(DrawGrid, PaintingAllocatesNothingPerCell) {
    GridForm f;
    f.Show();
    TestGrid* g = f.grid;
    g->SetDefaultDrawing(false);
    g->OnDrawCell = [g](TObject*, int, int, const TRect& r, TGridDrawState) {
        g->Canvas()->Brush.Color = clWhite;
        g->Canvas()->FillRect(r);
    };
    auto allocationsOfOnePaint = [&] {
        g->drawn.reserve(1000);
        g->drawn.clear();
        g->Repaint();
        ProcessEvents();
        g->drawn.clear();
        const long before = gAllocations.load();
        g->Repaint();
        return gAllocations.load() - before;
    };
    g->SetColCount(2);
    g->SetRowCount(2);
    const long small = allocationsOfOnePaint();
    g->SetColCount(20);
    g->SetRowCount(10);
    g->SetDefaultColWidth(12);
    const long large = allocationsOfOnePaint();
    EXPECT_GT(g->drawn.size(), 150u);
    EXPECT_LE(large, small) << "4 cells: " << small << ", 200 cells: " << large;
}

// A scroll bar shows only when its style asks for it and there is something
// to scroll; it takes its room from the client area.
TEST(DrawGrid, ScrollBarsTakeRoomOnlyWhenNeeded) {
    GridForm f;
    TestGrid* g = f.grid;
    EXPECT_EQ(g->ClientWidth(), 300);
    g->SetScrollBars(ssVertical);
    const int withBar = g->ClientWidth();
    EXPECT_LT(withBar, 300);
    EXPECT_EQ(g->ClientHeight(), 250);
    g->SetRowCount(5); // everything fits: no bar
    EXPECT_EQ(g->ClientWidth(), 300);
    g->SetRowCount(20);
    g->SetScrollBars(ssBoth); // five columns of 64 no longer fit beside the bar
    EXPECT_LT(g->ClientHeight(), 250);
    g->SetBorderStyle(bsSingle);
    EXPECT_EQ(g->ClientWidth(), withBar - 4);
    g->SetScrollBars(ssNone);
    EXPECT_EQ(g->ClientWidth(), 296);
    EXPECT_EQ(g->ClientHeight(), 246);
}

// The grid paints all of itself, so the window is not painted under it: its
// cells, the area beyond them and the corner between the two scroll bars
// show the grid's colours, never the window's.
TEST(DrawGrid, PaintCoversTheWholeGrid) {
    GridForm f;
    TestGrid* g = f.grid;
    f.form->SetColor(clRed);
    g->SetColor(clWhite);
    g->SetFixedColor(clYellow);
    g->SetColCount(3); // 192 pixels of columns in 300: an area beyond them
    g->SetScrollBars(ssBoth);
    g->SetColCount(8);
    f.Show();
    ASSERT_LT(g->ClientWidth(), g->Width());
    ASSERT_LT(g->ClientHeight(), g->Height());
    TBitmap shot = Grab(f.form.get());
    // The corner between the bars, and a data cell.
    EXPECT_TRUE(NearColor(shot.Pixel(g->Width() - 2, g->Height() - 2), clWhite));
    EXPECT_TRUE(NearColor(shot.Pixel(100, 100), clWhite));
    EXPECT_TRUE(NearColor(shot.Pixel(350, 300), clRed)); // the window beside the grid

    g->SetScrollBars(ssNone);
    g->SetColCount(3);
    shot = Grab(f.form.get());
    EXPECT_TRUE(NearColor(shot.Pixel(280, 100), clWhite)); // beyond the last column
}
