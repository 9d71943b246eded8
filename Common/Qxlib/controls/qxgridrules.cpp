/*
 * Works out grid behaviour from plain numbers and callbacks, without touching a widget. The caller
 * reads the grid's scroll state and cell rectangle and gets back the bounds of an attached
 * control. Other functions give proportional column widths, the cell that a wrapping column move
 * lands on, and the action that an editor kind takes for a key. Copying walks the title rows and
 * then the data rows through caller-supplied text callbacks. Each cell passes through
 * SplitBitmapMarker and has its line breaks joined. No state is kept between calls, so the caller
 * owns every grid value passed in.
 */
#include "Common/Qxlib/controls/qxgridrules.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "platform/gui/types.h"

#include <algorithm>
#include <numeric>

namespace {

// Row 0 counts as always visible; the column or row after the last whole one
// (partly visible) still counts.
bool CellInView(const TQXGridPlacementInput& in) {
    if (in.Col < 0 || in.Col >= in.ColCount || in.Row < 0 || in.Row >= in.RowCount)
        return false;
    // The upper bound is inclusive, so LeftCol + VisibleColCount still passes.
    if (in.Col < in.LeftCol || in.Col > in.LeftCol + in.VisibleColCount)
        return false;
    return in.Row == 0 || (in.Row >= in.TopRow && in.Row <= in.TopRow + in.VisibleRowCount);
}

int Clamp(int value, int low, int high) { return std::max(low, std::min(high, value)); }

} // namespace

TQXGridPlacement PlaceGridControl(const TQXGridPlacementInput& in) {
    TQXGridPlacement out;
    if (!CellInView(in))
        return out;
    const int originX = in.GridLeft + in.Border;
    // shown is narrower than ColWidth only when the grid cut the cell at its client area.
    const int shown = in.CellRight - in.CellLeft;
    // The part of the column that is scrolled or cut away.
    const int hiddenPart = in.ColWidth - shown;
    bool visible = true;
    out.Top = in.GridTop + in.Border + in.CellTop;
    out.Height = in.RowHeight;
    out.Width = in.ControlWidth;
    switch (in.Align) {
    case gcaCell:
        out.Left = originX + in.CellLeft;
        out.Width = in.ColWidth;
        break;
    case gcaLeft:
        // The first visible column may be scrolled partly off to the left. The control is placed
        // at the column's true left edge, computed back from CellRight. It stays visible only
        // while the hidden strip is narrower than the control, e.g. ColWidth 80, shown 50 gives
        // hidden 30, so a 40-wide control shows and a 20-wide one does not.
        if (in.Col == in.LeftCol) {
            out.Left = originX + in.CellRight - in.ColWidth;
            visible = hiddenPart < in.ControlWidth;
        } else {
            out.Left = originX + in.CellLeft;
        }
        break;
    case gcaRight:
        // The trailing partly visible column is cut on the right. The control goes against the
        // column's true right edge, with the same hidden-strip test as gcaLeft.
        if (in.Col == in.LeftCol + in.VisibleColCount) {
            out.Left = originX + in.CellLeft + in.ColWidth - in.ControlWidth;
            visible = hiddenPart < in.ControlWidth;
        } else {
            out.Left = originX + in.CellRight - in.ControlWidth - 1;
        }
        break;
    }
    // Any placement that leaves the grid's horizontal extent is hidden, whatever the alignment
    // decided.
    if (out.Left < in.GridLeft || out.Left + out.Width > in.GridLeft + in.GridWidth)
        visible = false;
    out.Visible = visible;
    return out;
}

std::vector<int> ScaleColumnWidths(const std::vector<int>& design, int clientWidth) {
    // Summed in 64 bits, and each product below too, so clientWidth x w cannot overflow int.
    const int64_t total = std::accumulate(design.begin(), design.end(), int64_t{0});
    std::vector<int> widths;
    // An empty design or one whose widths sum to zero gives an empty vector, not zeros.
    if (total == 0)
        return widths;
    widths.reserve(design.size());
    for (int w : design)
        widths.push_back(static_cast<int>(int64_t{clientWidth} * w / total));
    return widths;
}

TQXGridCell GridMoveColTarget(TQXGridCell current, int delta, bool wrap, int colCount, int rowCount,
                              int fixedCols, int fixedRows) {
    // Example with colCount 5, fixedCols 1: at {4,2}, delta +1 gives {1,3} when row 3 exists. At
    // {1,3}, delta -1 gives {4,2} when row 2 is at least fixedRows and above 0. Otherwise the move
    // clamps inside the row.
    if (wrap) {
        if (delta > 0 && current.Col + delta >= colCount && current.Row + 1 < rowCount)
            return {fixedCols, current.Row + 1};
        if (delta < 0 && current.Col + delta < fixedCols && current.Row - 1 >= fixedRows &&
            current.Row - 1 > 0)
            return {colCount - 1, current.Row - 1};
    }
    // Without wrap, or at the first or last data row, the column stops at fixedCols or colCount -
    // 1.
    return {Clamp(current.Col + delta, fixedCols, colCount - 1), current.Row};
}

namespace {

TQXGridKeyAction Leave() { return {TQXGridKeyAction::Leave, 0}; }
TQXGridKeyAction Move(int delta) { return {TQXGridKeyAction::MoveRow, delta}; }
TQXGridKeyAction Wrap(int delta) { return {TQXGridKeyAction::MoveCol, delta}; }

// The number editor leaves on every moving key and moves only with AutoMove.
TQXGridKeyAction NumOnly(bool autoMove, TQXGridKeyAction action) {
    return autoMove ? action : Leave();
}

} // namespace

TQXGridKeyAction GridEditorKeyDown(TQXGridEditorKind kind, uint16_t key, bool ctrlOnly,
                                   bool autoMove) {
    using K = TQXGridEditorKind;
    // Escape leaves for every editor kind, the memo included.
    if (key == platform::VK_ESCAPE)
        return Leave();
    // The memo handles only Page Up/Down, one row each. Arrows and everything else return None and
    // go to the memo itself.
    if (kind == K::Memo) {
        if (key == platform::VK_PRIOR)
            return Move(-1);
        if (key == platform::VK_NEXT)
            return Move(+1);
        return {};
    }
    TQXGridKeyAction action;
    switch (key) {
    case platform::VK_UP:
        action = Move(-1);
        break;
    case platform::VK_DOWN:
        action = Move(+1);
        break;
    // The other editors jump five rows on Page Up/Down.
    case platform::VK_PRIOR:
        action = Move(-5);
        break;
    case platform::VK_NEXT:
        action = Move(+5);
        break;
    case platform::VK_LEFT:
    case platform::VK_RIGHT:
        // Left/Right move the cell only with exactly Ctrl held, and never for the combo box.
        // Otherwise they stay with the editor for caret movement.
        if (!ctrlOnly || kind == K::ComboBox)
            return {};
        action = Wrap(key == platform::VK_LEFT ? -1 : +1);
        break;
    default:
        return {};
    }
    // For the number editor, each action found above becomes Leave when AutoMove is off.
    return kind == K::Num ? NumOnly(autoMove, action) : action;
}

TQXGridKeyAction GridEditorKeyPress(TQXGridEditorKind kind, char16_t ch, bool autoMove) {
    // Only Enter acts. The memo returns None so Enter reaches it.
    if (ch != u'\r' || kind == TQXGridEditorKind::Memo)
        return {};
    return kind == TQXGridEditorKind::Num ? NumOnly(autoMove, Move(+1)) : Move(+1);
}

TQXCellPicture SplitBitmapMarker(const WideString& text) {
    static const std::u16string_view kMarker = u"+BITMAP";
    // Only the first marker counts. For example, u"Name+BITMAP3" gives text u"Name" and index 3,
    // and everything after the marker is dropped from the text.
    const size_t at = text.find(kMarker);
    if (at == WideString::npos)
        return {text, -1};
    const std::u16string_view number = std::u16string_view(text).substr(at + kMarker.size());
    return {text.substr(0, at), StrToIntDef(number, -1)};
}

namespace {

// The cell's lines joined with nothing between them.
void AppendJoinedLines(WideString& out, std::u16string_view cell) {
    for (size_t i = 0; i < cell.size(); ++i) {
        // Only CR-LF pairs are removed, e.g. u"a\r\nb" becomes u"ab". A lone CR or LF is kept.
        if (cell[i] == u'\r' && i + 1 < cell.size() && cell[i + 1] == u'\n')
            ++i;
        else
            out += cell[i];
    }
}

void AppendCopyRow(WideString& out, int colCount, int row, const TQXGridCellText& text) {
    // Columns are 1-based, and every cell, the last included, is followed by a tab. An empty
    // callback still writes colCount tabs.
    for (int col = 1; col <= colCount; ++col) {
        if (text)
            AppendJoinedLines(out, SplitBitmapMarker(text(col, row)).Text);
        out += u'\t';
    }
    out += u"\r\n";
}

} // namespace

WideString GridCopyText(int colCount, int titleRows, int dataRows, const TQXGridCellText& title,
                        const TQXGridCellText& cell, const std::function<void(int row)>& progress) {
    WideString out;
    for (int row = 1; row <= titleRows; ++row)
        AppendCopyRow(out, colCount, row, title);
    for (int row = 1; row <= dataRows; ++row) {
        // progress runs only for data rows, before the row's cells are read, never for title rows.
        if (progress)
            progress(row);
        AppendCopyRow(out, colCount, row, cell);
    }
    return out;
}
