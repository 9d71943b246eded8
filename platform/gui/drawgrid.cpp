/*
 * Implements a scrolling grid control whose columns and rows are two axis objects, cols_ and
 * rows_, each holding the count, fixed cells, sizes, line width and first scrolled index. Most
 * setters end in LayoutChanged, which decides which scroll bars show, clamps the first scrolled
 * column and row through MoveTopLeft and repaints. The current cell (col_, row_) and an anchor
 * (anchorCol_, anchorRow_) define the selection. Mouse presses, drags and navigation keys move
 * them through FocusCell, which asks OnSelectCell first and then scrolls the cell into view. A
 * nested ScrollBarHost keeps two Qt scroll bars in step with LeftCol and TopRow, and Paint draws
 * frame, cells through DrawCell, lines and the leftover area.
 */
#include "platform/gui/drawgrid.h"

#include "platform/gui/qt_private.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace platform {

// The two scroll bars: Qt widgets inside the grid's widget, kept in step with
// LeftCol and TopRow.
class TCustomDrawGrid::ScrollBarHost {
public:
    // Both bars start hidden and take no focus, so keys stay with the grid. A value change from
    // dragging or clicking a bar scrolls the grid through SetTopRow or SetLeftCol, wrapped in
    // internal::Events::Guard.
    explicit ScrollBarHost(TCustomDrawGrid* grid)
        : vertical_(new QScrollBar(Qt::Vertical, grid->Handle())),
          horizontal_(new QScrollBar(Qt::Horizontal, grid->Handle())) {
        for (QScrollBar* bar : {vertical_, horizontal_}) {
            bar->hide();
            bar->setFocusPolicy(Qt::NoFocus);
            bar->setCursor(Qt::ArrowCursor);
        }
        QObject::connect(vertical_, &QScrollBar::valueChanged, [grid](int value) {
            internal::Events::Guard([&] { grid->SetTopRow(value); });
        });
        QObject::connect(horizontal_, &QScrollBar::valueChanged, [grid](int value) {
            internal::Events::Guard([&] { grid->SetLeftCol(value); });
        });
    }

    // The bar thickness from the current style; ClientWidth and ClientHeight subtract it for each
    // bar marked as shown.
    int Extent() const { return vertical_->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
    bool VerticalShown() const { return verticalShown_; }
    bool HorizontalShown() const { return horizontalShown_; }
    // Only records which bars should show; Apply makes them visible. UpdateScrollBars sets a trial
    // state here so that ClientWidth and ClientHeight reflect it.
    void SetShown(bool vertical, bool horizontal) {
        verticalShown_ = vertical;
        horizontalShown_ = horizontal;
    }

    // Places the bars inside the frame and sets their ranges.
    void Apply(const TCustomDrawGrid& g, int maxLeft, int maxTop, bool tracking) {
        // Geometry is in the grid widget's coordinates, inside the border b. Example: a 320 by 120
        // grid with border 2 and extent 16 gives w = 316 and h = 116. The vertical bar sits at x =
        // 302 from y = 2, and is 100 high when the horizontal bar also shows.
        const int b = g.BorderWidth();
        const int e = Extent();
        const int w = g.Width() - 2 * b, h = g.Height() - 2 * b;
        Set(vertical_, verticalShown_, QRect(b + w - e, b, e, h - (horizontalShown_ ? e : 0)),
            g.FixedRows(), maxTop, g.TopRow(), g.VisibleRowCount(), tracking);
        Set(horizontal_, horizontalShown_, QRect(b, b + h - e, w - (verticalShown_ ? e : 0), e),
            g.FixedCols(), maxLeft, g.LeftCol(), g.VisibleColCount(), tracking);
    }

private:
    static void Set(QScrollBar* bar, bool shown, const QRect& geometry, int min, int max, int value,
                    int page, bool tracking) {
        // Signals are blocked while range and value change, so setValue does not fire valueChanged
        // and call SetTopRow or SetLeftCol back into the grid during layout.
        const QSignalBlocker quiet(bar);
        bar->setVisible(shown);
        if (!shown)
            return;
        bar->setGeometry(geometry);
        // A maximum below the minimum, when nothing can scroll, collapses to an empty range
        // instead of an inverted one.
        bar->setRange(min, std::max(min, max));
        bar->setPageStep(std::max(page, 1));
        bar->setValue(value);
        bar->setTracking(tracking);
    }

    QScrollBar* vertical_;
    QScrollBar* horizontal_;
    bool verticalShown_ = false;
    bool horizontalShown_ = false;
};

// scroll_ is built in the initializer list, so the LayoutChanged call at the end of the body
// already finds the bars.
TCustomDrawGrid::TCustomDrawGrid(TComponent* owner)
    : TCustomControl(owner), scroll_(std::make_unique<ScrollBarHost>(this)) {
    SetTabStop(true);
    SetColor(clWindow);
    SetEraseBackground(false);
    // Paint covers the whole control: its frame, the cells and lines, the
    // area beyond them and the corner between the two scroll bars.
    SetOpaque(true);
    // Keeps the position and gives the default size of 320 by 120.
    SetBounds(Left(), Top(), 320, 120);
    LayoutChanged();
}

TCustomDrawGrid::~TCustomDrawGrid() = default;

// ---------------------------------------------------------------- layout

void TCustomDrawGrid::SetColCount(int count) {
    // Counts below one become one. The current cell and the anchor are then pulled inside the new
    // count, so Selection and painting never see a column past the end.
    if (count < 1)
        count = 1;
    if (count == ColCount())
        return;
    cols_.SetCount(count);
    col_ = std::clamp(col_, cols_.Fixed(), count - 1);
    anchorCol_ = std::clamp(anchorCol_, cols_.Fixed(), count - 1);
    ColWidthsChanged();
    LayoutChanged();
}

void TCustomDrawGrid::SetRowCount(int count) {
    if (count < 1)
        count = 1;
    if (count == RowCount())
        return;
    rows_.SetCount(count);
    row_ = std::clamp(row_, rows_.Fixed(), count - 1);
    anchorRow_ = std::clamp(anchorRow_, rows_.Fixed(), count - 1);
    RowHeightsChanged();
    LayoutChanged();
}

// Negative counts become zero. Only a real change resets the scroll position and the current cell
// through StartAfterFixedCells.
void TCustomDrawGrid::SetFixedCols(int count) {
    const int old = cols_.Fixed();
    cols_.SetFixed(std::max(count, 0));
    if (cols_.Fixed() != old)
        StartAfterFixedCells();
}

void TCustomDrawGrid::SetFixedRows(int count) {
    const int old = rows_.Fixed();
    rows_.SetFixed(std::max(count, 0));
    if (rows_.Fixed() != old)
        StartAfterFixedCells();
}

// As on the platform, a new number of fixed cells starts the grid over: the
// first scrolled column and row and the current cell are the first cells
// after the fixed ones (no column stays scrolled away).
void TCustomDrawGrid::StartAfterFixedCells() {
    cols_.SetFirst(cols_.Fixed());
    rows_.SetFirst(rows_.Fixed());
    col_ = anchorCol_ = cols_.Fixed();
    row_ = anchorRow_ = rows_.Fixed();
    LayoutChanged();
}

void TCustomDrawGrid::SetDefaultColWidth(int width) {
    cols_.SetDefaultSize(width);
    ColWidthsChanged();
    LayoutChanged();
}

void TCustomDrawGrid::SetDefaultRowHeight(int height) {
    rows_.SetDefaultSize(height);
    RowHeightsChanged();
    LayoutChanged();
}

void TCustomDrawGrid::SetColWidths(int col, int width) {
    // The comparison uses the width clamped at zero, so asking for -5 on a zero-width column
    // changes nothing and repaints nothing.
    if (col < 0 || col >= ColCount() || cols_.Size(col) == std::max(width, 0))
        return;
    cols_.SetSize(col, width);
    ColWidthsChanged();
    LayoutChanged();
}

void TCustomDrawGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= RowCount() || rows_.Size(row) == std::max(height, 0))
        return;
    rows_.SetSize(row, height);
    RowHeightsChanged();
    LayoutChanged();
}

// One width for both axes; it is the gap after each cell that PaintLines fills and that the
// Invalidate methods add to each cell.
void TCustomDrawGrid::SetGridLineWidth(int width) {
    cols_.SetLineWidth(width);
    rows_.SetLineWidth(width);
    LayoutChanged();
}

void TCustomDrawGrid::SetOptions(TGridOptions options) {
    if (options == options_)
        return;
    options_ = options;
    LayoutChanged();
}

void TCustomDrawGrid::SetFixedColor(TColor color) {
    if (color == fixedColor_)
        return;
    fixedColor_ = color;
    Invalidate();
}

void TCustomDrawGrid::SetScrollBars(TScrollStyle style) {
    if (style == scrollBars_)
        return;
    scrollBars_ = style;
    LayoutChanged();
}

void TCustomDrawGrid::SetBorderStyle(TBorderStyle style) {
    if (style == borderStyle_)
        return;
    borderStyle_ = style;
    LayoutChanged();
}

void TCustomDrawGrid::SetDefaultDrawing(bool on) {
    if (on == defaultDrawing_)
        return;
    defaultDrawing_ = on;
    Invalidate();
}

int TCustomDrawGrid::ClientWidth() const {
    // The area left for cells: the size minus the border on both sides and minus a shown vertical
    // bar, never negative. Example: width 320, border 2, bar 16 gives 300.
    const int w = Width() - 2 * BorderWidth() - (scroll_->VerticalShown() ? scroll_->Extent() : 0);
    return std::max(w, 0);
}

int TCustomDrawGrid::ClientHeight() const {
    const int h =
        Height() - 2 * BorderWidth() - (scroll_->HorizontalShown() ? scroll_->Extent() : 0);
    return std::max(h, 0);
}

void TCustomDrawGrid::Resize() {
    TCustomControl::Resize();
    LayoutChanged();
}

// After any change of sizes, counts or client area: the scroll positions stay
// within their range, the scroll bars follow and the grid repaints.
void TCustomDrawGrid::LayoutChanged() {
    // Scroll bars come first because they change ClientWidth and ClientHeight, which MoveTopLeft
    // uses to bound the first column and row.
    UpdateScrollBars();
    MoveTopLeft(cols_.First(), rows_.First());
    Invalidate();
}

// A bar shows when its style asks for it and there is something to scroll;
// showing one bar takes room from the other axis, so the test runs twice.
void TCustomDrawGrid::UpdateScrollBars() {
    const bool wantV = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    const bool wantH = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    bool v = false, h = false;
    for (int pass = 0; pass < 2; ++pass) {
        // Example with ssBoth: the first pass tests rows against the full height. If the vertical
        // bar then shows, the narrower width may make the columns overflow, and the second pass
        // shows both bars.
        scroll_->SetShown(v, h);
        v = wantV && rows_.MaxFirst(ClientHeight()) > rows_.Fixed();
        h = wantH && cols_.MaxFirst(ClientWidth()) > cols_.Fixed();
    }
    scroll_->SetShown(v, h);
    // The ranges run from the fixed count to MaxFirst, so thumb positions are LeftCol and TopRow
    // themselves.
    scroll_->Apply(*this, cols_.MaxFirst(ClientWidth()), rows_.MaxFirst(ClientHeight()),
                   (options_ & goThumbTracking) != 0);
}

// ---------------------------------------------------------------- geometry

TRect TCustomDrawGrid::CellRect(int col, int row) const {
    int left, right, top, bottom;
    // The rect is in client coordinates. An empty rect comes back when CellSpan refuses either
    // index.
    if (!cols_.CellSpan(col, ClientWidth(), left, right) ||
        !rows_.CellSpan(row, ClientHeight(), top, bottom))
        return TRect();
    return Rect(left, top, right, bottom);
}

TGridCoord TCustomDrawGrid::MouseCoord(int x, int y) const {
    // Both indices must be found: a point over the columns but below the last row gives (-1, -1).
    TGridCoord c{cols_.CellAt(x, ClientWidth()), rows_.CellAt(y, ClientHeight())};
    if (c.X < 0 || c.Y < 0)
        c = {-1, -1};
    return c;
}

void TCustomDrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
    const TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

TGridRect TCustomDrawGrid::Selection() const {
    int top = row_, bottom = row_, left = col_, right = col_;
    // Example: current cell (3, 5) with anchor (1, 2) gives left 1, top 2, right 3, bottom 5. The
    // anchor is clamped so the rectangle never reaches into the fixed cells or past the counts.
    if (options_ & goRangeSelect) {
        const int anchorRow = std::clamp(anchorRow_, rows_.Fixed(), RowCount() - 1);
        const int anchorCol = std::clamp(anchorCol_, cols_.Fixed(), ColCount() - 1);
        top = std::min(top, anchorRow);
        bottom = std::max(bottom, anchorRow);
        left = std::min(left, anchorCol);
        right = std::max(right, anchorCol);
    }
    // Row selection spans every non-fixed column, whatever the current column is.
    if (options_ & goRowSelect)
        return {cols_.Fixed(), top, ColCount() - 1, bottom};
    return {left, top, right, bottom};
}

void TCustomDrawGrid::SetSelection(const TGridRect& selection) {
    // The first call may be refused by OnSelectCell or by the range check. The range is extended
    // to Right and Bottom, keeping the anchor at Left and Top, only when the current cell really
    // reached Left and Top.
    FocusCell(selection.Left, selection.Top);
    if (!(options_ & goRangeSelect) || col_ != selection.Left || row_ != selection.Top)
        return;
    FocusCell(selection.Right, selection.Bottom, true);
}

// ---------------------------------------------------------------- current cell

bool TCustomDrawGrid::SelectCell(int col, int row) {
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, can);
    return can;
}

void TCustomDrawGrid::FocusCell(int col, int row, bool extend) {
    // Fixed cells and out-of-range cells are ignored without any event.
    if (col < cols_.Fixed() || col >= ColCount() || row < rows_.Fixed() || row >= RowCount())
        return;
    const bool keepAnchor = extend && (options_ & goRangeSelect);
    // Same cell: no OnSelectCell and no Click. A range only collapses back to the single cell when
    // the call does not extend it.
    if (col == col_ && row == row_) {
        if (!keepAnchor && (anchorCol_ != col_ || anchorRow_ != row_)) {
            anchorCol_ = col_;
            anchorRow_ = row_;
            Invalidate();
        }
        return;
    }
    // OnSelectCell can veto the move; nothing changes then.
    if (!SelectCell(col, row))
        return;
    // A range, before or after the move, spans rows other than the old and new ones, so the whole
    // grid repaints. Otherwise only those two rows repaint.
    const bool wasRange = anchorCol_ != col_ || anchorRow_ != row_;
    InvalidateRow(row_);
    col_ = col;
    row_ = row;
    if (!keepAnchor) {
        anchorCol_ = col_;
        anchorRow_ = row_;
    }
    if (wasRange || keepAnchor)
        Invalidate();
    else
        InvalidateRow(row_);
    // Scrolls so the new current cell is visible, then reports the move through Click.
    ClampInView();
    Click();
}

void TCustomDrawGrid::ClampInView() {
    // FirstShowing gives a first index that keeps the given cell in view. MoveTopLeft clamps it
    // and does nothing when it equals the present one.
    MoveTopLeft(cols_.FirstShowing(col_, ClientWidth()), rows_.FirstShowing(row_, ClientHeight()));
}

void TCustomDrawGrid::MoveTopLeft(int left, int top) {
    // The bound is raised to the fixed count when everything fits, so clamp always gets low <=
    // high. Example: 1 fixed column and MaxFirst 0 give left = 1.
    left = std::clamp(left, cols_.Fixed(), std::max(cols_.Fixed(), cols_.MaxFirst(ClientWidth())));
    top = std::clamp(top, rows_.Fixed(), std::max(rows_.Fixed(), rows_.MaxFirst(ClientHeight())));
    // An unchanged position means no scroll bar update, no repaint and no OnTopLeftChanged.
    if (left == cols_.First() && top == rows_.First())
        return;
    cols_.SetFirst(left);
    rows_.SetFirst(top);
    // Apply sets the bars with signals blocked, so this does not re-enter SetTopRow or SetLeftCol.
    scroll_->Apply(*this, cols_.MaxFirst(ClientWidth()), rows_.MaxFirst(ClientHeight()),
                   (options_ & goThumbTracking) != 0);
    Invalidate();
    TopLeftChanged();
}

void TCustomDrawGrid::TopLeftChanged() {
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// ---------------------------------------------------------------- painting

void TCustomDrawGrid::InvalidateCell(int col, int row) {
    // CellRect is in client coordinates. Adding the border moves it into widget coordinates, and
    // the line width includes the grid line after the cell.
    const TRect r = CellRect(col, row);
    if (r.IsEmpty())
        return;
    const int b = BorderWidth();
    const int line = GridLineWidth();
    Handle()->update(QRect(r.left + b, r.top + b, r.Width() + line, r.Height() + line));
}

void TCustomDrawGrid::InvalidateRow(int row) {
    int top, bottom;
    // The whole client width repaints, including the line below the row.
    if (rows_.CellSpan(row, ClientHeight(), top, bottom))
        Handle()->update(QRect(BorderWidth(), BorderWidth() + top, ClientWidth(),
                               bottom - top + GridLineWidth()));
}

void TCustomDrawGrid::InvalidateCol(int col) {
    int left, right;
    // The whole client height repaints, including the line right of the column.
    if (cols_.CellSpan(col, ClientWidth(), left, right))
        Handle()->update(QRect(BorderWidth() + left, BorderWidth(), right - left + GridLineWidth(),
                               ClientHeight()));
}

void TCustomDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (OnDrawCell)
        OnDrawCell(this, col, row, rect, state);
}

void TCustomDrawGrid::Paint() {
    TCanvas* canvas = Canvas();
    const int w = ClientWidth(), h = ClientHeight();
    if (BorderWidth() > 0) {
        // Cells are drawn at client coordinates, while InvalidateCell adds the border for the
        // widget. The frame therefore starts at minus the border to reach the widget's edge.
        TRect frame =
            Rect(-BorderWidth(), -BorderWidth(), Width() - BorderWidth(), Height() - BorderWidth());
        Frame3D(canvas, frame, clBtnShadow, clBtnHighlight, 1);
        Frame3D(canvas, frame, cl3DDkShadow, cl3DLight, 1);
    }
    // Clipping to the client area keeps partly visible cells at the edge off the scroll bars.
    canvas->SetClipRect(Rect(0, 0, w, h));
    // The span lists are members reused on each paint; SizingColumnAt refills colSpans_ as well.
    cols_.VisibleSpans(w, colSpans_);
    rows_.VisibleSpans(h, rowSpans_);
    canvas->Font = *Font();
    for (const TGridAxis::Span& r : rowSpans_)
        for (const TGridAxis::Span& c : colSpans_)
            PaintCell(canvas, c.Index, r.Index, Rect(c.Start, r.Start, c.End, r.End));

    const int line = GridLineWidth();
    auto boundary = [line](const std::vector<TGridAxis::Span>& spans, int fixed) {
        int fixedEnd = 0, end = 0;
        for (const TGridAxis::Span& s : spans) {
            end = s.End + line;
            if (s.Index < fixed)
                fixedEnd = end;
        }
        return std::pair{fixedEnd, end};
    };
    const auto [fixedRight, gridRight] = boundary(colSpans_, FixedCols());
    const auto [fixedBottom, gridBottom] = boundary(rowSpans_, FixedRows());
    PaintLines(canvas, fixedRight, gridRight, fixedBottom, gridBottom);

    // The client area beyond the last cells.
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = Color();
    // Only the leftover area is filled here; cells and lines cover the rest. The bottom strip
    // stops at gridRight because the right strip already covers beyond it.
    if (gridRight < w)
        canvas->FillRect(Rect(gridRight, 0, w, h));
    if (gridBottom < h)
        canvas->FillRect(Rect(0, gridBottom, std::min(gridRight, w), h));
    // The clip is removed so the corner outside the client area can be painted with the brush
    // still set to the grid colour.
    canvas->ResetClip();
    // The corner between two scroll bars belongs to neither.
    if (scroll_->VerticalShown() && scroll_->HorizontalShown())
        canvas->FillRect(Rect(w, h, w + scroll_->Extent(), h + scroll_->Extent()));
}

void TCustomDrawGrid::PaintCell(TCanvas* canvas, int col, int row, const TRect& rect) {
    // Fixed cells get only gdFixed, never selected or focused.
    const bool fixed = col < FixedCols() || row < FixedRows();
    const TGridRect sel = Selection();
    TGridDrawState state = 0;
    if (fixed) {
        state |= gdFixed;
    } else {
        if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom)
            state |= gdSelected;
        if (col == col_ && row == row_ && Focused())
            state |= gdFocused;
    }
    if (defaultDrawing_) {
        canvas->Brush.Style = bsSolid;
        canvas->Font.SetColor(Font()->Color());
        if (fixed) {
            canvas->Brush.Color = fixedColor_;
        } else if ((state & gdSelected) &&
                   (!(state & gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)))) {
            canvas->Brush.Color = clHighlight;
            canvas->Font.SetColor(clHighlightText);
        } else {
            canvas->Brush.Color = Color();
        }
        canvas->FillRect(rect);
    }
    // OnDrawCell draws after the background fill and before the raised edge or focus dots. With
    // default drawing on, its output sits between them.
    DrawCell(col, row, rect, state);
    if (!defaultDrawing_)
        return;
    if (fixed) {
        // A raised edge, as fixed cells look on the platform.
        TRect edge = rect;
        Frame3D(canvas, edge, clBtnHighlight, clBtnShadow, 1);
    } else if ((state & gdFocused) && !(options_ & goRowSelect)) {
        // A dotted focus frame.
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = clWindowText;
        // Every second pixel along each edge gives the dotted frame.
        for (int x = rect.left; x < rect.right; x += 2) {
            canvas->FillRect(Rect(x, rect.top, x + 1, rect.top + 1));
            canvas->FillRect(Rect(x, rect.bottom - 1, x + 1, rect.bottom));
        }
        for (int y = rect.top; y < rect.bottom; y += 2) {
            canvas->FillRect(Rect(rect.left, y, rect.left + 1, y + 1));
            canvas->FillRect(Rect(rect.right - 1, y, rect.right, y + 1));
        }
    }
}

// The grid lines fill the gaps after each cell: black in the fixed area, grey
// between the scrolled cells (dark grey when the grid itself is silver).
void TCustomDrawGrid::PaintLines(TCanvas* canvas, int fixedRight, int gridRight, int fixedBottom,
                                 int gridBottom) {
    const int line = GridLineWidth();
    if (line <= 0)
        return;
    // ColorToRGB resolves system colours, so a grid whose colour resolves to silver still gets
    // lines that differ from it.
    const TColor dataColor = ColorToRGB(Color()) == clSilver ? clGray : clSilver;
    canvas->Brush.Style = bsSolid;
    for (const TGridAxis::Span& c : colSpans_) {
        const bool fixedCol = c.Index < FixedCols();
        // Along the title rows the fixed options decide; below them the
        // column's own kind does.
        if (options_ & goFixedVertLine) {
            // With goFixedVertLine each visible column's line is black across the title rows, and
            // a fixed column's line continues black to the bottom.
            canvas->Brush.Color = clBlack;
            canvas->FillRect(Rect(c.End, 0, c.End + line, fixedBottom));
            if (fixedCol)
                canvas->FillRect(Rect(c.End, fixedBottom, c.End + line, gridBottom));
        }
        if (!fixedCol && (options_ & goVertLine)) {
            canvas->Brush.Color = dataColor;
            canvas->FillRect(Rect(c.End, fixedBottom, c.End + line, gridBottom));
        }
    }
    for (const TGridAxis::Span& r : rowSpans_) {
        const bool fixedRow = r.Index < FixedRows();
        // Same rule across: each row's line is black along the fixed columns, and a fixed row's
        // line continues black to the right end.
        if (options_ & goFixedHorzLine) {
            canvas->Brush.Color = clBlack;
            canvas->FillRect(Rect(0, r.End, fixedRight, r.End + line));
            if (fixedRow)
                canvas->FillRect(Rect(fixedRight, r.End, gridRight, r.End + line));
        }
        if (!fixedRow && (options_ & goHorzLine)) {
            canvas->Brush.Color = dataColor;
            canvas->FillRect(Rect(fixedRight, r.End, gridRight, r.End + line));
        }
    }
}

// ---------------------------------------------------------------- mouse

int TCustomDrawGrid::SizingColumnAt(int x, int y) {
    // Sizing works only in the title rows and right of the fixed columns.
    if (!(options_ & goColSizing) || y >= rows_.FixedBoundary() || x < cols_.FixedBoundary())
        return -1;
    // Within two pixels of a column's right border (its grid line), as the
    // columns lie now: the grid may have scrolled since it last painted.
    cols_.VisibleSpans(ClientWidth(), colSpans_);
    for (const TGridAxis::Span& c : colSpans_)
        if (c.Index >= FixedCols() && x >= c.End - 2 && x <= c.End + GridLineWidth() + 1)
            return c.Index;
    return -1;
}

void TCustomDrawGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // The grid takes the focus itself, at a left press only: an editor
        // over the grid is left before the press moves the current cell.
        if (CanFocus() && !Focused())
            SetFocus();
        const int sizing = SizingColumnAt(x, y);
        if (sizing >= 0) {
            sizingCol_ = sizing;
            int left, right;
            cols_.CellSpan(sizing, ClientWidth(), left, right);
            // sizingOffset_ keeps the distance between the press and the column's right edge, so
            // the border follows the mouse without a jump. Example: left 40, width 60, press at
            // 101 gives offset 1; a move to 131 sets the width to 131 - 1 - 40 = 90.
            sizingOffset_ = x - (left + cols_.Size(sizing));
        } else {
            const TGridCoord cell = MouseCoord(x, y);
            if (cell.X >= FixedCols() && cell.Y >= FixedRows()) {
                selecting_ = true;
                // Shift extends the range from the anchor; a press without Shift moves the anchor
                // too.
                FocusCell(cell.X, cell.Y, shift.Contains(ssShift));
            }
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomDrawGrid::MouseMove(TShiftState shift, int x, int y) {
    if (sizingCol_ >= 0) {
        int left, right;
        // If the sized column has scrolled out of view, the drag changes nothing.
        if (cols_.CellSpan(sizingCol_, ClientWidth(), left, right))
            SetColWidths(sizingCol_, std::max(x - sizingOffset_ - left, 0));
    } else if (selecting_) {
        const TGridCoord cell = MouseCoord(x, y);
        if (cell.X >= FixedCols() && cell.Y >= FixedRows())
            FocusCell(cell.X, cell.Y, true);
    } else {
        // With no drag in progress, only the cursor follows the sizing zone.
        SetCursor(SizingColumnAt(x, y) >= 0 ? crHSplit : crDefault);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomDrawGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Any button release ends both sizing and drag selection.
    sizingCol_ = -1;
    selecting_ = false;
    TCustomControl::MouseUp(button, shift, x, y);
}

// ---------------------------------------------------------------- keyboard

bool TCustomDrawGrid::WantsKey(uint16_t key, TShiftState shift) const {
    (void)shift;
    // Tab is claimed for the grid only with goTabs.
    return key == VK_TAB && (options_ & goTabs);
}

void TCustomDrawGrid::KeyDown(uint16_t& key, TShiftState shift) {
    // The base handler runs first; a handler that sets key to 0 stops navigation.
    TCustomControl::KeyDown(key, shift);
    if (key != 0)
        NavigateKey(key, shift);
}

void TCustomDrawGrid::NavigateKey(uint16_t key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl);
    const bool rowSelect = (options_ & goRowSelect) != 0;
    const int page = std::max(VisibleRowCount(), 1);
    int col = col_, row = row_;
    switch (key) {
    case VK_UP:
        // Ctrl with Up or Down scrolls by one row without moving the current cell.
        if (ctrl) {
            MoveTopLeft(LeftCol(), TopRow() - 1);
            return;
        }
        --row;
        break;
    case VK_DOWN:
        if (ctrl) {
            MoveTopLeft(LeftCol(), TopRow() + 1);
            return;
        }
        ++row;
        break;
    case VK_LEFT:
        // With row selection the whole row is already selected, so Left and Right scroll the
        // columns instead.
        if (rowSelect) {
            MoveTopLeft(LeftCol() - 1, TopRow());
            return;
        }
        --col;
        break;
    case VK_RIGHT:
        if (rowSelect) {
            MoveTopLeft(LeftCol() + 1, TopRow());
            return;
        }
        ++col;
        break;
    case VK_PRIOR:
        // Page keys scroll by a page and move the current cell by the same count; FocusCell then
        // clamps it to the rows.
        MoveTopLeft(LeftCol(), TopRow() - page);
        row -= page;
        break;
    case VK_NEXT:
        MoveTopLeft(LeftCol(), TopRow() + page);
        row += page;
        break;
    case VK_HOME:
        // Home goes to the first column; with Ctrl or row selection it goes to the first row too.
        // End mirrors it.
        if (ctrl || rowSelect)
            row = FixedRows();
        col = FixedCols();
        break;
    case VK_END:
        if (ctrl || rowSelect)
            row = RowCount() - 1;
        col = ColCount() - 1;
        break;
    case VK_TAB:
        if (!(options_ & goTabs))
            return;
        // Tab walks along the row and wraps to the next one, and Shift+Tab goes back and wraps to
        // the previous one. Past the first or last row the key is ignored.
        if (shift.Contains(ssShift)) {
            if (--col < FixedCols()) {
                col = ColCount() - 1;
                --row;
            }
        } else if (++col >= ColCount()) {
            col = FixedCols();
            ++row;
        }
        if (row < FixedRows() || row >= RowCount())
            return;
        break;
    default:
        return;
    }
    // Shift extends the selection except with Tab, where it only means backwards.
    FocusCell(std::clamp(col, FixedCols(), ColCount() - 1),
              std::clamp(row, FixedRows(), RowCount() - 1),
              shift.Contains(ssShift) && key != VK_TAB);
}

} // namespace platform
