#pragma once
// TQXDrawGrid: the toolkit's owner-drawn grid. Dialogs speak to it in column
// and row numbers instead of grid indexes (column 1 is the first column, row
// 1 the first row under the title rows), receive cell and title events in
// that numbering, keep companion controls over cells while the grid scrolls,
// and let in-cell editors load and save the value of a cell through it.
//
// Numbering: column number = grid column + 1; row number = grid row -
// FixedRows + 1 (title rows have row numbers of 0 or less).

#include "Common/Qxlib/controls/qxgridrules.h"
#include "platform/gui/drawgrid.h"

#include <functional>
#include <vector>

// (Sender, column number, row number) of the cell events.
using TMovedEvent = std::function<void(platform::TObject* sender, int fromIndex, int toIndex)>;
// (Sender, column number) of the title events.
using TClickTitleEvent = std::function<void(platform::TObject* sender, int aCol)>;

class TQXDrawGrid : public platform::TCustomDrawGrid {
public:
    // A control kept over a cell. The control is not owned; once it is
    // deleted it is left alone.
    struct TControlData {
        platform::TComponentRef<platform::TControl> Control;
        int Col = 0; // column number
        int Row = 0; // row number
        TQXGridControlAlign Align = gcaLeft;
    };

    explicit TQXDrawGrid(platform::TComponent* owner);

    // Keeps the control over the cell (column and row numbers) while the grid
    // scrolls or its columns change; nothing for a null control.
    void AttachControl(platform::TControl* control, int column, int row, TQXGridControlAlign align);
    // Places or hides one attached control, or all of them.
    void InvalidateControl(const TControlData& data);
    void InvalidateAllControls(platform::TObject* sender);
    // The first visible attached control (0-based), -1 when none.
    int GetActiveControl() const;

    int FromAbsCol(int col) const { return col + 1; }
    int ToAbsCol(int col) const { return col - 1; }
    int FromAbsRow(int row) const { return row - FixedRows() + 1; }
    int ToAbsRow(int row) const { return row + FixedRows() - 1; }

    // The rectangle of a cell (grid indexes) in the coordinates of the grid's
    // parent, where sibling controls are placed.
    platform::TRect GetCellRect(int col, int row) const;

    // Scales the columns to the client width, keeping the proportions of the
    // widths taken at the first call (again with reset, or after the column
    // count changed).
    void AdjustColsToClient(bool reset);

    // Relay of the in-cell editors: load the cell's value into the editor,
    // store the editor's value (and repaint the cell's row).
    void DoLoadValue(int column, int row);
    void DoSaveValue(int column, int row);

    // Move the current cell; wrap goes on to the neighbouring row at either
    // end of a row.
    void MoveCol(int delta, bool wrap);
    void MoveRow(int delta);

    // OnClick, then OnClickCell for the current cell unless the last mouse
    // press was on a title.
    void Click() override;
    // OnDblClick, then OnDblClickCell for the current cell (with the same
    // exception) and a repaint of its row.
    void DblClick() override;

    TMovedEvent OnClickCell;
    TMovedEvent OnDblClickCell;
    TMovedEvent OnLoadValue;
    TMovedEvent OnSaveValue;
    TClickTitleEvent OnClickTitle;
    TClickTitleEvent OnDblClickTitle;

protected:
    // The canvas takes the grid's font and colour; OnDrawCell receives the
    // column and row numbers. Nothing else is drawn.
    void DrawCell(int col, int row, const platform::TRect& rect,
                  platform::TGridDrawState state) override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x,
                   int y) override;
    void ColWidthsChanged() override;

private:
    bool titleClick_ = false;
    std::vector<TControlData> controls_;
    int totalDesignWidth_ = 0;
    std::vector<int> designWidths_;
};
