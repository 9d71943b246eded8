/*
 * Tests the grid helpers as plain functions. PlaceGridControl positions and hides a control over a
 * cell, and ScaleColumnWidths fits design widths to a new total. GridMoveColTarget wraps column
 * steps across rows. GridEditorKeyDown and GridEditorKeyPress map keys to actions for each editor
 * kind, SplitBitmapMarker strips the picture marker, and GridCopyText builds the clipboard text.
 */
#include "Common/Qxlib/controls/qxgridrules.h"

#include <gtest/gtest.h>

namespace {

// A grid at (10, 20), 300 wide, single border, columns of 80 pixels: column 3
// shows in part at the right edge.
TQXGridPlacementInput Grid(int col, int row, TQXGridControlAlign align) {
    // The cell numbers build in the grid lines: columns are 80 wide plus 1 and rows 18 plus 1.
    // CellRight is capped at 296, the client width 300 minus twice the border 2, so column 3 spans
    // 243 to 296.
    TQXGridPlacementInput in;
    in.Col = col;
    in.Row = row;
    in.ColCount = 6;
    in.RowCount = 20;
    in.LeftCol = 0;
    in.TopRow = 1;
    in.VisibleColCount = 3;
    in.VisibleRowCount = 10;
    in.CellLeft = col * 81;
    in.CellRight = std::min(in.CellLeft + 80, 296);
    in.CellTop = row * 19;
    in.CellBottom = in.CellTop + 18;
    in.ColWidth = 80;
    in.RowHeight = 18;
    in.GridLeft = 10;
    in.GridTop = 20;
    in.GridWidth = 300;
    in.Border = 2;
    in.Align = align;
    in.ControlWidth = 30;
    return in;
}

} // namespace

TEST(GridPlacement, CoversOrFlanksTheCell) {
    // Left is grid left 10 plus border 2 plus cell left 81, which is 93; Top adds row 2's 38.
    TQXGridPlacement p = PlaceGridControl(Grid(1, 2, gcaCell));
    EXPECT_TRUE(p.Visible);
    EXPECT_EQ(p.Left, 10 + 2 + 81);
    EXPECT_EQ(p.Top, 20 + 2 + 38);
    EXPECT_EQ(p.Width, 80);
    EXPECT_EQ(p.Height, 18);

    p = PlaceGridControl(Grid(1, 2, gcaLeft));
    EXPECT_TRUE(p.Visible);
    EXPECT_EQ(p.Left, 10 + 2 + 81);
    EXPECT_EQ(p.Width, 30);

    // Right aligned: cell right 161, less the width 30, less 1.
    p = PlaceGridControl(Grid(1, 2, gcaRight));
    EXPECT_TRUE(p.Visible);
    EXPECT_EQ(p.Left, 10 + 2 + 161 - 30 - 1);
    EXPECT_EQ(p.Width, 30);
}

TEST(GridPlacement, HidesWhatIsScrolledAwayOrOutsideTheGrid) {
    struct Case {
        const char* what;
        int col, row, leftCol, topRow;
        bool visible;
    } cases[] = {
        {"column scrolled away to the left", 0, 2, 1, 1, false},
        {"row scrolled away upward", 1, 2, 0, 3, false},
        {"row below the visible rows", 1, 12, 0, 1, false},
        {"the partly visible row counts", 1, 11, 0, 1, true},
        {"title row 0 always shows", 1, 0, 0, 5, true},
        {"column outside the grid", 6, 2, 0, 1, false},
        {"row outside the grid", 1, 20, 0, 1, false},
        {"negative column", -1, 2, 0, 1, false},
    };
    for (const Case& c : cases) {
        TQXGridPlacementInput in = Grid(c.col, c.row, gcaCell);
        in.LeftCol = c.leftCol;
        in.TopRow = c.topRow;
        EXPECT_EQ(PlaceGridControl(in).Visible, c.visible) << c.what;
    }
}

TEST(GridPlacement, PartlyVisibleColumnKeepsARightControlOnlyWhenItShows) {
    // Column 3 starts at 243 and is cut at 296: 53 pixels show, 27 are hidden.
    TQXGridPlacementInput in = Grid(3, 2, gcaRight);
    TQXGridPlacement p = PlaceGridControl(in);
    // The Left uses the whole column, 243 + 80, not the cut edge at 296.
    EXPECT_EQ(p.Left, 12 + 243 + 80 - 30);
    // Its right edge (12 + 243 + 80) passes the grid's right edge (310).
    EXPECT_FALSE(p.Visible);

    in.GridWidth = 340;
    // The grid's right edge is now 350, past the control's 335.
    EXPECT_TRUE(PlaceGridControl(in).Visible);
    in.ControlWidth = 27; // no wider than the hidden part
    // The control now starts at client 296, exactly where the shown part of the column ends.
    EXPECT_FALSE(PlaceGridControl(in).Visible);
}

TEST(GridPlacement, ControlStickingOutOfTheGridHides) {
    TQXGridPlacementInput in = Grid(2, 2, gcaCell);
    // Column 2 covers 162..242 of the grid's client: the control's right edge
    // is 10 + 2 + 242, the grid's 10 + its width.
    in.GridWidth = 243;
    // 10 + 2 + 242 = 254 passes 10 + 243 = 253; at 244 the edges meet and the control shows.
    EXPECT_FALSE(PlaceGridControl(in).Visible);
    in.GridWidth = 244;
    EXPECT_TRUE(PlaceGridControl(in).Visible);
}

TEST(GridColumns, ScaledWidthsKeepTheDesignProportions) {
    // 39 × 600 / 499 is 46.9 and gives 46, so the widths are truncated and total 598.
    EXPECT_EQ(ScaleColumnWidths({39, 364, 96}, 600), (std::vector<int>{46, 437, 115}));
    // 50 × 101 / 100 = 50.5 gives 50.
    EXPECT_EQ(ScaleColumnWidths({50, 50}, 101), (std::vector<int>{50, 50}));
    // The 64-bit product: 2e9 x 3 does not fit in 32 bits.
    EXPECT_EQ(ScaleColumnWidths({3, 1}, 2000000000), (std::vector<int>{1500000000, 500000000}));
    // Widths adding up to 0 give no result.
    EXPECT_TRUE(ScaleColumnWidths({0, 0}, 600).empty());
    EXPECT_TRUE(ScaleColumnWidths({}, 600).empty());
}

TEST(GridMoveCol, WrapsBetweenDataRowsOnly) {
    struct Case {
        const char* what;
        int col, row, delta;
        bool wrap;
        int fixedRows, wantCol, wantRow;
    } cases[] = {
        {"plain step right", 1, 3, 1, true, 1, 2, 3},
        {"last column wraps to the next row", 4, 3, 1, true, 1, 0, 4},
        {"last cell of the grid stays", 4, 9, 1, true, 1, 4, 9},
        {"first column wraps to the previous row", 0, 3, -1, true, 1, 4, 2},
        {"first data row clamps", 0, 1, -1, true, 1, 0, 1},
        {"no wrap into a second title row", 0, 2, -1, true, 2, 0, 2},
        {"without wrap the column clamps", 4, 3, 1, false, 1, 4, 3},
        {"a long step clamps too", 2, 3, -7, false, 1, 0, 3},
    };
    for (const Case& c : cases) {
        TQXGridCell cell =
            GridMoveColTarget({c.col, c.row}, c.delta, c.wrap, 5, 10, 0, c.fixedRows);
        EXPECT_EQ(cell.Col, c.wantCol) << c.what;
        EXPECT_EQ(cell.Row, c.wantRow) << c.what;
    }
}

TEST(GridEditorKeys, TableOfTheFiveEditors) {
    using K = TQXGridEditorKind;
    using A = TQXGridKeyAction;
    // A default action means the editor keeps the key.
    const A none{}, leave{A::Leave, 0};
    auto move = [](int d) { return A{A::MoveRow, d}; };
    auto wrap = [](int d) { return A{A::MoveCol, d}; };
    struct Case {
        K kind;
        uint16_t key;
        bool ctrl, autoMove;
        A want;
    } cases[] = {
        {K::Alpha, 38, false, true, move(-1)},   {K::Alpha, 40, false, true, move(1)},
        {K::Alpha, 33, false, true, move(-5)},   {K::Alpha, 34, false, true, move(5)},
        {K::Alpha, 27, false, true, leave},      {K::Alpha, 37, true, true, wrap(-1)},
        {K::Alpha, 39, true, true, wrap(1)},     {K::Alpha, 37, false, true, none},
        {K::Alpha, 65, false, true, none},       {K::Time, 40, false, false, move(1)},
        {K::Time, 39, true, false, wrap(1)},     {K::ComboBox, 38, false, true, move(-1)},
        {K::ComboBox, 34, false, true, move(5)}, {K::ComboBox, 37, true, true, none},
        {K::ComboBox, 27, false, true, leave},   {K::Num, 38, false, true, move(-1)},
        {K::Num, 38, false, false, leave},       {K::Num, 34, false, false, leave},
        {K::Num, 39, true, true, wrap(1)},       {K::Num, 39, true, false, leave},
        {K::Num, 39, false, false, none},        {K::Memo, 38, false, true, none},
        {K::Memo, 40, false, true, none},        {K::Memo, 33, false, true, move(-1)},
        {K::Memo, 34, false, true, move(1)},     {K::Memo, 27, false, true, leave},
        {K::Memo, 37, true, true, none},
    };
    // The table shows the number editor turning its moves into Leave when autoMove is off, the
    // memo moving one row on its page keys, and Ctrl-arrow doing nothing in the memo and the combo
    // box.
    for (const Case& c : cases)
        EXPECT_EQ(GridEditorKeyDown(c.kind, c.key, c.ctrl, c.autoMove), c.want)
            << int(c.kind) << " key " << c.key;
}

TEST(GridEditorKeys, EnterMovesDownExceptInTheMemo) {
    using K = TQXGridEditorKind;
    using A = TQXGridKeyAction;
    EXPECT_EQ(GridEditorKeyPress(K::Alpha, u'\r', false), (A{A::MoveRow, 1}));
    EXPECT_EQ(GridEditorKeyPress(K::ComboBox, u'\r', false), (A{A::MoveRow, 1}));
    EXPECT_EQ(GridEditorKeyPress(K::Time, u'\r', false), (A{A::MoveRow, 1}));
    EXPECT_EQ(GridEditorKeyPress(K::Num, u'\r', true), (A{A::MoveRow, 1}));
    // Without autoMove, Enter closes the number editor instead of moving.
    EXPECT_EQ(GridEditorKeyPress(K::Num, u'\r', false), (A{A::Leave, 0}));
    // No action, so the memo keeps its Enter.
    EXPECT_EQ(GridEditorKeyPress(K::Memo, u'\r', true), A{});
    EXPECT_EQ(GridEditorKeyPress(K::Alpha, u'a', true), A{});
}

TEST(GridCellText, BitmapMarkerGivesThePictureAndIsNeverShown) {
    struct Case {
        const char16_t* text;
        const char16_t* shown;
        int index;
    } cases[] = {
        {u"Label+BITMAP3", u"Label", 3},    {u"Label+BITMAPx", u"Label", -1},
        {u"Label+BITMAP", u"Label", -1},    {u"+BITMAP12", u"", 12},
        {u"Plain text", u"Plain text", -1}, {u"", u"", -1},
    };
    for (const Case& c : cases) {
        // "+BITMAP" is always cut from the shown text; Index holds the digits after it, or -1 when
        // there are none.
        TQXCellPicture p = SplitBitmapMarker(c.text);
        EXPECT_EQ(p.Text, WideString(c.shown));
        EXPECT_EQ(p.Index, c.index);
    }
}

TEST(GridCopy, SmallGridCopiesEveryRowTabSeparated) {
    auto title = [](int col, int) { return col == 1 ? WideString(u"Bib") : u"Name+BITMAP4"; };
    auto cell = [](int col, int row) {
        if (col == 1)
            return WideString(1, char16_t(u'0' + row));
        return row == 2 ? WideString(u"two\r\nlines") : WideString(u"x");
    };
    // Two columns, one title row and three data rows: every cell is followed by a tab and every
    // row by CRLF. The title's marker is cut, and the CRLF inside "two\r\nlines" is dropped.
    EXPECT_EQ(GridCopyText(2, 1, 3, title, cell),
              u"Bib\tName\t\r\n1\tx\t\r\n2\ttwolines\t\r\n3\tx\t\r\n");
}

TEST(GridCopy, ManyRowsAreAllCopied) {
    // Rows after the last progress step of the copy notice must be there too.
    auto cell = [](int, int row) { return WideString(row == 103 ? u"last" : u""); };
    WideString text = GridCopyText(1, 0, 103, nullptr, cell);
    // 103 rows: 102 empty rows of "\t\r\n", three characters each, then "last\t\r\n", seven.
    EXPECT_EQ(text.size(), 102 * 3 + 7u);
    EXPECT_EQ(text.substr(text.size() - 7), u"last\t\r\n");
}

TEST(GridCopy, UnassignedEventsGiveEmptyCells) {
    // Two title rows and one data row, both read through null events: three lines of two empty
    // cells.
    EXPECT_EQ(GridCopyText(2, 2, 1, nullptr, nullptr), u"\t\t\r\n\t\t\r\n\t\t\r\n");
}
