#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "display/displaygrid.h"
#include "tests/display/display_fixture.h"
#include "tests/support/gui/gui_test_support.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::TBitmap;
using platform::TRect;
using Zone = ScriptedDisplayMediator::Zone;

// ---------------------------------------------------------------- layout arithmetic

TEST(GridLayout, ColumnsShareTheWidthAndTheLeftoverGoesToTheLeftmost) {
    const struct {
        int clientWidth;
        std::vector<int> zones;
        bool horizontal;
        std::vector<int> widths;
    } cases[] = {
        {100, {1, 1, 1}, false, {34, 33, 33}},
        {90, {10, 30}, false, {23, 67}},
        {10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        // Two passes: 5 pixels left over on 2 columns.
        {5, {1, 1}, false, {3, 2}},
        {0, {3, 5}, false, {0, 0}},
        {100, {40, 200, 70}, true, {40, 200, 70}},
        {100, {0, 0}, false, {}},
        {100, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        EXPECT_EQ(FitGridColumnWidths(c.clientWidth, c.zones, c.horizontal), c.widths);
    }
}

TEST(GridLayout, RowsFillTheHeightWithoutAStuntedFirstRow) {
    const struct {
        int height, rows, row, first;
    } cases[] = {
        {100, 10, 10, 10}, // 11 would leave the first row 1 pixel
        {100, 3, 34, 32},   {600, 11, 55, 50},
        {100, 1, 101, 100}, {100, 0, 101, 100}, // no row counts as one: no division by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const TGridRowHeights h = FitGridRowHeights(c.height, c.rows);
        EXPECT_EQ(h.Row, c.row);
        EXPECT_EQ(h.First, c.first);
    }
}

TEST(GridLayout, TwoLineTitlesSplitAtSevenTwelfths) {
    const TGridTitleBands b = GridTitleBands(platform::Rect(10, 0, 60, 48), 16);
    EXPECT_EQ(b.First, platform::Rect(10, 0, 60, 28));
    EXPECT_EQ(b.FirstSize, 14);
    EXPECT_EQ(b.Second, platform::Rect(10, 28, 60, 48));
    EXPECT_EQ(b.SecondSize, 12);
}

TEST(GridLayout, FramedBoxesAreCentredAndKeptInsideTheCell) {
    const struct {
        TRect cell;
        int w, h, pen;
        TRect box;
    } cases[] = {
        {platform::Rect(0, 0, 40, 30), 20, 10, 2, platform::Rect(8, 8, 32, 22)},
        {platform::Rect(0, 0, 40, 12), 20, 10, 2, platform::Rect(8, 1, 32, 11)},
        {platform::Rect(5, 5, 26, 26), 10, 10, 1, platform::Rect(9, 9, 22, 22)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridFramedBox(c.cell, c.w, c.h, c.pen), c.box);
}

// ---------------------------------------------------------------- the module on screen

// The bounds of the pixels of one colour inside a part of the picture.
TRect ColorBounds(const TBitmap& picture, TColor colour, const TRect& part, int tolerance = 0) {
    TRect r{part.right, part.bottom, -1, -1};
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            if (guitest::NearColor(picture.Pixel(x, y), colour, tolerance)) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.right < 0 ? TRect{} : r;
}

int CountColor(const TBitmap& picture, TColor colour, const TRect& part, int tolerance = 0) {
    int n = 0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            n += guitest::NearColor(picture.Pixel(x, y), colour, tolerance);
    return n;
}

constexpr TColor kTitle = static_cast<TColor>(0x00402010);
constexpr TColor kOdd = static_cast<TColor>(0x00F0E0D0);
constexpr TColor kEven = static_cast<TColor>(0x00C0D0A0);
constexpr TColor kLines = static_cast<TColor>(0x00808080);

// A shown window whose grids come from model sections; the mediator is
// scripted per test. The default grid: 300 x 100 at (10, 10), a title row of
// 20 and data rows of 20, kind 0.
class GridTest : public DisplayTest {
protected:
    GridTest() {
        form->SetBounds(0, 0, 640, 480);
        form->SetColor(static_cast<TColor>(0x00203040));
        guitest::ShowAndActivate(form.get());
    }
    ~GridTest() override { form->Hide(); }

    ScriptedDisplayMediator& mediator() { return mediatorGuard.Mediator(); }

    // A grid section: the default keys, each replaced by a "KEY=value" line
    // of the extra text that names it, then the extra keys of no default.
    static std::string Section(const std::string& extra) {
        std::vector<std::pair<std::string, std::string>> keys = {
            {"TYPE", "0"},
            {"LEFT", "10"},
            {"TOP", "10"},
            {"WIDTH", "300"},
            {"HEIGHT", "100"},
            {"ROW_COUNT", "5"},
            {"ROW_HEIGHT", "20"},
            {"FIXED_ROWS", "1"},
            {"FIXED_FONT", "Arial;10;clWhite;0000"},
            {"FIXED_COLOR", "$00402010"},
            {"FIXED_HEIGHT", "20"},
            {"FONT", "Arial;10;clBlack;0000"},
            {"COLOR1", "$00F0E0D0"},
            {"COLOR2", "$00C0D0A0"},
            {"LINE_COLOR", "$00808080"}};
        size_t start = 0;
        while (start < extra.size()) {
            size_t end = extra.find('\n', start);
            if (end == std::string::npos)
                end = extra.size();
            const std::string line = extra.substr(start, end - start);
            start = end + 1;
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
            auto found = std::find_if(keys.begin(), keys.end(),
                                      [&](const auto& entry) { return entry.first == key; });
            if (found == keys.end())
                keys.emplace_back(key, value);
            else
                found->second = value;
        }
        std::string text;
        for (const auto& [key, value] : keys)
            text += key + "=" + value + "\n";
        return text;
    }
    // Loads a model of grids, one section each (later keys win over earlier
    // ones of the same name in a section).
    void Load(const std::vector<std::string>& sections) {
        std::string text =
            "[Parameters]\nWIDTH=640\nHEIGHT=480\nMODULE_COUNT=" + std::to_string(sections.size()) +
            "\n";
        for (size_t i = 1; i <= sections.size(); ++i)
            text += "MODULE_" + std::to_string(i) + "=11\n";
        for (size_t i = 1; i <= sections.size(); ++i)
            text += "[Module" + std::to_string(i) + "]\n" + sections[i - 1];
        ASSERT_TRUE(form->LoadModel(WriteModel(text), false));
    }
    TDisplayGrid* Grid(int i = 1) { return Module<TDisplayGrid>(i); }
    TBitmap Shot(int i = 1) {
        Grid(i)->Grid()->Repaint();
        guitest::ProcessEvents();
        return guitest::Grab(Grid(i)->Grid());
    }
    TRect Cell(int col, int row, int i = 1) { return Grid(i)->Grid()->CellRect(col, row); }
};

TEST_F(GridTest, ALoadedGridFitsItsColumnsToTheZonesAndFollowsTheLayoutVersion) {
    mediator().zones[0] = {{1}, {1}, {1}};
    Load({Section("WIDTH=100\n")});
    TQXStringGrid* grid = Grid()->Grid();
    ASSERT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->ColWidths(0), 34);
    EXPECT_EQ(grid->ColWidths(2), 33);

    // New zones show only once the layout version moves.
    mediator().zones[0] = {{10}, {30}};
    Grid()->RefreshContent(); // takes the version seen at load
    Grid()->RefreshContent();
    EXPECT_EQ(grid->ColCount(), 3);
    grid->SetWidth(90);
    mediator().layoutVersion = 5;
    Grid()->RefreshContent();
    ASSERT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->ColWidths(0), 23);
    EXPECT_EQ(grid->ColWidths(1), 67);
    EXPECT_EQ(Grid()->SeenLayoutVersion, 5);
}

TEST_F(GridTest, EachRefreshTellsTheMediatorTheDataRowsAndFollowsVisibility) {
    mediator().zones[2] = {{1}};
    Load({Section("TYPE=2\nROW_COUNT=8\n")});
    Grid()->RefreshContent();
    EXPECT_EQ(mediator().rowsPerPage[2], 7);
    EXPECT_TRUE(Grid()->Grid()->Visible());
    mediator().gridVisible = false;
    Grid()->RefreshContent();
    EXPECT_FALSE(Grid()->Grid()->Visible());
    mediator().contentVersions[2] = 3;
    Grid()->RefreshContent();
    EXPECT_EQ(Grid()->SeenContentVersion, 3);
}

// A model without rows still gives a title row and one data row: the
// mediator pages its rankings by the data rows a grid reports.
TEST_F(GridTest, NoRowsInTheModelStillGiveOneDataRow) {
    const struct {
        const char* keys;
        int rows, fixed;
    } cases[] = {
        {"ROW_COUNT=0\n", 2, 1},
        {"ROW_COUNT=0\nFIXED_ROWS=0\n", 1, 0},
        {"ROW_COUNT=1\n", 2, 1},
        {"ROW_COUNT=-4\nFIXED_ROWS=0\n", 1, 0},
    };
    mediator().zones[0] = {{1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Load({Section(c.keys)});
        TQXStringGrid* grid = Grid()->Grid();
        EXPECT_EQ(grid->RowCount(), c.rows);
        EXPECT_EQ(grid->FixedRows(), c.fixed);
        Grid()->RefreshContent();
        EXPECT_EQ(mediator().rowsPerPage[0], 1);
        Grid()->Rescale(640, 640, 480, 480);
        EXPECT_GT(grid->DefaultRowHeight(), 0);
        Shot(); // paints without a fault
    }
}

TEST_F(GridTest, RescaleScalesBothFontsAndRefitsTheRowHeights) {
    mediator().zones[0] = {{1}};
    Load({Section("LEFT=10\nTOP=10\nWIDTH=100\nHEIGHT=100\nROW_COUNT=10\n"
                  "FIXED_FONT=Arial;10;clWhite;0000\nFONT=Arial;20;clBlack;0000\n")});
    Grid()->RefreshContent();
    Grid()->SeenContentVersion = 9;
    Grid()->Rescale(800, 1024, 600, 768);
    TQXStringGrid* grid = Grid()->Grid();
    EXPECT_EQ(grid->BoundsRect(), platform::Bounds(12, 12, 128, 128));
    EXPECT_EQ(Grid()->GetTitleFont()->Size(), 12);
    EXPECT_EQ(Grid()->GetDataFont()->Size(), 25);
    // 128 / 10 + 1 = 13 leaves 128 - 9 x 13 = 11 for the first row.
    EXPECT_EQ(grid->DefaultRowHeight(), 13);
    EXPECT_EQ(grid->RowHeights(0), 11);
    EXPECT_EQ(grid->RowHeights(5), 13);
    EXPECT_EQ(Grid()->SeenContentVersion, 0);
    EXPECT_EQ(Grid()->SeenLayoutVersion, 0);

    Grid()->ChangeFontSize(-2);
    EXPECT_EQ(Grid()->GetTitleFont()->Size(), 10);
    EXPECT_EQ(Grid()->GetDataFont()->Size(), 23);

    // A height of 100 for 10 rows: 11 would leave the first row 1 pixel.
    Grid()->Rescale(1024, 1024, 768, 600);
    EXPECT_EQ(grid->Height(), 100);
    EXPECT_EQ(grid->DefaultRowHeight(), 10);
    EXPECT_EQ(grid->RowHeights(0), 10);
}

TEST_F(GridTest, CellsTakeTheTitleAndRowColoursAndBreakStopsThem) {
    mediator().zones[0] = {{1}, {1}, {1}};
    mediator().headers = {{{0, 1}, u"Rg"}, {{0, 2}, u"BREAK"}, {{0, 3}, u"Nom"}};
    mediator().cells[{0, 1, 1}] = u"1";
    mediator().cells[{0, 2, 1}] = u"BREAK";
    Load({Section("VERT_LINE=1\nHORZ_LINE=1\n")});
    const TBitmap shot = Shot();
    TQXStringGrid* grid = Grid()->Grid();

    const TRect title = Cell(0, 0);
    EXPECT_TRUE(guitest::NearColor(shot.Pixel(title.left + 1, title.top + 1), kTitle));
    // The title "BREAK" leaves the cell to the mediator: no title colour there.
    EXPECT_EQ(CountColor(shot, kTitle, Cell(1, 0)), 0);
    EXPECT_TRUE(guitest::NearColor(shot.Pixel(Cell(2, 0).left + 1, 2), kTitle));

    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        const TRect r = Cell(0, row);
        // Data rows count from 1 after the title: odd rows take the first colour.
        const TColor expected = row % 2 ? kOdd : kEven;
        EXPECT_TRUE(guitest::NearColor(shot.Pixel(r.left + 1, r.top + 1), expected));
        // Both line options: the last column and row of the cell are the lines.
        EXPECT_TRUE(guitest::NearColor(shot.Pixel(r.right - 1, r.top + 2), kLines));
        EXPECT_TRUE(guitest::NearColor(shot.Pixel(r.left + 2, r.bottom - 1), kLines));
    }
    // The data "BREAK" keeps its background and lines, no text.
    const TRect broken = Cell(1, 1);
    const TRect inside =
        platform::Rect(broken.left, broken.top, broken.right - 1, broken.bottom - 1);
    EXPECT_EQ(CountColor(shot, kOdd, inside), inside.Width() * inside.Height());
    // The cell "1" has ink of the data font's colour.
    EXPECT_GT(CountColor(shot, clBlack, Cell(0, 1), 60), 0);
    EXPECT_EQ(grid->FixedRows(), 1);
}

TEST_F(GridTest, AColourTheMediatorSetsOnTheCanvasColoursTheText) {
    mediator().zones[0] = {{1}, {1}};
    mediator().cells[{0, 1, 1}] = u"+0.25";
    mediator().cells[{0, 2, 1}] = u"+0.25";
    mediator().cellFontColors[{0, 1, 1}] = static_cast<TColor>(0x0000FF00);
    Load({Section("")});
    const TBitmap shot = Shot();
    EXPECT_GT(CountColor(shot, static_cast<TColor>(0x0000FF00), Cell(0, 1), 40), 0);
    EXPECT_EQ(CountColor(shot, static_cast<TColor>(0x0000FF00), Cell(1, 1), 40), 0);
    EXPECT_GT(CountColor(shot, clBlack, Cell(1, 1), 60), 0);
    // The cell was asked with the rectangle inside its lines.
    EXPECT_EQ((mediator().cellRects[{0, 1, 1}]), Cell(0, 1));
}

TEST_F(GridTest, ATwoLineHeaderDrawsItsLinesInTwoBandsAtSmallerSizes) {
    mediator().zones[0] = {{1}};
    mediator().headers[{0, 1}] = u"HH\r\nHH";
    // Lines in the title colour: the border is there but shows no ink. A
    // title row of 49 is 48 high inside its bottom line.
    Load({Section("WIDTH=200\nFIXED_HEIGHT=49\nLINE_COLOR=$00402010\n"
                  "FIXED_FONT=Arial;16;clYellow;0000\n")});
    const TBitmap shot = Shot();
    const TRect title = Cell(0, 0);
    ASSERT_EQ(title.Height(), 49);
    const TRect top = ColorBounds(shot, clYellow, platform::Rect(0, 0, title.right, 28), 80);
    const TRect bottom = ColorBounds(shot, clYellow, platform::Rect(0, 28, title.right, 48), 80);
    ASSERT_FALSE(top.IsEmpty());
    ASSERT_FALSE(bottom.IsEmpty());
    // The second line is the smaller; nothing is drawn over the bottom line.
    EXPECT_EQ(CountColor(shot, clYellow, platform::Rect(0, 48, title.right, 49), 80), 0);
    EXPECT_GT(top.Height(), bottom.Height());
    EXPECT_GT(top.Width(), bottom.Width());

    // Three lines, or none: a plain title cell.
    for (const char16_t* header : {u"A\r\nB\r\nC", u""}) {
        mediator().headers[{0, 1}] = header;
        const TBitmap shot = Shot();
        const TRect inside = platform::Rect(title.left, title.top, title.right - 1, 48);
        EXPECT_EQ(CountColor(shot, kTitle, inside), inside.Width() * inside.Height());
    }
}

// The rank box is framed 2 pixels wide, the bib box 1; both are sized for
// "999" in the bold data font, whatever their number.
TEST_F(GridTest, RankAndBibCellsAreFramedBoxesOfTheSampleSize) {
    constexpr TColor kText = static_cast<TColor>(0x00FFFFFF);
    constexpr TColor kFill = static_cast<TColor>(0x00800000);
    constexpr TColor kFrame = static_cast<TColor>(0x000000FF);
    const struct {
        const char* keys;
        Zone zone;
        int pen;
    } cases[] = {
        {"SPEC_RNK=1\nSPEC_RNK_COLOR1=$00FFFFFF\nSPEC_RNK_COLOR2=$00800000\n"
         "SPEC_RNK_COLOR3=$000000FF\n",
         {1, 1, true, false},
         2},
        {"SPEC_NUM=1\nSPEC_NUM_COLOR1=$00FFFFFF\nSPEC_NUM_COLOR2=$00800000\n"
         "SPEC_NUM_COLOR3=$000000FF\n",
         {1, 1, false, true},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        mediator().zones[0] = {c.zone, {2}};
        mediator().cells[{0, 1, 1}] = u"7";
        mediator().cells[{0, 1, 2}] = u"";
        mediator().cells[{0, 1, 3}] = u"123";
        Load({Section(std::string("ROW_HEIGHT=30\nFIXED_HEIGHT=30\n") + c.keys)});
        const TBitmap shot = Shot();

        platform::TCanvas* canvas = Grid()->Grid()->Canvas();
        canvas->Font = *Grid()->GetDataFont();
        canvas->Font.SetStyle(platform::fsBold);
        const int w = CanvasTextWidth(canvas, u"999"), h = CanvasTextHeight(canvas, u"999");
        for (int row : {1, 3}) {
            SCOPED_TRACE(row);
            const TRect cell = Cell(0, row);
            const TRect box = GridFramedBox(cell, w, h, c.pen);
            // A pen wider than a pixel is centred on the outline, as the
            // platform draws it: the frame reaches out at the left and top.
            const TRect drawn =
                platform::Rect(box.left - c.pen / 2, box.top - c.pen / 2, box.right, box.bottom);
            EXPECT_EQ(ColorBounds(shot, kFrame, cell), drawn);
            EXPECT_GT(CountColor(shot, kFill, box), 0);
            EXPECT_GT(CountColor(shot, kText, box, 40), 0);
        }
        // An empty cell gets no box.
        EXPECT_EQ(CountColor(shot, kFrame, Cell(0, 2)), 0);
        // The other column is not a rank or bib column.
        EXPECT_EQ(CountColor(shot, kFrame, Cell(1, 1)), 0);
    }
}

TEST_F(GridTest, BitmapCellsDrawAPictureOfTheLogoListCentred) {
    const TQXImageList* logos = form->ImageListLogo();
    const struct {
        const char16_t* text;
        int picture; // -1: none
    } cases[] = {{u"BITMAP3", 3}, {u"BITMAPx", 0}, {u"BITMAP", 0}, {u"BITMAP99", -1}};
    mediator().zones[0] = {{1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.text));
        mediator().cells[{0, 1, 1}] = c.text;
        Load({Section("WIDTH=120\nROW_HEIGHT=40\n")});
        const TBitmap shot = Shot();
        const TRect cell = Cell(0, 1);
        if (c.picture < 0) {
            EXPECT_EQ(CountColor(shot, kOdd, cell), cell.Width() * cell.Height());
            continue;
        }
        const int x = cell.left + (cell.Width() - logos->Width()) / 2;
        const int y = cell.top + (cell.Height() - logos->Height()) / 2;
        const TColor border = logos->Picture(c.picture)->Pixel(0, 0);
        EXPECT_TRUE(guitest::NearColor(shot.Pixel(x, y), border, 2));
        EXPECT_TRUE(guitest::NearColor(shot.Pixel(x + logos->Width() - 1, y), border, 2));
        EXPECT_TRUE(guitest::NearColor(shot.Pixel(x - 1, y), kOdd));
    }

    // A picture taller than its row stays inside its cell.
    mediator().cells[{0, 1, 1}] = u"BITMAP2";
    Load({Section("WIDTH=120\nROW_HEIGHT=16\n")});
    const TBitmap shot = Shot();
    for (int row : {0, 2}) {
        const TRect cell = Cell(0, row);
        EXPECT_EQ(CountColor(shot, logos->Picture(2)->Pixel(0, 0), cell, 2), 0) << row;
    }
    EXPECT_GT(CountColor(shot, logos->Picture(2)->Pixel(0, 0), Cell(0, 1), 2), 0);
}

// Speaker mode: the grid holds every row of the mediator and scrolls; the
// model's row count comes back afterwards, whatever was set meanwhile.
TEST_F(GridTest, SpeakerModeHoldsEveryRowAndGivesTheModelsCountBack) {
    mediator().zones[0] = {{1}};
    Load({Section("ROW_COUNT=5\n")});
    TDisplayGrid* grid = Grid();
    TQXStringGrid* control = grid->Grid();

    grid->CenterOnRow(3); // not scrolled: nothing
    EXPECT_EQ(control->TopRow(), 1);

    mediator().scrolled[0] = true;
    mediator().gridRowCounts[0] = 40;
    grid->RefreshContent();
    EXPECT_TRUE(grid->Scrolled);
    EXPECT_EQ(control->RowCount(), 40);
    EXPECT_EQ(control->ScrollBars(), platform::ssVertical);
    const int visible = control->VisibleRowCount();
    grid->CenterOnRow(30);
    EXPECT_EQ(control->TopRow(), 30 - visible / 2);
    grid->CenterOnRow(3);
    EXPECT_EQ(control->TopRow(), 1);

    // Saved while scrolling: the model's count, not the mediator's.
    ASSERT_TRUE(form->SaveModel(folder / u"scrolled.dis"));
    EXPECT_NE(ReadModel(folder / u"scrolled.dis").find("ROW_COUNT=5\r\n"), std::string::npos);

    // An empty ranking keeps the title row and one data row.
    mediator().gridRowCounts[0] = 0;
    grid->RefreshContent();
    EXPECT_EQ(control->RowCount(), 2);
    EXPECT_EQ(control->FixedRows(), 1);

    control->SetRowCount(9); // as the grid dialog does
    mediator().scrolled[0] = false;
    grid->RefreshContent();
    EXPECT_FALSE(grid->Scrolled);
    EXPECT_EQ(control->RowCount(), 5);
    EXPECT_EQ(control->FixedRows(), 1);
    EXPECT_EQ(control->ScrollBars(), platform::ssNone);
    EXPECT_EQ(control->TopRow(), 1);
}

// The bib search centres a scrolled grid on the row, never above its first
// data row; a grid whose mode has not followed to scrolling stays. Which
// grids the search reaches is the program's F3 path (tests/app).
TEST_F(GridTest, CentringOnARowMovesOnlyAScrolledGrid) {
    mediator().zones[0] = {{1}};
    mediator().scrolled[0] = true;
    mediator().gridRowCounts[0] = 40;
    Load({Section("TYPE=0\n"), Section("TYPE=0\nTOP=300\n")});
    for (int i = 1; i <= 2; ++i)
        Grid(i)->RefreshContent();
    Grid(2)->Scrolled = false; // as a grid whose mode has not followed yet
    for (int i = 1; i <= 2; ++i)
        Grid(i)->CenterOnRow(30);
    EXPECT_EQ(Grid(1)->Grid()->TopRow(), 30 - Grid(1)->Grid()->VisibleRowCount() / 2);
    EXPECT_EQ(Grid(2)->Grid()->TopRow(), 1);
    Grid(1)->CenterOnRow(1);
    EXPECT_EQ(Grid(1)->Grid()->TopRow(), 1);
}

TEST_F(GridTest, HorizontalScrollingKeepsTheZoneWidthsAndFollowsTheColumnCount) {
    mediator().zones[0] = {{40}, {200}, {70}};
    Load({Section("WIDTH=100\n")});
    TQXStringGrid* control = Grid()->Grid();
    EXPECT_EQ(control->ColWidths(1), 100 * 200 / 310 + 1);
    mediator().scrolledHorizontally = true;
    Grid()->RefreshContent();
    EXPECT_EQ(control->ScrollBars(), platform::ssHorizontal);
    EXPECT_EQ(control->ColWidths(0), 40);
    EXPECT_EQ(control->ColWidths(1), 200);
    mediator().zones[0].push_back({30});
    Grid()->RefreshContent();
    EXPECT_EQ(control->ColCount(), 4);
    mediator().scrolled[0] = true;
    mediator().gridRowCounts[0] = 30;
    Grid()->RefreshContent();
    EXPECT_EQ(control->ScrollBars(), platform::ssVertical);
    mediator().scrolledHorizontally = false;
    Grid()->RefreshContent();
    Grid()->RefreshContent();
    mediator().scrolledHorizontally = true;
    Grid()->RefreshContent();
    EXPECT_EQ(control->ScrollBars(), platform::ssBoth);
}

TEST_F(GridTest, AMouseUpCopiesTheColumnWidthsToGridsOfAsManyColumns) {
    mediator().zones[0] = {{1}, {1}, {1}, {1}, {1}};
    mediator().zones[1] = {{1}, {1}, {1}, {1}, {1}};
    mediator().zones[2] = {{1}, {1}, {1}, {1}};
    Load({Section("SYNCHRO_COL_WIDTHS=1\n"), Section("TYPE=1\nTOP=150\nWIDTH=400\n"),
          Section("TYPE=2\nTOP=300\n")});
    const std::vector<int> widths = {50, 80, 20, 90, 60};
    for (int col = 0; col < 5; ++col)
        Grid(1)->Grid()->SetColWidths(col, widths[col]);
    const int fourth = Grid(3)->Grid()->ColWidths(3);

    guitest::Click(Grid(1)->Grid(), 25, 50);
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(Grid(2)->Grid()->ColWidths(col), widths[col]);
    EXPECT_EQ(Grid(3)->Grid()->ColWidths(3), fourth);

    // Without the flag a grid keeps its widths to itself.
    Grid(2)->Grid()->SetColWidths(0, 33);
    guitest::Click(Grid(2)->Grid(), 25, 50);
    EXPECT_EQ(Grid(1)->Grid()->ColWidths(0), 50);
}

TEST_F(GridTest, EveryKeyComesBackFromTheModelInItsOrder) {
    mediator().zones[4] = {{1}, {2}};
    const std::string section =
        "TYPE=4\nLEFT=12\nTOP=34\nWIDTH=500\nHEIGHT=200\nROW_COUNT=9\nROW_HEIGHT=21\n"
        "FIXED_ROWS=1\nFIXED_FONT=Verdana;14;clRed;0100\nFIXED_COLOR=clNavy\nFIXED_HEIGHT=30\n"
        "SYNCHRO_COL_WIDTHS=1\nFONT=Arial;12;$00123456;1000\nCOLOR1=$00F0E0D0\n"
        "COLOR2=clSilver\nLINE_COLOR=clGray\nVERT_LINE=1\nHORZ_LINE=0\nSPEC_RNK=1\n"
        "SPEC_NUM=0\nSPEC_RNK_COLOR1=clWhite\nSPEC_RNK_COLOR2=clRed\nSPEC_RNK_COLOR3=clBlack\n"
        "SPEC_NUM_COLOR1=clYellow\nSPEC_NUM_COLOR2=clBlue\nSPEC_NUM_COLOR3=$00010203\n";
    Load({section});
    TDisplayGrid* grid = Grid();
    EXPECT_EQ(grid->ContentKind, 4);
    EXPECT_EQ(grid->Grid()->BoundsRect(), platform::Bounds(12, 34, 500, 200));
    EXPECT_EQ(grid->Grid()->RowCount(), 9);
    EXPECT_EQ(grid->Grid()->RowHeights(0), 30);
    EXPECT_EQ(grid->Grid()->RowHeights(1), 21);
    EXPECT_EQ(grid->GetTitleFont()->Name(), "Verdana");
    EXPECT_EQ(grid->GetTitleFont()->Style(), platform::fsItalic);
    EXPECT_EQ(grid->GetDataFont()->Color(), static_cast<TColor>(0x00123456));
    EXPECT_EQ(grid->TitleColor, clNavy);
    EXPECT_TRUE(grid->SynchroColWidths);
    EXPECT_TRUE(grid->VertLines());
    EXPECT_FALSE(grid->HorzLines());
    EXPECT_TRUE(grid->SpecialRank);
    EXPECT_FALSE(grid->SpecialBib);
    EXPECT_EQ(grid->BibColors[2], static_cast<TColor>(0x00010203));
    EXPECT_EQ(grid->Grid()->LinesColor(), clGray);
    EXPECT_EQ(grid->Grid()->ColCount(), 2);

    const WideString saved = folder / u"saved.dis";
    ASSERT_TRUE(form->SaveModel(saved));
    // The model file ends its lines with CR-LF.
    std::string crlf;
    for (char ch : "[Module1]\n" + section)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_NE(ReadModel(saved).find(crlf), std::string::npos) << ReadModel(saved);
    TDisplayForm other(nullptr);
    ASSERT_TRUE(other.LoadModel(saved, false));
    ASSERT_TRUE(other.SaveModel(folder / u"again.dis"));
    EXPECT_EQ(ReadModel(saved), ReadModel(folder / u"again.dis"));
}

TEST_F(GridTest, TheDescriptionIsTheCaptionOfTheContentKind) {
    mediator().gridKeys = {{0, u"GRID : CLASSIFICATION"}, {3, u"GRID : AT START"}};
    TDisplayGrid grid;
    EXPECT_EQ(grid.GetDescription(), u"GRID : CLASSIFICATION");
    grid.ContentKind = 3;
    EXPECT_EQ(grid.GetDescription(), u"GRID : AT START");
    grid.ContentKind = 4;
    EXPECT_EQ(grid.GetDescription(), u"");

    std::unique_ptr<TDisplayModule> made(CreateDisplayModule(dmkGrid));
    ASSERT_NE(dynamic_cast<TDisplayGrid*>(made.get()), nullptr);
    EXPECT_EQ(made->GetKindName(), u"GRID");
    EXPECT_EQ(GetModuleKind(made.get()), dmkGrid);

    WideString caption;
    auto previous = SetDisplayModuleEditor(
        dmkGrid, [&](TDisplayModule&, const WideString& title) { caption = title; });
    grid.EditParameters();
    EXPECT_EQ(caption, u"Paramètres Grille");
    SetDisplayModuleEditor(dmkGrid, previous);
}

} // namespace
