/*
 * Draws every cell itself from texts and column types that it asks the owner for through events.
 * DrawCell prepares the canvas for a title or data cell, lets OnDrawCellTitle or OnDrawCell draw
 * or stop, then fetches the text and draws the border, the shaded background, the content by type
 * and an optional square. Flags set by handlers are cleared at the start of each DrawCell, so they
 * apply to one cell only. CopyToClipboard reads all texts through the same events and shows a
 * progress notice that Paint draws and a timer removes.
 */
#include "Common/Qxlib/controls/qxstringgrid.h"

#include "Common/Qxlib/controls/qxcolorshade.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/gui/clipbrd.h"
#include "platform/gui/extctrls.h"

#include <new>
#include <stdexcept>

using namespace platform;

namespace {

// How long, in milliseconds, the copy notice stays after a copy before the timer hides it.
constexpr int kNoticeMs = 333;

// The shading of a background line at a (0 at the top, 1 at the bottom):
// title cells darken in a band along their top and bottom edges, selected
// cells lighten toward theirs.
float FixedShade(float a) {
    // 6.67 is 1 / 0.15, so the shade falls from 1 at the edge to 0 at the band's inner side; at a
    // = 0.075 it is 0.5.
    if (a < 0.15f)
        return 1.0f - a * 6.6666666666666667f;
    if (a > 0.85f)
        return 1.0f - (1.0f - a) * 6.6666666666666667f;
    return 0.0f;
}

float CaptionShade(float a) {
    // Starts at 0.7 at the edge; at a = 0.1 it is 0.2, and past 0.12 it drops from 0.1 to 0.
    if (a < 0.12f)
        return 0.7f - 5.0f * a;
    if (a > 0.88f)
        return 0.7f - 5.0f * (1.0f - a);
    return 0.0f;
}

// Types whose text may end with a picture marker that DrawContent splits off; gctImage and
// gctImageRight read the whole text as a number instead.
bool HasMarkerPicture(TQXGridColType type) {
    return type == gctLinesLeftImageRight ||
           (type >= gctRightImageLeft && type <= gctCenterImageRight);
}

} // namespace

TQXStringGrid::TQXStringGrid(TComponent* owner) : TQXDrawGrid(owner) {
    SetOptions(Options() | goColSizing | goThumbTracking);
    SetDefaultDrawing(false);
    SetGridLineWidth(0); // the grid draws its lines itself
    activeCaption_ = ColorToRGB(clActiveCaption);
    gradientActiveCaption_ = ColorToRGB(clGradientActiveCaption);
    inactiveCaption_ = ColorToRGB(clInactiveCaption);
    gradientInactiveCaption_ = ColorToRGB(clGradientInactiveCaption);
    // Every column draws one left-aligned line until SetColType changes it.
    colTypes_.fill(gctLeft);
    noticeTimer_ = new TTimer(this);
    noticeTimer_->SetEnabled(false);
    noticeTimer_->SetInterval(kNoticeMs);
    // One shot: the handler disables its own timer, hides the notice and repaints to remove it.
    noticeTimer_->SetOnTimer([this](TObject*) {
        noticeTimer_->SetEnabled(false);
        notice_ = false;
        Invalidate();
    });
}

TQXStringGrid::~TQXStringGrid() = default;

void TQXStringGrid::SetFixedFlat(bool on) {
    fixedFlat_ = on;
    Invalidate();
}

void TQXStringGrid::SetLinesColor(TColor color) {
    linesColor_ = color;
    Invalidate();
}

void TQXStringGrid::SetColType(int column, TQXGridColType type) {
    if (column >= 1 && column <= kColTypes)
        colTypes_[column - 1] = type;
}

TQXGridColType TQXStringGrid::ColType(int column) const {
    return column >= 1 && column <= kColTypes ? colTypes_[column - 1] : gctLeft;
}

void TQXStringGrid::DrawSquare(TColor color, int size) {
    square_ = true;
    squareColor_ = color;
    squareSize_ = size;
}

// ---------------------------------------------------------------- canvas

// Giving the brush a colour makes it solid again, as on the platform.
void TQXStringGrid::InitTitleCanvas() {
    TCanvas* c = Canvas();
    c->Font = *Font();
    c->Pen.Color = linesColor_;
    c->Brush.Color = FixedColor();
    c->Brush.Style = bsSolid;
}

void TQXStringGrid::InitCellCanvas(TGridDrawState state) {
    TCanvas* c = Canvas();
    c->Font = *Font();
    c->Pen.Color = linesColor_;
    c->Brush.Color = Color();
    c->Brush.Style = bsSolid;
    // The caption look applies only when the grid has focus or ShowAlwaysCaption is set; the text
    // colour then tells a focused grid from an unfocused one.
    if ((state & (gdSelected | gdFocused)) && (showAlwaysCaption_ || Focused())) {
        c->Brush.Color = clActiveCaption;
        c->Font.SetColor(Focused() ? clCaptionText : clInactiveCaptionText);
    }
}

int TQXStringGrid::CanvasTextHeight() { return Canvas()->TextHeight(u"Wp"); }

int TQXStringGrid::CanvasTextWidth(const WideString& text) { return Canvas()->TextWidth(text); }

void TQXStringGrid::CanvasTextRect(TRect& clip, int x, const WideString& text, int y) {
    Canvas()->TextRect(clip, x, y, text);
}

WideString TQXStringGrid::Cut(const WideString& text, int n) { return LeftTextWide(text, n); }

int TQXStringGrid::CountLines(const WideString& text) { return CountTextLinesWide(text); }

WideString TQXStringGrid::GetLine(const WideString& text, int n) {
    return GetTextLineWide(text, n);
}

// ---------------------------------------------------------------- borders and background

namespace {

// The grid lines of a cell at its right and bottom edges, as the options ask.
void DrawLineBorder(TCanvas* c, TRect& r, bool vertical, bool horizontal) {
    // Lines go on the last pixel column and row inside the cell, and the rectangle shrinks by one
    // so that later fills leave them visible.
    if (vertical && horizontal) {
        c->MoveTo(r.right - 1, r.top);
        c->LineTo(r.right - 1, r.bottom - 1);
        c->LineTo(r.left - 1, r.bottom - 1);
        --r.right;
        --r.bottom;
    } else if (vertical) {
        c->MoveTo(r.right - 1, r.top);
        c->LineTo(r.right - 1, r.bottom);
        --r.right;
    } else if (horizontal) {
        c->MoveTo(r.right - 1, r.bottom - 1);
        c->LineTo(r.left - 1, r.bottom - 1);
        --r.bottom;
    }
}

} // namespace

void TQXStringGrid::DrawTitleBorder(TRect& rect) {
    // Without the flat look, title cells get a white-and-black 3D frame one pixel wide, and the
    // fixed-line options are not consulted.
    if (!fixedFlat_) {
        Frame3D(Canvas(), rect, clWhite, clBlack, 1);
        return;
    }
    DrawLineBorder(Canvas(), rect, Options() & goFixedVertLine, Options() & goFixedHorzLine);
}

void TQXStringGrid::DrawCellBorder(TRect& rect) {
    DrawLineBorder(Canvas(), rect, Options() & goVertLine, Options() & goHorzLine);
}

void TQXStringGrid::UpdateFixedColor() {
    // Recomputed only when the fixed colour changes, so conversion and darkening run once per
    // colour rather than once per cell.
    if (FixedColor() == cachedFixed_)
        return;
    cachedFixed_ = FixedColor();
    fixed_ = ColorToRGB(cachedFixed_);
    int32_t r, g, b;
    SplitColor(fixed_, r, g, b);
    // For example, RGB(240, 240, 240) gives (215, 215, 215).
    fixedDark_ = MakeColor(r - 25, g - 25, b - 25); // each component kept at 0 or more
}

void TQXStringGrid::DrawCellRect(TRect& rect) {
    TCanvas* c = Canvas();
    // The brush colour set by the Init canvas steps, or by a cell handler, chooses the shading:
    // the fixed colour for titles, the caption colour for selection.
    if (c->Brush.Color == FixedColor()) {
        UpdateFixedColor();
        DrawGradient(rect, fixed_, fixedDark_, true);
    } else if (c->Brush.Color == clActiveCaption) {
        if (Focused())
            DrawGradient(rect, activeCaption_, gradientActiveCaption_, false);
        else
            DrawGradient(rect, inactiveCaption_, gradientInactiveCaption_, false);
    } else {
        return; // the text or the fill paints the plain background
    }
    c->Brush.Style = bsClear; // the text leaves the shading visible
}

// Each pixel row takes its shade of the two colours; rows of one colour (the
// plain middle of the cell) are filled at once. The pen is left in the colour
// of the last row, the brush as it was.
void TQXStringGrid::DrawGradient(const TRect& rect, TColor first, TColor second, bool fixedBand) {
    TCanvas* c = Canvas();
    const TBrush brush = c->Brush;
    // Height minus one, so the last row gets a = 1; a one-pixel cell has span 0 and is shaded as a
    // = 1.
    const int span = rect.bottom - rect.top - 1;
    auto colourOf = [&](int i) {
        const float a =
            span <= 0 ? 1.0f : static_cast<float>(i - rect.top) / static_cast<float>(span);
        return ShadeColors(first, second, fixedBand ? FixedShade(a) : CaptionShade(a));
    };
    c->Brush.Style = bsSolid;
    int runStart = rect.top;
    TColor runColour = colourOf(rect.top);
    // Runs one past the last row so the final run is filled: at rect.bottom the colour is forced
    // equal to the run's, and the continue is skipped.
    for (int i = rect.top + 1; i <= rect.bottom; ++i) {
        const TColor colour = i < rect.bottom ? colourOf(i) : runColour;
        if (i < rect.bottom && colour == runColour)
            continue;
        c->Brush.Color = runColour;
        c->FillRect(Rect(rect.left, runStart, rect.right, i));
        runStart = i;
        runColour = colour;
    }
    c->Pen.Color = runColour;
    c->Brush = brush;
}

// ---------------------------------------------------------------- cells

void TQXStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    const bool title = row < FixedRows();
    const int column = FromAbsCol(col);
    // Title rows count from 1; data rows by their row number.
    const int number = title ? row + 1 : FromAbsRow(row);
    WideString text;
    TQXGridColType type = ColType(column);
    // Requests from the previous cell's handler are cleared before this cell's handler runs.
    square_ = false;
    imageDisabled_ = false;
    if (title || col < FixedCols())
        InitTitleCanvas();
    else
        InitCellCanvas(state);

    const TDrawCellEvent& draw = title ? OnDrawCellTitle : OnDrawCell;
    if (draw) {
        // Reset before each call, so only a StopDrawingCell made for this cell skips the grid's
        // drawing.
        stop_ = false;
        draw(this, column, number, rect, state);
        if (stop_)
            return;
    }
    GetCellText(title, column, number, text, type);
    // Leaves room for the square: with a 6-pixel square, right-aligned text ends 10 pixels from
    // the edge instead of 4.
    const int margin = square_ ? squareSize_ + 4 : 4;

    TRect r = rect;
    if (title)
        DrawTitleBorder(r);
    else
        DrawCellBorder(r);
    DrawCellRect(r);
    if (text.empty())
        Canvas()->FillRect(r); // nothing when the brush is clear
    else
        DrawContent(r, text, type, margin);
    if (square_)
        DrawSquareMark(r);
}

void TQXStringGrid::DrawContent(TRect& r, const WideString& text, TQXGridColType type, int margin) {
    const int h = r.Height();
    auto oneLine = [&](const WideString& line, int x) {
        CanvasTextRect(r, x, line, r.top + (h - CanvasTextHeight()) / 2);
    };
    auto left = [&](const WideString&) { return r.left + 4; };
    auto centred = [&](const WideString& line) {
        return r.left + (r.Width() - CanvasTextWidth(line)) / 2;
    };
    auto right = [&](const WideString& line) { return r.right - CanvasTextWidth(line) - margin; };

    // These types fill the background first, since no text call fills it; text that is not a
    // number gives -1, so only the background is drawn.
    if (type == gctImage || type == gctImageRight) {
        Canvas()->FillRect(r);
        if (TImageList* images = ImageList()) {
            const int x = type == gctImage ? r.left + (r.Width() - images->Width()) / 2
                                           : r.right - images->Width() - 2;
            DrawPicture(StrToIntDef(std::u16string_view(text), -1), x, r);
        }
        return;
    }
    if (!HasMarkerPicture(type)) {
        switch (type) {
        case gctLeft:
            oneLine(text, left(text));
            break;
        case gctCenter:
            oneLine(text, centred(text));
            break;
        case gctRight:
            oneLine(text, right(text));
            break;
        case gctLinesLeft:
            DrawLines(r, text, false, false);
            break;
        case gctLinesCenter:
            DrawLines(r, text, true, false);
            break;
        case gctLinesShrink:
            DrawLines(r, text, false, true);
            break;
        default:
            break; // an unknown type draws no content
        }
        return;
    }

    // Index goes to DrawPicture, so an index outside the image list leaves just the text.
    const TQXCellPicture marked = SplitBitmapMarker(text);
    const WideString& shown = marked.Text;
    TImageList* images = ImageList();
    const int iw = images ? images->Width() : 0;
    switch (type) {
    case gctLinesLeftImageRight:
        DrawLines(r, shown, false, false);
        DrawPicture(marked.Index, r.right - iw - margin, r);
        break;
    case gctRightImageLeft:
        oneLine(shown, right(shown));
        DrawPicture(marked.Index, r.left + 4, r);
        break;
    case gctCenterImageAbove: {
        const int th = CanvasTextHeight();
        const int ih = images ? images->Height() : 0;
        // For h = 40, a text height of 14 and an image height of 16, the text's top is 25 below
        // the cell top and the picture's is 15.
        CanvasTextRect(r, centred(shown), shown, r.top + ((h - th) + ih * 3 / 2) / 2);
        DrawPicture(marked.Index, r.left + (r.Width() - iw) / 2, r,
                    r.top + (th + h - ih * 3 / 2) / 2);
        break;
    }
    case gctLeftImageRight:
        oneLine(shown, r.left + margin);
        DrawPicture(marked.Index, r.right - iw - 4, r);
        break;
    default: // gctCenterImageRight
        oneLine(shown, centred(shown));
        DrawPicture(marked.Index, r.right - iw - 4, r);
        break;
    }
}

// Line k of n gets the k-th band of the cell, its text centred in the band;
// with shrink, line k starts k - 1 points below the grid's font and shrinks
// (not under 6 points) until it fits.
void TQXStringGrid::DrawLines(const TRect& r, const WideString& text, bool centred, bool shrink) {
    TCanvas* c = Canvas();
    const int n = CountLines(text);
    const int h = r.Height();
    for (int k = 1; k <= n; ++k) {
        const WideString line = GetLine(text, k);
        TRect band = r;
        // Integer division splits the height, and the last band takes the remainder: h = 20 with 3
        // lines gives bands starting at 0, 6 and 13.
        band.top = r.top + (k - 1) * h / n;
        band.bottom = k == n ? r.bottom : band.top + h / n;
        if (shrink) {
            // Each line sets its size anew from the grid font, for example 10, 9 and 8 points for
            // three lines; the shrunk size stays on the canvas until the next cell resets the
            // font.
            int size = Font()->Size() - k + 1;
            c->Font.SetSize(size);
            // Width is checked against the whole cell plus a 4-pixel margin, and shrinking stops
            // at 6 points even if the line still overflows.
            while (CanvasTextWidth(line) + 4 > r.Width() && size > 6)
                c->Font.SetSize(--size);
        }
        const int x = centred ? r.left + (r.Width() - CanvasTextWidth(line)) / 2 : r.left + 4;
        CanvasTextRect(band, x, line, band.top + (band.Height() - CanvasTextHeight()) / 2);
    }
}

// A picture of the image list, vertically centred unless y is given; a
// number outside the list (or no list) draws nothing.
void TQXStringGrid::DrawPicture(int index, int x, const TRect& r, int y) {
    TImageList* images = ImageList();
    if (!images || index < 0 || index >= images->Count())
        return;
    if (y < 0)
        y = r.top + (r.Height() - images->Height()) / 2;
    // The last argument picks the enabled look unless a handler called SetImageDisabled for this
    // cell.
    images->Draw(Canvas(), x, y, index, !imageDisabled_);
}

void TQXStringGrid::DrawSquareMark(TRect& r) {
    TCanvas* c = Canvas();
    const TPen pen = c->Pen;
    const TBrush brush = c->Brush;
    // White outlines the square on the selection colour, black on any other background.
    c->Pen.Color = brush.Color == clActiveCaption ? clWhite : clBlack;
    c->Brush.Color = squareColor_;
    c->Brush.Style = bsSolid;
    r.top += 1;
    const int s = squareSize_;
    // A 6-pixel square has its top at the middle of the cell; other sizes are centred. Both end 2
    // pixels from the right edge.
    if (s == 6) {
        const int top = r.top + r.Height() / 2;
        c->Rectangle(r.right - 8, top, r.right - 2, top + 6);
    } else {
        const int top = r.top + (r.Height() - s) / 2;
        c->Rectangle(r.right - s - 2, top, r.right - 2, top + s);
    }
    c->Pen = pen;
    c->Brush = brush;
}

// ---------------------------------------------------------------- keys and copy

void TQXStringGrid::KeyDown(uint16_t& key, TShiftState shift) {
    // Ctrl must be the only modifier; Ctrl+Shift+C falls through to the base grid.
    const bool ctrlOnly = shift.Keys() == TShiftState(ssCtrl);
    if (key == 'C' && ctrlOnly) {
        CopyToClipboard();
        key = 0;
        return;
    }
    if (key == VK_RETURN && !ctrlOnly && GetActiveControl() == -1) {
        DblClick();
        key = 0;
        return;
    }
    TQXDrawGrid::KeyDown(key, shift);
}

void TQXStringGrid::GetCellText(bool title, int column, int row, WideString& text,
                                TQXGridColType& type) {
    const TGetCellTitleEvent& get = title ? OnGetCellTitle : OnGetCell;
    if (get)
        get(this, column, row, text, type);
}

WideString TQXStringGrid::CellText(bool title, int column, int row) {
    WideString text;
    TQXGridColType type = ColType(column);
    GetCellText(title, column, row, text, type);
    return text;
}

void TQXStringGrid::CopyToClipboard() {
    try {
        notice_ = true;
        noticeStep_ = 0;
        Repaint();
        const int rowCount = RowCount();
        // Texts come through CellText, so the copy holds the events' texts even for cells that a
        // draw handler painted itself.
        const WideString text = GridCopyText(
            ColCount(), FixedRows(), RowCount() - FixedRows(),
            [this](int col, int row) { return CellText(true, col, row); },
            [this](int col, int row) { return CellText(false, col, row); },
            [this, rowCount](int row) {
                // Progress in steps of 1/25 of the rows, with a repaint only when the step
                // changes: 1000 rows repaint every 40 rows. Steps reach at most 24, whose mark
                // ends at x = 99, inside the 104-pixel box.
                const int step = (row - 1) * 25 / rowCount;
                if (step != noticeStep_) {
                    noticeStep_ = step;
                    Repaint();
                }
            });
        Clipboard()->SetAsText(text);
    } catch (const std::runtime_error&) {
        // A copy that fails (a cell its owner could not read, say from the
        // database) leaves the clipboard as it was; a fault passes.
    } catch (const std::bad_alloc&) {
    }
    // The notice stays a moment, without holding up the user interface.
    noticeTimer_->SetEnabled(false);
    noticeTimer_->SetEnabled(true);
}

void TQXStringGrid::Paint() {
    TQXDrawGrid::Paint();
    // Drawn after the base paint, so the notice covers the cells in the top-left corner.
    if (notice_)
        DrawCopyNotice();
}

void TQXStringGrid::DrawCopyNotice() {
    TCanvas* c = Canvas();
    const TRect box = Rect(0, 0, 104, 21);
    c->Font.SetName("Arial");
    c->Font.SetSize(8);
    c->Font.SetStyle(fsBold);
    c->Font.SetColor(clInfoText);
    c->Brush.Color = clInfoBk;
    c->Brush.Style = bsSolid;
    c->FillRect(box);
    c->TextOut(0, 2, u" Copy (Ctrl + C)... ");
    c->Brush.Color = clBtnShadow;
    c->FrameRect(box);
    c->Pen.Color = clActiveCaption;
    c->Brush.Color = clInfoBk;
    // One small mark per progress step, 4 pixels apart along the bottom of the box.
    for (int step = 1; step <= noticeStep_; ++step)
        c->Rectangle(4 * step, 17, 4 * step + 3, 19);
}
