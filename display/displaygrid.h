#pragma once
// The grid module: the grid of title and data rows that shows the race (the
// ranking, the latest finishers, the competitors on course with their
// running times, those at the start, the start list). The mediator decides
// every cell, the column count, the column weights and alignments; the module
// decides only the look: fonts, colours, cell lines, framed rank and bib
// boxes, row heights, and the fitting of the columns to its width.
//
// The module draws every cell itself through the grid's two drawing events
// and follows the mediator's change counters on every tick: it refits its
// columns when the layout version moves and repaints when the content version
// of its kind moves, so a tick with nothing new costs a few calls.
//
// In speaker mode (a scrolled grid) the grid holds every row the mediator
// has and shows a vertical scroll bar; the row count of the model is kept
// aside and comes back when the mode ends.
//
// The arithmetic of the layout (column fitting, row heights, the bands of a
// two-line title, the framed box) lives in the plain functions at the end,
// so it is tested without a screen.

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "display/displaymodule.h"
#include "platform/gui/drawgrid.h"
#include "platform/gui/graphics.h"
#include "platform/gui/types.h"

#include <array>
#include <vector>

class TDisplayGrid : public TDisplayModule {
public:
    // The sample a framed rank or bib box is sized for, so that every box of
    // a column has the same size whatever its number.
    static constexpr const char16_t* FramedSample = u"999";
    // The cell text that asks for a picture of the window's logo list.
    static constexpr const char16_t* BitmapPrefix = u"BITMAP";

    TDisplayGrid();
    ~TDisplayGrid() override;

    WideString GetKindName() const override { return u"GRID"; }
    WideString GetDescription() override;
    void AttachTo(platform::TWinControl* parent) override;
    void ShowModule() override;
    void EditParameters() override;
    void ReadSection(TQXDbParameters& section) override;
    bool WriteSection(TQXDbParameters& section) override;
    void MoveBy(int dx, int dy) override;
    void Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight) override;
    void ChangeFontSize(int delta) override;
    void RefreshContent() override;

    // Column count and widths from the mediator's zones.
    void FitColumns();
    // Row heights that fill the grid's client height.
    void SetRowHeights();
    // In speaker mode, brings the row to the middle; nothing otherwise.
    void CenterOnRow(int row);

    // The grid's drawing events (column from 1, title rows from 1, data rows
    // from 1 after the title rows). Both stop the grid's own drawing.
    void DrawTitleCell(platform::TObject* sender, int aCol, int aRow, const platform::TRect& rect,
                       platform::TGridDrawState state);
    void DrawDataCell(platform::TObject* sender, int aCol, int aRow, const platform::TRect& rect,
                      platform::TGridDrawState state);
    // A box sized for the sample, centred in the cell, with the text centred
    // in it, in the canvas's current pen, brush and font.
    void DrawFramedText(const platform::TRect& cell, const WideString& sample,
                        const WideString& text);
    // The grid's mouse-up: with SynchroColWidths, every grid module of the
    // window with as many columns takes this grid's column widths.
    void SyncColumnWidths(platform::TObject* sender, platform::TMouseButton button,
                          platform::TShiftState shift, int x, int y);

    // What the module shows and has seen of the mediator.
    int ContentKind = 0;
    int SeenContentVersion = 0;
    int SeenLayoutVersion = 0;
    // The row count of the model, kept aside while the grid scrolls.
    int SavedRowCount = 0;
    bool Scrolled = false;
    bool ScrolledHorizontally = false;

    // The look the grid module dialog edits.
    TColor RowColor1 = clWhite; // odd data rows
    TColor RowColor2 = clWhite; // even data rows
    TColor TitleColor = clWhite;
    bool SynchroColWidths = false;
    bool SpecialRank = false;
    bool SpecialBib = false;
    // Text, fill and frame of the framed boxes.
    std::array<TColor, 3> RankColors{clWhite, clWhite, clWhite};
    std::array<TColor, 3> BibColors{clWhite, clWhite, clWhite};

    TQXStringGrid* Grid() const { return StringGrid.get(); }
    platform::TFont* GetDataFont() const { return DataFont.get(); }
    platform::TFont* GetTitleFont() const { return TitleFont.get(); }

    // The grid's line options, as the model and the dialog name them.
    bool VertLines() const;
    void SetVertLines(bool on);
    bool HorzLines() const;
    void SetHorzLines(bool on);

private:
    void UpdateScrollBars();
    // The row count for n rows, never so few that the title rows go: a grid
    // keeps at least one data row.
    int RowCountFor(int n) const;

    // The client width the columns were last fitted to: a scroll bar that
    // comes or goes changes it, and the columns are fitted again rather
    // than run under the bar.
    int FittedWidth = -1;

    SmartPtr<TQXStringGrid> StringGrid;
    SmartPtr<platform::TFont> DataFont;
    SmartPtr<platform::TFont> TitleFont;
};

// ---- the layout arithmetic (integer, products before divisions, quotients
// truncated toward zero)

// The column widths for the zone weights on the client width: each its share
// of the width, the pixels left over one each to the leftmost columns; with
// horizontal scrolling, the weights as they are. Empty when the weights sum
// to 0.
std::vector<int> FitGridColumnWidths(int clientWidth, const std::vector<int>& zoneWidths,
                                     bool scrolledHorizontally);

// The default row height and the height of row 0 that fill the client height
// with the rows: the rows one pixel taller unless the first row would then
// be below two thirds of them. The row count counts as at least 1.
struct TGridRowHeights {
    int Row;
    int First;
};
TGridRowHeights FitGridRowHeights(int clientHeight, int rowCount);

// The two bands and font sizes of a two-line title inside its border: the
// first line in the top 7/12 at 7/8 of the size, the second below at 3/4.
struct TGridTitleBands {
    platform::TRect First;
    int FirstSize;
    platform::TRect Second;
    int SecondSize;
};
TGridTitleBands GridTitleBands(const platform::TRect& inside, int fontSize);

// The framed box of a cell for a sample of the given size and pen width,
// kept one pixel inside the cell's top and bottom.
platform::TRect GridFramedBox(const platform::TRect& cell, int sampleWidth, int sampleHeight,
                              int penWidth);
