/*
 * Extends the platform draw grid with cell events in logical coordinates, controls pinned to
 * cells, and column widths scaled to the client area. Attached controls are placed again by
 * PlaceGridControl whenever the grid scrolls or column widths change. A press on a title row sets
 * titleClick_, which Click and DblClick read to withhold cell events. AdjustColsToClient captures
 * design widths once and rescales from them afterwards.
 */
#include "Common/Qxlib/controls/qxdrawgrid.h"

#include "Common/Qxlib/controls/qxtoolkit.h"

#include <algorithm>

using namespace platform;

TQXDrawGrid::TQXDrawGrid(TComponent* owner) : TCustomDrawGrid(owner) {
    SetDefaultDrawing(false); // the grid never paints cell contents itself
    SetParentBackground(false);
    SetToolkitFont(this);
}

void TQXDrawGrid::AttachControl(TControl* control, int column, int row, TQXGridControlAlign align) {
    if (!control)
        return;
    // Stored in logical coordinates and converted to absolute each time it is placed.
    controls_.push_back({control, column, row, align});
    InvalidateControl(controls_.back());
    // Installed on every attach, replacing any OnTopLeftChanged handler set earlier.
    OnTopLeftChanged = [this](TObject* sender) { InvalidateAllControls(sender); };
}

void TQXDrawGrid::InvalidateControl(const TControlData& data) {
    TControl* control = data.Control.Get();
    if (!control)
        return;
    TQXGridPlacementInput in;
    in.Col = ToAbsCol(data.Col);
    in.Row = ToAbsRow(data.Row);
    in.ColCount = ColCount();
    in.RowCount = RowCount();
    in.LeftCol = LeftCol();
    in.TopRow = TopRow();
    in.VisibleColCount = VisibleColCount();
    in.VisibleRowCount = VisibleRowCount();
    // GetCellRect shows that cell rectangles must be offset by the grid's position and border to
    // reach the parent's coordinates. Those values travel with the cell rectangle.
    const TRect cell = CellRect(in.Col, in.Row);
    in.CellLeft = cell.left;
    in.CellTop = cell.top;
    in.CellRight = cell.right;
    in.CellBottom = cell.bottom;
    in.ColWidth = ColWidths(in.Col);
    in.RowHeight = RowHeights(in.Row);
    in.GridLeft = Left();
    in.GridTop = Top();
    in.GridWidth = Width();
    in.Border = BorderWidth();
    in.Align = data.Align;
    in.ControlWidth = control->Width();
    const TQXGridPlacement place = PlaceGridControl(in);
    // Bounds move only when the control is visible; a hidden control keeps its last bounds.
    if (place.Visible)
        control->SetBounds(place.Left, place.Top, place.Width, place.Height);
    control->SetVisible(place.Visible);
    control->Invalidate();
}

void TQXDrawGrid::InvalidateAllControls(TObject*) {
    for (const TControlData& data : controls_)
        InvalidateControl(data);
}

// Returns the first attached control that is currently visible, or -1; focus plays no part.
int TQXDrawGrid::GetActiveControl() const {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (TControl* control = controls_[i].Control.Get(); control && control->Visible())
            return static_cast<int>(i);
    return -1;
}

TRect TQXDrawGrid::GetCellRect(int col, int row) const {
    TRect r = CellRect(col, row);
    OffsetRect(r, Left() + BorderWidth(), Top() + BorderWidth());
    return r;
}

void TQXDrawGrid::AdjustColsToClient(bool reset) {
    const int count = ColCount();
    // Design widths are captured on reset, on first use, or when the column count has changed.
    // Otherwise the earlier capture stays, so repeated calls rescale from the same base instead of
    // compounding.
    if (reset || totalDesignWidth_ == 0 || static_cast<int>(designWidths_.size()) != count) {
        designWidths_.clear();
        totalDesignWidth_ = 0;
        for (int col = 0; col < count; ++col) {
            designWidths_.push_back(ColWidths(col));
            totalDesignWidth_ += ColWidths(col);
        }
    }
    // Columns totalling zero width cannot be scaled.
    if (totalDesignWidth_ == 0 || static_cast<int>(designWidths_.size()) != count)
        return;
    const std::vector<int> widths = ScaleColumnWidths(designWidths_, ClientWidth());
    // Both sizes bound the loop in case the scaler returns fewer widths.
    for (int col = 0; col < count && col < static_cast<int>(widths.size()); ++col)
        SetColWidths(col, widths[col]);
}

void TQXDrawGrid::DoLoadValue(int column, int row) {
    if (OnLoadValue)
        OnLoadValue(this, column, row);
}

void TQXDrawGrid::DoSaveValue(int column, int row) {
    if (!OnSaveValue)
        return;
    OnSaveValue(this, column, row);
    // The row is repainted once the handler has stored its value.
    InvalidateRow(ToAbsRow(row));
}

void TQXDrawGrid::MoveCol(int delta, bool wrap) {
    // Steps by columns, possibly wrapping into another row, within the non-fixed cells. The target
    // row is applied too.
    const TQXGridCell target = GridMoveColTarget({Col(), Row()}, delta, wrap, ColCount(),
                                                 RowCount(), FixedCols(), FixedRows());
    SetCol(target.Col);
    SetRow(target.Row);
}

void TQXDrawGrid::MoveRow(int delta) {
    // Clamped between the first non-fixed row and the last row. From row 5 of 10, a delta of 20
    // lands on row 9.
    SetRow(std::max(FixedRows(), std::min(RowCount() - 1, Row() + delta)));
}

void TQXDrawGrid::Click() {
    TCustomDrawGrid::Click();
    // titleClick_ comes from the latest MouseDown. While it is set, no cell click fires.
    if (!titleClick_ && OnClickCell)
        OnClickCell(this, FromAbsCol(Col()), FromAbsRow(Row()));
}

void TQXDrawGrid::DblClick() {
    TCustomDrawGrid::DblClick();
    if (titleClick_ || !OnDblClickCell)
        return;
    OnDblClickCell(this, FromAbsCol(Col()), FromAbsRow(Row()));
    // Repaints the absolute row, unlike DoSaveValue, which converts its logical row.
    InvalidateRow(Row());
}

void TQXDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // Canvas font and brush are reset before each cell, so every handler starts from the same
    // state.
    Canvas()->Font = *Font();
    Canvas()->Brush.Color = Color();
    if (OnDrawCell)
        OnDrawCell(this, FromAbsCol(col), FromAbsRow(row), rect, state);
}

void TQXDrawGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    titleClick_ = false;
    const TGridCoord cell = MouseCoord(x, y);
    if (button == mbLeft && cell.Y < FixedRows()) {
        // A title row, or outside every cell: no cell event follows this press.
        const int column = FromAbsCol(cell.X);
        // A single left press raises the title click and a double press the title double click.
        // Either one marks titleClick_, and only logical columns above 0 raise title events.
        if (shift.Contains(ssLeft) && !shift.Contains(ssDouble)) {
            if (OnClickTitle && column > 0)
                OnClickTitle(this, column);
            titleClick_ = true;
        }
        if (shift.Contains(ssDouble)) {
            if (OnDblClickTitle && column > 0)
                OnDblClickTitle(this, column);
            titleClick_ = true;
        }
    } else if (button == mbRight && PopupMenu()) {
        // The popup menu acts on the clicked cell.
        const TGridRect sel = Selection();
        const bool selected =
            cell.X >= sel.Left && cell.X <= sel.Right && cell.Y >= sel.Top && cell.Y <= sel.Bottom;
        // The cursor moves only when the click lies outside the selection, which keeps a
        // multi-cell selection. A right click on a title row never moves it.
        if (!selected && cell.Y >= FixedRows()) {
            SetCol(cell.X);
            SetRow(cell.Y);
        }
    }
    // The base handler runs last, after any cursor move.
    TCustomDrawGrid::MouseDown(button, shift, x, y);
}

void TQXDrawGrid::ColWidthsChanged() {
    TCustomDrawGrid::ColWidthsChanged();
    // Attached controls follow changes in column width.
    if (!controls_.empty())
        InvalidateAllControls(this);
}
