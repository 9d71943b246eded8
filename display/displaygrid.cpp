/*
 * Shows one of the mediator's rankings as a string grid and draws every title and data cell itself
 * through the grid's draw events. The free functions above the module hold its layout arithmetic:
 * column widths, row heights, two-line title bands and framed boxes. A model section sets the
 * grid's look, and the mediator supplies zone counts, widths, alignments and texts. Each
 * RefreshContent compares the mediator's scroll modes and its layout and content version numbers
 * with those last seen, and refits the columns or repaints only on a change. In scrolled mode the
 * row count follows the ranking, while SavedRowCount keeps the model's own count to restore and to
 * save.
 */
#include "display/displaygrid.h"

#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "display/displayfont.h"
#include "display/displayform.h"
#include "display/displaymediator.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

using platform::TCanvas;
using platform::TRect;

namespace {

// Marker the mediator returns for a header or cell the grid must leave undrawn; drawing of that
// cell then stops at once.
const WideString kBreak = u"BREAK";

// True only when the text begins with the prefix: rfind starting at position 0 can match nowhere
// else, so the rest of the text is never searched.
bool StartsWith(const WideString& text, const char16_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// ---------------------------------------------------------------- layout arithmetic

std::vector<int> FitGridColumnWidths(int clientWidth, const std::vector<int>& zoneWidths,
                                     bool scrolledHorizontally) {
    int64_t sum = 0;
    for (int w : zoneWidths)
        sum += w;
    // No zones, or weights that add up to zero, give an empty list; FitColumns then leaves the
    // columns at their present widths.
    if (zoneWidths.empty() || sum == 0)
        return {};
    // With horizontal scrolling the zone widths are pixel widths used as they stand, and the
    // columns may run past the client.
    if (scrolledHorizontally)
        return zoneWidths;
    std::vector<int> widths;
    widths.reserve(zoneWidths.size());
    int64_t total = 0;
    for (int w : zoneWidths) {
        // A negative weight gives no column rather than a negative one.
        const int width = std::max<int64_t>(int64_t{clientWidth} * w / sum, 0);
        widths.push_back(width);
        total += width;
    }
    // The pixels left over go one each to the leftmost columns, pass after pass.
    while (total < clientWidth)
        for (size_t i = 0; i < widths.size() && total < clientWidth; ++i) {
            ++widths[i];
            ++total;
        }
    return widths;
}

// Gives every row but the first a common height and the first (title) row the remainder, trying
// one pixel more per row first.
TGridRowHeights FitGridRowHeights(int clientHeight, int rowCount) {
    // A row count of zero or less counts as one row, so the division is never by zero.
    const int n = std::max(rowCount, 1);
    int r = clientHeight / n + 1;
    int first = clientHeight - r * (n - 1);
    // Height 100 with 10 rows: r 11 leaves the first row 1 pixel, under two thirds of 11 (7), so r
    // falls to 10 and the first row gets 10; height 108 keeps r 11 and a first row of 9.
    if (first < 2 * r / 3) {
        r = clientHeight / n;
        first = clientHeight - r * (n - 1);
    }
    return {r, first};
}

// A 24-pixel cell from top 0 with font size 12 splits at 14: the upper band 0-14 at size 10 and
// the lower 14-24 at size 9, all by integer division.
TGridTitleBands GridTitleBands(const TRect& inside, int fontSize) {
    const int split = inside.top + inside.Height() * 7 / 12;
    return {platform::Rect(inside.left, inside.top, inside.right, split), fontSize * 7 / 8,
            platform::Rect(inside.left, split, inside.right, inside.bottom), fontSize * 3 / 4};
}

// Centres a box of the sample text's size in the cell, grown by the pen width on each side; only
// its top and bottom are kept inside the cell.
TRect GridFramedBox(const TRect& cell, int sampleWidth, int sampleHeight, int penWidth) {
    // Cell 100 x 30, sample 40 x 20, pen 2: dx 30, dy 5, box (28, 3)-(72, 27); a sample 30 high
    // gives dy 0, and the box is cut to rows 1 to 29.
    const int dx = (cell.right - cell.left - sampleWidth) / 2;
    const int dy = (cell.bottom - cell.top - sampleHeight) / 2;
    TRect box = platform::Rect(cell.left + dx - penWidth, cell.top + dy - penWidth,
                               cell.right - dx + penWidth, cell.bottom - dy + penWidth);
    // A sample wider than the cell still runs past the sides: only the vertical edges are cut.
    box.top = std::max(cell.top + 1, box.top);
    box.bottom = std::min(cell.bottom - 1, box.bottom);
    return box;
}

// ---------------------------------------------------------------- the module

TDisplayGrid::TDisplayGrid()
    : StringGrid(new TQXStringGrid(nullptr)), DataFont(new platform::TFont()),
      TitleFont(new platform::TFont()) {
    // The grid is made without an owner and starts with no fixed columns and no scroll bars;
    // RefreshContent adds the bars when a scrolled mode begins.
    TQXStringGrid* grid = StringGrid.get();
    grid->SetFixedCols(0);
    grid->SetFixedFlat(true);
    grid->SetFixedColor(clBlack);
    grid->SetBorderStyle(platform::bsNone);
    grid->SetDoubleBuffered(true);
    grid->SetScrollBars(platform::ssNone);
    // The fonts of the model's default until a section or the dialog sets them.
    ApplyStoredFont(*DataFont, TQXFont());
    ApplyStoredFont(*TitleFont, TQXFont());
    // A module that no section has read still has a row count to restore and to save.
    SavedRowCount = grid->RowCount();
    // Each title and data cell of the grid is painted by the module itself.
    grid->OnDrawCellTitle = [this](platform::TObject* sender, int aCol, int aRow, const TRect& rect,
                                   platform::TGridDrawState state) {
        DrawTitleCell(sender, aCol, aRow, rect, state);
    };
    grid->OnDrawCell = [this](platform::TObject* sender, int aCol, int aRow, const TRect& rect,
                              platform::TGridDrawState state) {
        DrawDataCell(sender, aCol, aRow, rect, state);
    };
    // Every mouse release on the grid offers its column widths to the other grids.
    grid->OnMouseUp = [this](platform::TObject* sender, platform::TMouseButton button,
                             platform::TShiftState shift, int x,
                             int y) { SyncColumnWidths(sender, button, shift, x, y); };
}

TDisplayGrid::~TDisplayGrid() = default;

// The caption the mediator's grid content keys give this module's content kind.
WideString TDisplayGrid::GetDescription() {
    std::map<int, WideString> keys;
    GetDisplayMediator()->GetGridContentKeys(keys);
    return KeyCaption(keys, ContentKind);
}

void TDisplayGrid::AttachTo(platform::TWinControl* parent) { StringGrid->SetParent(parent); }

// LoadModel calls this after ReadSection, once the grid's bounds and rows are set.
void TDisplayGrid::ShowModule() {
    StringGrid->AdjustColsToClient(false);
    StringGrid->SetVisible(true);
}

void TDisplayGrid::EditParameters() { RunDisplayModuleEditor(dmkGrid, *this); }

// The line settings live only in the grid's options; each setter changes its own flag and keeps
// every other option.
bool TDisplayGrid::VertLines() const { return (StringGrid->Options() & platform::goVertLine) != 0; }

void TDisplayGrid::SetVertLines(bool on) {
    const platform::TGridOptions options = StringGrid->Options();
    StringGrid->SetOptions(on ? options | platform::goVertLine : options & ~platform::goVertLine);
}

bool TDisplayGrid::HorzLines() const { return (StringGrid->Options() & platform::goHorzLine) != 0; }

void TDisplayGrid::SetHorzLines(bool on) {
    const platform::TGridOptions options = StringGrid->Options();
    StringGrid->SetOptions(on ? options | platform::goHorzLine : options & ~platform::goHorzLine);
}

// Always at least one data row below the titles: with one fixed row an empty ranking (0) gives 2
// rows.
int TDisplayGrid::RowCountFor(int n) const { return std::max(n, StringGrid->FixedRows() + 1); }

void TDisplayGrid::ReadSection(TQXDbParameters& section) {
    TQXStringGrid* grid = StringGrid.get();
    // ContentKind comes first: FitColumns at the end asks the mediator for this kind's zones.
    ContentKind = section.ReadInteger("TYPE", 0);
    ReadControlBounds(section, *grid);
    const int rowCount = section.ReadInteger("ROW_COUNT", 0);
    const int rowHeight = section.ReadInteger("ROW_HEIGHT", 0);
    const int fixedRows = std::max(section.ReadInteger("FIXED_ROWS", 0), 0);
    // A model without rows (or with no more rows than titles) still gets one
    // data row: the mediator pages its rankings by the grid's data rows.
    grid->SetRowCount(std::max(rowCount, fixedRows + 1));
    // Taken after the floor, so restoring it later also keeps a data row.
    SavedRowCount = grid->RowCount();
    grid->SetDefaultRowHeight(rowHeight);
    // The row count is already set, so the grid has more rows than the fixed rows asked for.
    grid->SetFixedRows(fixedRows);
    ApplyStoredFont(*TitleFont, section.ReadFont("FIXED_FONT"));
    TitleColor = section.ReadColor("FIXED_COLOR");
    // Row 0 gets its own height after the default row height, which would otherwise apply to it.
    grid->SetRowHeights(0, section.ReadInteger("FIXED_HEIGHT", 0));
    SynchroColWidths = section.ReadBool("SYNCHRO_COL_WIDTHS", false);
    ApplyStoredFont(*DataFont, section.ReadFont("FONT"));
    RowColor1 = section.ReadColor("COLOR1");
    RowColor2 = section.ReadColor("COLOR2");
    grid->SetLinesColor(section.ReadColor("LINE_COLOR"));
    SetVertLines(section.ReadBool("VERT_LINE", false));
    SetHorzLines(section.ReadBool("HORZ_LINE", false));
    SpecialRank = section.ReadBool("SPEC_RNK", false);
    SpecialBib = section.ReadBool("SPEC_NUM", false);
    RankColors = {section.ReadColor("SPEC_RNK_COLOR1"), section.ReadColor("SPEC_RNK_COLOR2"),
                  section.ReadColor("SPEC_RNK_COLOR3")};
    BibColors = {section.ReadColor("SPEC_NUM_COLOR1"), section.ReadColor("SPEC_NUM_COLOR2"),
                 section.ReadColor("SPEC_NUM_COLOR3")};
    // Columns are fitted last, once the kind and bounds are in place.
    FitColumns();
}

// Writes the keys ReadSection reads; false when the parameter store throws on any write.
bool TDisplayGrid::WriteSection(TQXDbParameters& section) {
    TQXStringGrid* grid = StringGrid.get();
    try {
        section.WriteInteger("TYPE", ContentKind);
        WriteControlBounds(section, *grid);
        // In scrolled mode the row count follows the ranking, so the model's own count is saved
        // instead.
        section.WriteInteger("ROW_COUNT", Scrolled ? SavedRowCount : grid->RowCount());
        section.WriteInteger("ROW_HEIGHT", grid->DefaultRowHeight());
        section.WriteInteger("FIXED_ROWS", grid->FixedRows());
        section.WriteFont("FIXED_FONT", StoredFont(*TitleFont));
        section.WriteColor("FIXED_COLOR", TitleColor);
        section.WriteInteger("FIXED_HEIGHT", grid->RowHeights(0));
        section.WriteBool("SYNCHRO_COL_WIDTHS", SynchroColWidths);
        section.WriteFont("FONT", StoredFont(*DataFont));
        section.WriteColor("COLOR1", RowColor1);
        section.WriteColor("COLOR2", RowColor2);
        section.WriteColor("LINE_COLOR", grid->LinesColor());
        section.WriteBool("VERT_LINE", VertLines());
        section.WriteBool("HORZ_LINE", HorzLines());
        section.WriteBool("SPEC_RNK", SpecialRank);
        section.WriteBool("SPEC_NUM", SpecialBib);
        section.WriteColor("SPEC_RNK_COLOR1", RankColors[0]);
        section.WriteColor("SPEC_RNK_COLOR2", RankColors[1]);
        section.WriteColor("SPEC_RNK_COLOR3", RankColors[2]);
        section.WriteColor("SPEC_NUM_COLOR1", BibColors[0]);
        section.WriteColor("SPEC_NUM_COLOR2", BibColors[1]);
        section.WriteColor("SPEC_NUM_COLOR3", BibColors[2]);
    } catch (const TQXDbException&) {
        return false;
    }
    return true;
}

void TDisplayGrid::MoveBy(int dx, int dy) { MoveControlBy(*StringGrid, dx, dy); }

// After the control and both fonts are rescaled, the rows are fitted to the new client height, and
// both seen versions drop to 0 so that the next RefreshContent refits the columns and repaints for
// any mediator version other than 0.
void TDisplayGrid::Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight) {
    RescaleControl(*StringGrid, oldWidth, newWidth, oldHeight, newHeight);
    DataFont->SetSize(RescaleFontSize(DataFont->Size(), oldWidth, newWidth, oldHeight, newHeight));
    TitleFont->SetSize(
        RescaleFontSize(TitleFont->Size(), oldWidth, newWidth, oldHeight, newHeight));
    SetRowHeights();
    SeenContentVersion = 0;
    SeenLayoutVersion = 0;
}

// Only the content version is reset: the next RefreshContent repaints at the new sizes, but the
// columns keep their widths.
void TDisplayGrid::ChangeFontSize(int delta) {
    TitleFont->SetSize(TitleFont->Size() + delta);
    DataFont->SetSize(DataFont->Size() + delta);
    SeenContentVersion = 0;
}

// Each scrolled mode brings its own bar: both modes together give both bars, neither gives none.
void TDisplayGrid::UpdateScrollBars() {
    platform::TScrollStyle style = platform::ssNone;
    if (ScrolledHorizontally && Scrolled)
        style = platform::ssBoth;
    else if (ScrolledHorizontally)
        style = platform::ssHorizontal;
    else if (Scrolled)
        style = platform::ssVertical;
    StringGrid->SetScrollBars(style);
}

void TDisplayGrid::RefreshContent() {
    TDisplayMediator* mediator = GetDisplayMediator();
    TQXStringGrid* grid = StringGrid.get();
    // The mediator pages the ranking by the grid's data rows, the rows below the titles.
    mediator->SetGridRowsPerPage(ContentKind, grid->RowCount() - grid->FixedRows());

    // A change of mode, of layout or of the width the scroll bar leaves
    // fits the columns again, once, after the rows and columns are set.
    bool refit = false;
    const bool scrolled = mediator->IsGridScrolled(ContentKind);
    // Entering scrolled mode shows the vertical bar; leaving it puts back SavedRowCount, which the
    // ranking's length had replaced.
    if (scrolled != Scrolled) {
        Scrolled = scrolled;
        if (Scrolled) {
            grid->SetScrollBars(platform::ssVertical);
        } else {
            grid->SetScrollBars(platform::ssNone);
            grid->SetRowCount(SavedRowCount);
        }
        refit = true;
    }
    const bool horizontally = mediator->IsGridScrolledHorizontally();
    if (horizontally != ScrolledHorizontally) {
        ScrolledHorizontally = horizontally;
        UpdateScrollBars();
        refit = true;
    }
    if (Scrolled) {
        // An empty ranking must not take the title rows away.
        const int rows = RowCountFor(mediator->GetGridRowCount(ContentKind));
        if (rows != grid->RowCount())
            grid->SetRowCount(rows);
    }
    // With horizontal scrolling the column count follows the mediator's zones on every call, not
    // only on a refit.
    if (ScrolledHorizontally) {
        const int columns = mediator->GetZoneCount(ContentKind);
        if (columns != grid->ColCount())
            grid->SetColCount(columns);
    }
    const int layout = mediator->GetLayoutVersion();
    const bool newLayout = layout != SeenLayoutVersion;
    // The vertical bar shows only once the rows outgrow the grid, after the
    // mode changed: the columns follow the width it leaves.
    if (refit || newLayout || grid->ClientWidth() != FittedWidth)
        FitColumns();
    // With neither scrolled mode and one title row, row 1 is put back at the top, undoing any
    // scroll left from before.
    if (!Scrolled && !ScrolledHorizontally && grid->FixedRows() == 1 && grid->TopRow() != 1)
        grid->SetTopRow(1);
    // A new layout is recorded and the call ends here; content and visibility wait for the next
    // call, where the old SeenContentVersion still makes a content change repaint.
    if (newLayout) {
        SeenLayoutVersion = layout;
        return;
    }
    const int content = mediator->GetContentVersion(ContentKind);
    // Repaints only when this kind's content version differs from the one last seen.
    if (content != SeenContentVersion) {
        SeenContentVersion = content;
        grid->Invalidate();
    }
    // The mediator also decides whether the grid shows; the control is touched only on a change.
    const bool visible = mediator->IsGridVisible();
    if (visible != grid->Visible())
        grid->SetVisible(visible);
}

void TDisplayGrid::FitColumns() {
    TDisplayMediator* mediator = GetDisplayMediator();
    TQXStringGrid* grid = StringGrid.get();
    // The width the columns were fitted to; RefreshContent refits whenever the client width moves
    // off it, as when a scroll bar appears.
    FittedWidth = grid->ClientWidth();
    const int count = mediator->GetZoneCount(ContentKind);
    // The column count follows the zone count even when it is 0, and then no widths are set.
    grid->SetColCount(count);
    if (count <= 0)
        return;
    std::vector<int> zoneWidths;
    zoneWidths.reserve(count);
    // Zones are numbered from 1 and columns from 0, so zone z sets column z - 1.
    for (int zone = 1; zone <= count; ++zone)
        zoneWidths.push_back(mediator->GetZoneWidth(ContentKind, zone));
    const std::vector<int> widths =
        FitGridColumnWidths(grid->ClientWidth(), zoneWidths, ScrolledHorizontally);
    for (size_t i = 0; i < widths.size(); ++i)
        grid->SetColWidths(static_cast<int>(i), widths[i]);
}

void TDisplayGrid::SetRowHeights() {
    TQXStringGrid* grid = StringGrid.get();
    // Every row takes the common height and row 0, the title row, the remainder.
    const TGridRowHeights heights = FitGridRowHeights(grid->ClientHeight(), grid->RowCount());
    grid->SetDefaultRowHeight(heights.Row);
    grid->SetRowHeights(0, heights.First);
}

void TDisplayGrid::CenterOnRow(int row) {
    if (!Scrolled)
        return;
    // Puts the row in the middle of the visible rows, never above row 1: row 20 with 10 visible
    // rows makes 15 the top row, and row 3 makes it 1.
    StringGrid->SetTopRow(std::max(row - StringGrid->VisibleRowCount() / 2, 1));
}

void TDisplayGrid::DrawTitleCell(platform::TObject* sender, int aCol, int aRow, const TRect& rect,
                                 platform::TGridDrawState state) {
    (void)sender, (void)aRow, (void)state;
    TQXStringGrid* grid = StringGrid.get();
    TCanvas* canvas = grid->Canvas();
    TDisplayMediator* mediator = GetDisplayMediator();
    canvas->Brush.Color = TitleColor;
    canvas->Font = *TitleFont;
    // Title lines one pixel wide whatever a framed box left on the pen.
    canvas->Pen.Width = 1;
    // Every title row shows the same header.
    const WideString text = mediator->GetGridHeaderText(ContentKind, aCol, rect, *canvas);
    // On the marker nothing is drawn before drawing stops.
    if (text != kBreak) {
        const int align = mediator->GetZoneAlign(ContentKind, aCol);
        const int lines = CountTextLinesWide(text);
        TRect inside = rect;
        // The title border is drawn first; inside is then the area the text and the fill use.
        grid->DrawTitleBorder(inside);
        if (lines == 1) {
            CanvasTextFit(canvas, inside, text, align, false);
        } else if (lines == 2) {
            // The smaller sizes are set on the canvas font for each line in turn.
            const TGridTitleBands bands = GridTitleBands(inside, canvas->Font.Size());
            canvas->Font.SetSize(bands.FirstSize);
            CanvasTextFit(canvas, bands.First, GetTextLineWide(text, 1), align, false);
            canvas->Font.SetSize(bands.SecondSize);
            CanvasTextFit(canvas, bands.Second, GetTextLineWide(text, 2), align, false);
        } else {
            // No text to show (an empty header, or more lines than a title
            // holds): a plain title cell, not whatever the screen had there.
            canvas->FillRect(inside);
        }
    }
    // Every path ends with StopDrawingCell, the marker's path included.
    grid->StopDrawingCell();
}

void TDisplayGrid::DrawDataCell(platform::TObject* sender, int aCol, int aRow, const TRect& rect,
                                platform::TGridDrawState state) {
    (void)sender, (void)state;
    TQXStringGrid* grid = StringGrid.get();
    TCanvas* canvas = grid->Canvas();
    TDisplayMediator* mediator = GetDisplayMediator();
    canvas->Font = *DataFont;
    // Odd rows take RowColor1 and even rows RowColor2: with one title row, the first data row (1)
    // takes RowColor1.
    canvas->Brush.Color = aRow % 2 != 0 ? RowColor1 : RowColor2;
    canvas->Brush.Style = platform::bsSolid;
    // Cell lines one pixel wide whatever a framed box left on the pen.
    canvas->Pen.Width = 1;
    TRect r = rect;
    grid->DrawCellBorder(r);
    // The cell is filled before its text is asked for, so a marker or an empty text still shows
    // the row colour.
    canvas->FillRect(r);
    const WideString text = mediator->GetGridCellText(ContentKind, aCol, aRow, r, *canvas);
    if (text == kBreak) {
        grid->StopDrawingCell();
        return;
    }
    // Rank values are set in bold, the text in RankColors[0] inside a box filled with [1] and
    // framed in [2] with a 2-pixel pen; bib values use BibColors the same way with the 1-pixel pen
    // set above. Both frames are placed in the whole cell, border included.
    if (SpecialRank && !text.empty() && mediator->IsRankZone(ContentKind, aCol)) {
        canvas->FillRect(r);
        canvas->Font.SetStyle(canvas->Font.Style() | platform::fsBold);
        canvas->Font.SetColor(RankColors[0]);
        canvas->Brush.Color = RankColors[1];
        canvas->Pen.Color = RankColors[2];
        canvas->Pen.Width = 2;
        DrawFramedText(rect, FramedSample, text);
    } else if (SpecialBib && !text.empty() && mediator->IsBibZone(ContentKind, aCol)) {
        canvas->FillRect(r);
        canvas->Font.SetStyle(canvas->Font.Style() | platform::fsBold);
        canvas->Font.SetColor(BibColors[0]);
        canvas->Brush.Color = BibColors[1];
        canvas->Pen.Color = BibColors[2];
        DrawFramedText(rect, FramedSample, text);
    } else if (StartsWith(text, BitmapPrefix)) {
        // The picture number is the text after its first six characters; text that is no number
        // gives picture 0.
        const int picture = StrToIntDef(std::u16string_view(text).substr(6), 0);
        CanvasTextFit(canvas, r, WideString(), 0, false);
        TDisplayForm* form = CurrentDisplayForm();
        const TQXImageList* logos = form ? form->ImageListLogo() : nullptr;
        // A number that is no picture of the list leaves the cell cleared; a
        // picture larger than the cell is cut at its edges rather than drawn
        // over the neighbouring rows.
        if (logos && logos->Picture(picture)) {
            const std::optional<TRect> clip = canvas->ClipRect();
            canvas->IntersectClipRect(r);
            // The picture is centred in the cell: in a 60 x 40 cell, 48 x 32 pictures start 6 and
            // 4 pixels in from the top-left corner.
            logos->Draw(canvas, r.left + (r.Width() - logos->Width()) / 2,
                        r.top + (r.Height() - logos->Height()) / 2, picture);
            // The clip region in force before the picture is put back, or removed if there was
            // none.
            if (clip)
                canvas->SetClipRect(*clip);
            else
                canvas->ResetClip();
        }
    } else {
        // Plain text is fitted with the zone's alignment; the last argument is true here, unlike
        // for titles and the cleared picture cell.
        CanvasTextFit(canvas, r, text, mediator->GetZoneAlign(ContentKind, aCol), true);
    }
    grid->StopDrawingCell();
}

void TDisplayGrid::DrawFramedText(const TRect& cell, const WideString& sample,
                                  const WideString& text) {
    TCanvas* canvas = StringGrid->Canvas();
    // The box takes the sample's size, not the value's, so every framed value in the grid gets a
    // box of the same size whatever its own length.
    const int sampleHeight = CanvasTextHeight(canvas, sample);
    const TRect box =
        GridFramedBox(cell, CanvasTextWidth(canvas, sample), sampleHeight, canvas->Pen.Width);
    canvas->Rectangle(box);
    // The frame has been filled with the brush; clearing the brush keeps the text from painting a
    // background over that fill.
    canvas->Brush.Style = platform::bsClear;
    // The text is placed with alignment 1 about the box's middle, and vertically by the sample's
    // height, so all values sit on the same line.
    CanvasTextOutAligned(canvas, box.left + (box.right - box.left - 1) / 2,
                         box.top + (box.bottom - box.top - sampleHeight) / 2, text, 1);
}

void TDisplayGrid::SyncColumnWidths(platform::TObject* sender, platform::TMouseButton button,
                                    platform::TShiftState shift, int x, int y) {
    (void)sender, (void)button, (void)shift, (void)x, (void)y;
    TDisplayForm* form = CurrentDisplayForm();
    // Only this grid's SynchroColWidths is checked: every grid of the window with as many columns
    // receives the widths, this one included, whatever its own setting.
    if (!SynchroColWidths || !form)
        return;
    const TQXStringGrid* source = StringGrid.get();
    TQXList2<TDisplayModule*>* modules = form->GetModuleList();
    for (int i = 1; i <= modules->Count(); ++i) {
        // Modules that are not grids are skipped by the cast.
        auto* other = dynamic_cast<TDisplayGrid*>(modules->Get(i));
        if (!other || other->Grid()->ColCount() != source->ColCount())
            continue;
        for (int col = 0; col < source->ColCount(); ++col)
            other->Grid()->SetColWidths(col, source->ColWidths(col));
    }
}
