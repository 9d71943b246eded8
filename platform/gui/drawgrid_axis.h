#pragma once
// One axis of a draw grid (its columns or its rows) without a widget: the
// cell sizes, the fixed cells at the start, the first scrolled cell, and the
// arithmetic that places cells on the screen and finds the cell under a point.
//
// Along the axis the fixed cells come first, each followed by its grid line;
// then the scrolled cells from First on, each followed by its line, as far as
// the client extent reaches. A cell is fully visible when the cell itself
// (its line aside) ends within the extent; the cell after the last fully
// visible one may show in part.

#include <vector>

namespace platform {

class TGridAxis {
public:
    TGridAxis(int count, int fixed, int defaultSize);

    int Count() const { return static_cast<int>(sizes_.size()); }
    // New cells take the default size; the fixed count and First follow.
    void SetCount(int count);
    int Fixed() const { return fixed_; }
    // Kept below the count; First moves past the fixed cells.
    void SetFixed(int fixed);
    int DefaultSize() const { return defaultSize_; }
    // Every cell takes the new default size, as on the platform.
    void SetDefaultSize(int size);
    int Size(int i) const { return i >= 0 && i < Count() ? sizes_[i] : 0; }
    // Negative sizes count as 0; an index outside the axis is ignored.
    void SetSize(int i, int size);
    int LineWidth() const { return lineWidth_; }
    void SetLineWidth(int width) { lineWidth_ = width < 0 ? 0 : width; }

    // The first scrolled cell (LeftCol or TopRow). Not clamped here: the grid
    // clamps it to [Fixed, MaxFirst].
    int First() const { return first_; }
    void SetFirst(int first) { first_ = first; }

    // Where the scrolled cells start: the fixed cells and their lines.
    int FixedBoundary() const;
    // The last fully visible cell within the extent (First when none fits).
    int LastFullVisible(int extent) const;
    // LastFullVisible - First + 1; 0 when the axis has no scrolled cell.
    int VisibleCount(int extent) const;
    // The highest First that still fills the extent to the end of the axis;
    // the last cell when it alone is larger than the room after the fixed
    // cells.
    int MaxFirst(int extent) const;

    // The First that shows cell i fully with as many cells before it as fit
    // (the nearest First when i is above the scrolled cells already shown).
    int FirstShowing(int i, int extent) const;

    // The cell's start and end (exclusive, cut at the extent) on the screen;
    // false when the cell does not show: scrolled away, beyond the extent or
    // outside the axis.
    bool CellSpan(int i, int extent, int& start, int& end) const;
    // The cell under a coordinate (the line after a cell belongs to it); -1
    // outside every cell.
    int CellAt(int pos, int extent) const;

    // Spans of every cell that shows, in screen order, into the caller's
    // buffer (reused between paints, so painting allocates nothing once the
    // buffer has grown). Index, start and end (exclusive, cut at the extent).
    struct Span {
        int Index;
        int Start;
        int End;
    };
    void VisibleSpans(int extent, std::vector<Span>& spans) const;

private:
    std::vector<int> sizes_;
    int fixed_ = 0;
    int defaultSize_ = 0;
    int lineWidth_ = 1;
    int first_ = 0;
};

} // namespace platform
