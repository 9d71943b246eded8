/*
 * Tests the owner-filled string grid. Texts reach the grid only through OnGetCellTitle and
 * OnGetCell, which the fixture answers from a map. The tests cover clipboard copy, the Enter key,
 * column types, pictures from an image list and owner drawing that stops the default drawing. They
 * also cover event numbering and the colours of titles and selected cells, checked through grabbed
 * pixels. Column numbers in the events start at 1, while CellRect takes the grid's column from 0,
 * so text column 2 is CellRect(1, ...). Each test builds a fresh form that is shown and activated
 * with the grid focused.
 */
#include "Common/Qxlib/controls/qxstringgrid.h"

#include "platform/gui/clipbrd.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

using namespace platform;

namespace {

// A shown form with a string grid of 3 columns of 60 pixels and rows of 24,
// one title row, no border and no scroll bars, filled from a table of texts
// keyed by (column number, row number); title rows are keyed by -row.
struct StringGridForm {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TQXStringGrid* grid = new TQXStringGrid(form.get());
    TEdit* other = new TEdit(form.get());
    // Keys are (column, row) as the events pass them, and a title row r is stored under -r.
    std::map<std::pair<int, int>, WideString> texts;
    std::string log;

    StringGridForm() {
        form->SetBounds(10, 10, 400, 300);
        grid->SetParent(form.get());
        other->SetParent(form.get());
        other->SetTop(260);
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetBounds(0, 0, 300, 200);
        grid->SetColCount(3);
        grid->SetFixedCols(0);
        grid->SetRowCount(4);
        grid->SetDefaultColWidth(60);
        grid->SetDefaultRowHeight(24);
        // Title texts are looked up under the negated row.
        grid->OnGetCellTitle = [this](TObject*, int col, int row, WideString& text,
                                      TQXGridColType&) { text = Text(col, -row); };
        grid->OnGetCell = [this](TObject*, int col, int row, WideString& text, TQXGridColType&) {
            text = Text(col, row);
        };
        // The log records the column and row as the event passes them; the Enter test reads this
        // log too.
        grid->OnDblClickCell = [this](TObject*, int col, int row) {
            log += "dbl(" + std::to_string(col) + "," + std::to_string(row) + ") ";
        };
        guitest::ShowAndActivate(form.get());
        grid->SetFocus();
        guitest::ProcessEvents();
    }
    ~StringGridForm() { form->Hide(); }

    WideString Text(int col, int row) const {
        auto it = texts.find({col, row});
        // A key missing from the map gives an empty text.
        return it == texts.end() ? WideString() : it->second;
    }
    TBitmap Shot() {
        // Repainting and processing events before the grab makes the image include handlers and
        // settings changed after construction.
        grid->Repaint();
        guitest::ProcessEvents();
        return guitest::Grab(grid);
    }
};

// An image list of 16 x 16 pictures in plain colours.
TImageList* Pictures(TComponent* owner, std::initializer_list<TColor> colours) {
    auto* list = new TImageList(owner);
    // Pictures are added in order, so the first colour is picture 0.
    for (TColor colour : colours) {
        TBitmap b;
        b.Canvas()->Brush.Color = colour;
        b.SetSize(16, 16);
        list->Add(b);
    }
    return list;
}

bool AnyPixel(const TBitmap& shot, const TRect& area, TColor colour) {
    // Right and bottom are exclusive, and a pixel within 8 of the colour counts as a match.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (guitest::NearColor(shot.Pixel(x, y), colour, 8))
                return true;
    return false;
}

} // namespace

TEST(QXStringGrid, CtrlCCopiesTheWholeGridTabSeparated) {
    StringGridForm f;
    f.grid->SetColCount(2);
    f.texts[{1, -1}] = u"Bib";
    f.texts[{2, -1}] = u"Name+BITMAP3";
    f.texts[{1, 1}] = u"1";
    f.texts[{2, 1}] = u"Ann";
    f.texts[{1, 2}] = u"2";
    f.texts[{2, 2}] = u"two\r\nlines";
    f.texts[{1, 3}] = u"3";
    Clipboard()->SetAsText(u"before");
    guitest::PressKey(f.grid, 'C', ssCtrl);
    // Every cell, including the last in a row, is followed by a tab, and each row ends with CRLF.
    // The "+BITMAP3" suffix is dropped from the title, a line break inside a cell is removed, and
    // a missing cell copies as empty.
    EXPECT_EQ(Clipboard()->AsText(), u"Bib\tName\t\r\n1\tAnn\t\r\n2\ttwolines\t\r\n3\t\t\r\n");
    EXPECT_EQ(f.log, ""); // no other key handling
}

TEST(QXStringGrid, CopyOfALongGridKeepsItsLastRows) {
    StringGridForm f;
    f.grid->SetColCount(1);
    f.grid->SetRowCount(101);
    f.texts[{1, 100}] = u"last";
    f.grid->CopyToClipboard();
    const WideString text = Clipboard()->AsText();
    // The title row and the 99 empty rows are a tab plus CRLF, 3 characters each, and the last row
    // "last\t\r\n" is 7.
    EXPECT_EQ(text.size(), 3 + 3u * 99 + 7); // the title row, 99 empty rows, the last
    EXPECT_EQ(text.substr(text.size() - 7), u"last\t\r\n");
}

// A cell that its owner cannot read fails the copy and leaves the clipboard;
// a fault in the owner's code is no failed copy and reaches the caller.
TEST(QXStringGrid, AFailedCopyKeepsTheClipboardAndAFaultPasses) {
    StringGridForm f;
    Clipboard()->SetAsText(u"before");
    // A std::runtime_error from a cell is caught and the copy is abandoned.
    f.grid->OnGetCell = [](TObject*, int, int row, WideString&, TQXGridColType&) {
        if (row == 2)
            throw std::runtime_error("the database is locked");
    };
    EXPECT_NO_THROW(f.grid->CopyToClipboard());
    EXPECT_EQ(Clipboard()->AsText(), u"before");
    f.grid->OnGetCell = [](TObject*, int, int, WideString& text, TQXGridColType&) {
        // std::out_of_range is a std::logic_error and passes to the caller. In both cases the
        // clipboard keeps "before".
        text = WideString().substr(1); // std::out_of_range
    };
    EXPECT_THROW(f.grid->CopyToClipboard(), std::logic_error);
    EXPECT_EQ(Clipboard()->AsText(), u"before");
}

TEST(QXStringGrid, EnterOpensTheCurrentCellUnlessAControlShows) {
    StringGridForm f;
    f.grid->SetCol(1);
    f.grid->SetRow(2);
    guitest::PressKey(f.grid, VK_RETURN);
    // The current grid column 1 is reported as column 2 and row 2 as row 2.
    EXPECT_EQ(f.log, "dbl(2,2) ");
    f.log.clear();
    auto* panel = new TPanel(f.form.get());
    panel->SetParent(f.form.get());
    f.grid->AttachControl(panel, 1, 1, gcaCell);
    ASSERT_TRUE(panel->Visible());
    guitest::PressKey(f.grid, VK_RETURN);
    // While an attached control is visible, Enter opens no cell.
    EXPECT_EQ(f.log, "");
}

TEST(QXStringGrid, ColumnTypesStopAtTwenty) {
    StringGridForm f;
    // Types are kept for columns up to 20. Column 21 reads back the default left alignment, and
    // setting column 0 leaves column 1 at left.
    f.grid->SetColType(20, gctRight);
    f.grid->SetColType(21, gctCenter);
    f.grid->SetColType(0, gctCenter);
    EXPECT_EQ(f.grid->ColType(20), gctRight);
    EXPECT_EQ(f.grid->ColType(21), gctLeft);
    EXPECT_EQ(f.grid->ColType(1), gctLeft);
}

TEST(QXStringGrid, MarkerPictureShowsAtTheRightOfTheLabel) {
    StringGridForm f;
    f.grid->SetImageList(Pictures(f.form.get(), {clLime, clBlue}));
    f.grid->SetColType(2, gctLinesLeftImageRight);
    // The number after "+BITMAP" picks a picture from 0, so 1 is the blue one. A non-number or a
    // number equal to the picture count draws nothing.
    f.texts[{2, 1}] = u"Label+BITMAP1";
    f.texts[{2, 2}] = u"Label+BITMAPx";
    f.texts[{2, 3}] = u"Label+BITMAP2"; // equal to the count: no picture
    const TBitmap shot = f.Shot();
    // Column 2 covers x 60..119, its last pixel column is the grid line; the
    // picture ends 4 pixels before the line.
    const TRect row1 = f.grid->CellRect(1, 1);
    // The 16-pixel picture covers right - 21 to right - 6, with the grid line at right - 1 and the
    // four pixels between them left clear.
    EXPECT_TRUE(guitest::NearColor(shot.Pixel(row1.right - 6, row1.top + 12), clBlue, 8));
    EXPECT_TRUE(guitest::NearColor(shot.Pixel(row1.right - 21, row1.top + 12), clBlue, 8));
    EXPECT_FALSE(guitest::NearColor(shot.Pixel(row1.right - 22, row1.top + 12), clBlue, 8));
    EXPECT_FALSE(AnyPixel(shot, Rect(row1.right - 3, row1.top, row1.right, row1.bottom), clBlue));
    EXPECT_FALSE(AnyPixel(shot, f.grid->CellRect(1, 2), clBlue));
    EXPECT_FALSE(AnyPixel(shot, f.grid->CellRect(1, 2), clLime));
    EXPECT_FALSE(AnyPixel(shot, f.grid->CellRect(1, 3), clBlue));
    // The label is drawn: some dark ink left of the picture.
    const TRect label = Rect(row1.left, row1.top, row1.right - 20, row1.bottom);
    EXPECT_FALSE(guitest::InkBounds(guitest::Grab(f.grid), clWindow).IsEmpty());
    EXPECT_TRUE(AnyPixel(shot, label, clBlack) || AnyPixel(shot, label, clWindowText));
}

TEST(QXStringGrid, PictureNumberTypesDrawOnlyWithAnImageList) {
    StringGridForm f;
    f.grid->SetColType(1, gctImage);
    f.texts[{1, 1}] = u"0";
    EXPECT_FALSE(AnyPixel(f.Shot(), f.grid->CellRect(0, 1), clLime));
    f.grid->SetImageList(Pictures(f.form.get(), {clLime}));
    const TBitmap shot = f.Shot();
    const TRect cell = f.grid->CellRect(0, 1);
    // Centred in the 59 pixels left of the grid line, and in the 23 above it.
    EXPECT_TRUE(guitest::NearColor(shot.Pixel(cell.left + 21, cell.top + 3), clLime, 8));
    EXPECT_TRUE(guitest::NearColor(shot.Pixel(cell.left + 36, cell.top + 18), clLime, 8));
    EXPECT_FALSE(guitest::NearColor(shot.Pixel(cell.left + 20, cell.top + 12), clLime, 8));
    EXPECT_FALSE(guitest::NearColor(shot.Pixel(cell.left + 30, cell.top + 19), clLime, 8));
}

TEST(QXStringGrid, StopDrawingLeavesTheCellAsTheHandlerDrewIt) {
    StringGridForm f;
    f.texts[{1, 1}] = u"text";
    f.grid->OnDrawCell = [&](TObject*, int col, int row, const TRect& rect, TGridDrawState) {
        if (col == 1 && row == 1) {
            f.grid->Canvas()->Brush.Color = clRed;
            f.grid->Canvas()->FillRect(rect);
            // Stopping from OnDrawCell keeps the red fill over the whole cell rectangle, grid line
            // pixels included, with zero colour tolerance.
            f.grid->StopDrawingCell();
        }
    };
    const TBitmap shot = f.Shot();
    const TRect cell = f.grid->CellRect(0, 1);
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            ASSERT_TRUE(guitest::NearColor(shot.Pixel(x, y), clRed, 0)) << x << "," << y;
}

TEST(QXStringGrid, CellEventsCountTitleRowsFromOneAndDataRowsByNumber) {
    StringGridForm f;
    f.grid->SetRowCount(4);
    // With two title rows and four rows, titles are numbered 1 and 2 and data rows 1 and 2. Only
    // column 2 is noted. Stopping the title draw for row 1 means no title text is asked for it.
    // The title handler receives the column's set type.
    f.grid->SetFixedRows(2);
    std::set<std::string> events;
    auto note = [&](const char* name, int col, int row) {
        if (col == 2)
            events.insert(std::string(name) + "(" + std::to_string(row) + ")");
    };
    f.grid->OnDrawCellTitle = [&](TObject*, int col, int row, const TRect&, TGridDrawState) {
        note("drawTitle", col, row);
        if (col == 2 && row == 1)
            f.grid->StopDrawingCell(); // no text asked for this one
    };
    f.grid->OnGetCellTitle = [&](TObject*, int col, int row, WideString&, TQXGridColType& type) {
        note("title", col, row);
        EXPECT_EQ(type, f.grid->ColType(col));
    };
    f.grid->OnDrawCell = [&](TObject*, int col, int row, const TRect&, TGridDrawState) {
        note("draw", col, row);
    };
    f.grid->OnGetCell = [&](TObject*, int col, int row, WideString&, TQXGridColType&) {
        note("cell", col, row);
    };
    f.grid->SetColType(2, gctCenter);
    f.Shot();
    EXPECT_EQ(events, (std::set<std::string>{"drawTitle(1)", "drawTitle(2)", "title(2)", "draw(1)",
                                             "cell(1)", "draw(2)", "cell(2)"}));
}

TEST(QXStringGrid, SquareSitsAtTheRightEndOfTheCell) {
    StringGridForm f;
    f.texts[{3, 2}] = u"x";
    f.grid->OnDrawCell = [&](TObject*, int col, int row, const TRect&, TGridDrawState) {
        if (col == 3 && row == 2)
            f.grid->DrawSquare(clRed, 8);
    };
    const TBitmap shot = f.Shot();
    TRect cell = f.grid->CellRect(2, 2);
    // After the cell's grid lines (right and bottom), the square ends 2 pixels
    // from the right, vertically centred below the first pixel row.
    const int right = cell.right - 1;
    EXPECT_TRUE(guitest::NearColor(shot.Pixel(right - 4, cell.top + 12), clRed, 8));
    EXPECT_TRUE(guitest::NearColor(shot.Pixel(right - 10, cell.top + 12), clBlack, 8)); // its frame
    EXPECT_FALSE(AnyPixel(shot, Rect(right - 2, cell.top, right, cell.bottom), clRed));
}

TEST(QXStringGrid, TitleBackgroundDarkensTowardItsEdges) {
    StringGridForm f;
    f.grid->SetFixedFlat(true);
    f.grid->SetFixedColor(RGBColor(200, 200, 200));
    const TBitmap shot = f.Shot();
    const TRect title = f.grid->CellRect(0, 0);
    const TColor top = shot.Pixel(title.left + 5, title.top);
    const TColor middle = shot.Pixel(title.left + 5, title.top + 11);
    EXPECT_TRUE(guitest::NearColor(middle, RGBColor(200, 200, 200), 0));
    // Flat titles in grey 200 keep 200 in the middle row and darken to 175 at the top row.
    EXPECT_TRUE(guitest::NearColor(top, RGBColor(175, 175, 175), 0));
}

TEST(QXStringGrid, SelectedCellWithoutFocusKeepsItsColoursUnlessAskedTo) {
    StringGridForm f;
    f.grid->SetCol(1);
    f.grid->SetRow(1);
    f.other->SetFocus();
    guitest::ProcessEvents();
    const TRect cell = f.grid->CellRect(1, 1);
    const TPoint mid{cell.left + 30, cell.top + 12};
    // A selected cell keeps the window colour while another control has focus; with
    // ShowAlwaysCaption on, it takes the inactive caption colour.
    EXPECT_TRUE(guitest::NearColor(f.Shot().Pixel(mid.x, mid.y), clWindow, 0));
    f.grid->SetShowAlwaysCaption(true);
    EXPECT_TRUE(guitest::NearColor(f.Shot().Pixel(mid.x, mid.y), clInactiveCaption, 0));
}

TEST(QXStringGrid, FlatTitlesWithoutLineOptionsDrawNoLines) {
    StringGridForm f;
    f.grid->SetFixedFlat(true);
    f.grid->SetLinesColor(clRed);
    f.grid->SetOptions(f.grid->Options() & ~(goFixedVertLine | goFixedHorzLine));
    // Flat titles without the fixed line options show no red anywhere in the title cell.
    EXPECT_FALSE(AnyPixel(f.Shot(), f.grid->CellRect(0, 0), clRed));
    f.grid->SetOptions(f.grid->Options() | goFixedVertLine);
    const TRect title = f.grid->CellRect(0, 0);
    // Turning goFixedVertLine on draws the line in the lines colour on the title cell's last pixel
    // column.
    EXPECT_TRUE(guitest::NearColor(f.Shot().Pixel(title.right - 1, title.top + 5), clRed, 0));
}
