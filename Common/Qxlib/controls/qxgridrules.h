#pragma once
// The rules of the program's grids without a widget: where an attached
// control goes, how columns keep their proportions, where the current cell
// moves, what the in-cell editors do with their keys, and the text that
// Ctrl+C copies.

#include "platform/core/text.h"

#include <cstdint>
#include <functional>
#include <vector>

// Placement of a control attached to a grid cell.
enum TQXGridControlAlign {
    gcaLeft = 0,  // against the cell's left edge, keeping the control's width
    gcaRight = 1, // against the cell's right edge, keeping the control's width
    gcaCell = 2,  // covering the whole cell
};

// What the placement of an attached control reads of the grid. Cell indexes
// are the grid's own (0-based, title rows included); the cell rectangle is
// the grid's, cut at its client area where the cell shows only in part.
struct TQXGridPlacementInput {
    int Col = 0, Row = 0;
    int ColCount = 0, RowCount = 0;
    int LeftCol = 0, TopRow = 0;
    int VisibleColCount = 0, VisibleRowCount = 0;
    int CellLeft = 0, CellTop = 0, CellRight = 0, CellBottom = 0;
    int ColWidth = 0, RowHeight = 0;
    int GridLeft = 0, GridTop = 0, GridWidth = 0;
    int Border = 0; // 2 for a grid with a single border, else 0
    TQXGridControlAlign Align = gcaLeft;
    int ControlWidth = 0;
};

// Bounds in the grid's parent; Left, Top, Width and Height are meaningful
// only when Visible.
struct TQXGridPlacement {
    bool Visible = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

TQXGridPlacement PlaceGridControl(const TQXGridPlacementInput& in);

// Column widths that keep the design proportions over the client width:
// clientWidth x design / total, truncated toward zero, in 64 bits.
std::vector<int> ScaleColumnWidths(const std::vector<int>& design, int clientWidth);

// Ctrl+Left and Ctrl+Right of the in-cell editors move the current cell along
// the row and wrap to the neighbouring data row; a wrap never lands in a
// title row or a title column.
struct TQXGridCell {
    int Col = 0, Row = 0;
};
TQXGridCell GridMoveColTarget(TQXGridCell current, int delta, bool wrap, int colCount, int rowCount,
                              int fixedCols, int fixedRows);

// The in-cell editors and what each key makes them do.
enum class TQXGridEditorKind { Alpha, ComboBox, Memo, Num, Time };

struct TQXGridKeyAction {
    enum Kind {
        None,    // not handled: the key goes on to the editor's own handling
        Leave,   // the grid takes the focus: the cell is saved, the editor hides
        MoveRow, // leave, move the current row by Delta, open the editor there
        MoveCol, // leave, move the current column by Delta with wrap, and let
                 // the form open the editor of the new cell (the grid's double click)
    };
    Kind Action = None;
    int Delta = 0;
    friend bool operator==(const TQXGridKeyAction&, const TQXGridKeyAction&) = default;
};

// A key press (Windows key code); ctrlOnly when the shift state holds exactly
// the Ctrl key. autoMove is the number editor's AutoMove (the others ignore it).
TQXGridKeyAction GridEditorKeyDown(TQXGridEditorKind kind, uint16_t key, bool ctrlOnly,
                                   bool autoMove);
// A typed character: Enter (13) moves down, as the editor allows.
TQXGridKeyAction GridEditorKeyPress(TQXGridEditorKind kind, char16_t ch, bool autoMove);

// The text of a cell without its picture: a "+BITMAP" marker and what follows
// it are never shown. The picture number is what follows the marker read as a
// decimal integer, -1 when there is no marker or no number.
struct TQXCellPicture {
    WideString Text;
    int Index = -1;
};
TQXCellPicture SplitBitmapMarker(const WideString& text);

// The whole grid as tab-separated text, as Ctrl+C copies it: the title rows
// (1..titleRows) and then every data row (1..dataRows), each cell without its
// picture marker and with its lines joined, followed by a tab, each row ended
// by CR-LF. The functions answer the text of (column number, row number);
// progress, when given, hears the number of each data row before it is read.
using TQXGridCellText = std::function<WideString(int col, int row)>;
WideString GridCopyText(int colCount, int titleRows, int dataRows, const TQXGridCellText& title,
                        const TQXGridCellText& cell,
                        const std::function<void(int row)>& progress = nullptr);
