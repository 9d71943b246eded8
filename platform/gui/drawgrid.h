#pragma once
// The draw grid: a grid of cells that its owner paints, with fixed (title)
// rows and columns at the top and left that never scroll.
//
// The grid holds no data. It lays the cells out (column widths, row heights,
// grid lines), keeps the current cell, scrolls, and asks for every visible
// cell to be drawn through DrawCell (OnDrawCell) with the cell's rectangle in
// client coordinates. Column and row indexes count from 0, fixed cells
// included. Painting allocates nothing per cell.

#include "platform/gui/controls.h"
#include "platform/gui/drawgrid_axis.h"

#include <memory>
#include <vector>

namespace platform {

enum TGridOption : uint32_t {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = uint32_t;

enum TGridDrawStateFlag : uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint8_t;

struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// Columns Left..Right and rows Top..Bottom, inclusive.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

using TDrawCellEvent =
    std::function<void(TObject* sender, int col, int row, const TRect& rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;

class TCustomDrawGrid : public TCustomControl {
public:
    explicit TCustomDrawGrid(TComponent* owner);
    ~TCustomDrawGrid() override;

    // Layout. Counts are at least 1 and the fixed counts stay below them;
    // setting a default size gives it to every column or row.
    int ColCount() const { return cols_.Count(); }
    void SetColCount(int count);
    int RowCount() const { return rows_.Count(); }
    void SetRowCount(int count);
    int FixedCols() const { return cols_.Fixed(); }
    void SetFixedCols(int count);
    int FixedRows() const { return rows_.Fixed(); }
    void SetFixedRows(int count);
    int DefaultColWidth() const { return cols_.DefaultSize(); }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return rows_.DefaultSize(); }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const { return cols_.Size(col); }
    void SetColWidths(int col, int width);
    int RowHeights(int row) const { return rows_.Size(row); }
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return cols_.LineWidth(); }
    void SetGridLineWidth(int width);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);

    // The current cell: always a scrolled (non-fixed) cell. Setting it scrolls
    // it into view and raises Click when it changed; a value outside the
    // scrolled cells is ignored.
    int Col() const { return col_; }
    void SetCol(int col) { FocusCell(col, row_); }
    int Row() const { return row_; }
    void SetRow(int row) { FocusCell(col_, row); }
    // The selected cells: the current cell, or its whole row with goRowSelect.
    // With goRangeSelect the cells from the anchor (where the selection began)
    // to the current cell: a mouse drag, a Shift click or Shift and the
    // arrow keys extend it, any other move starts it again.
    TGridRect Selection() const;
    // Selects the rectangle (scrolled cells only): its top-left corner becomes
    // the anchor and its bottom-right corner the current cell. Without
    // goRangeSelect only the current cell moves.
    void SetSelection(const TGridRect& selection);

    // Scrolling: the first scrolled column and row shown, kept between the
    // fixed count and the last position that still fills the client area.
    int LeftCol() const { return cols_.First(); }
    void SetLeftCol(int col) { MoveTopLeft(col, rows_.First()); }
    int TopRow() const { return rows_.First(); }
    void SetTopRow(int row) { MoveTopLeft(cols_.First(), row); }
    // Scrolled columns and rows fully visible (the partly visible one after
    // them not counted).
    int VisibleColCount() const { return cols_.VisibleCount(ClientWidth()); }
    int VisibleRowCount() const { return rows_.VisibleCount(ClientHeight()); }

    // The rectangle of a cell in client coordinates (cut at the client area's
    // right and bottom edges); empty (all 0) when the cell does not show.
    TRect CellRect(int col, int row) const;
    // The cell under a point of the client area; -1 for a coordinate outside
    // every cell.
    TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int& col, int& row) const;

    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor color);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    // bsSingle: a sunken frame of 2 pixels around the client area.
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    // With default drawing the grid fills each cell (highlight for the
    // selection, the fixed colour for fixed cells) before DrawCell, and
    // frames fixed cells and the focused cell after it.
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool on);

    int ClientWidth() const override;
    int ClientHeight() const override;
    // The frame's width: the client area begins that far inside the control.
    int BorderWidth() const { return borderStyle_ == bsSingle ? 2 : 0; }
    TPoint ClientOffset() const override { return {BorderWidth(), BorderWidth()}; }

    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;

protected:
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    // Whether the cell may become the current one (OnSelectCell).
    virtual bool SelectCell(int col, int row);
    // After LeftCol or TopRow changed (OnTopLeftChanged).
    virtual void TopLeftChanged();
    // After any column width or row height changed, by code or by the user.
    virtual void ColWidthsChanged() {}
    virtual void RowHeightsChanged() {}

    // Moves the current cell when SelectCell allows it; extend keeps the
    // anchor of a range selection.
    void FocusCell(int col, int row, bool extend = false);
    void MoveTopLeft(int left, int top);
    // Scrolls so that the current cell shows whole.
    void ClampInView();

    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    bool WantsKey(uint16_t key, TShiftState shift) const override;
    void Resize() override;
    // The grid raises Click when its current cell changes, not on every
    // mouse release.
    bool ClickOnMouseUp() const override { return false; }

private:
    class ScrollBarHost;

    void LayoutChanged();
    void StartAfterFixedCells();
    void UpdateScrollBars();
    void PaintLines(TCanvas* canvas, int fixedRight, int gridRight, int fixedBottom,
                    int gridBottom);
    void PaintCell(TCanvas* canvas, int col, int row, const TRect& rect);
    // The column whose right border is under x in the title rows, -1 when none.
    int SizingColumnAt(int x, int y);
    void NavigateKey(uint16_t key, TShiftState shift);

    TGridAxis cols_{5, 1, 64};
    TGridAxis rows_{5, 1, 24};
    TGridOptions options_ =
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    int col_ = 1;
    int row_ = 1;
    int anchorCol_ = 1;
    int anchorRow_ = 1;
    TColor fixedColor_ = clBtnFace;
    TScrollStyle scrollBars_ = ssBoth;
    TBorderStyle borderStyle_ = bsSingle;
    bool defaultDrawing_ = true;

    // Column sizing with the mouse.
    int sizingCol_ = -1;
    int sizingOffset_ = 0;
    bool selecting_ = false;

    // Buffers of the visible cells, reused so that painting allocates nothing.
    std::vector<TGridAxis::Span> colSpans_;
    std::vector<TGridAxis::Span> rowSpans_;

    std::unique_ptr<ScrollBarHost> scroll_;
};

} // namespace platform
