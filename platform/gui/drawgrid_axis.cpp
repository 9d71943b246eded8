/*
 * Places cells along one axis by summing each cell's size plus one grid line, first over the fixed
 * cells from 0, then over the scrolled cells from first_. No positions are cached, so each query
 * walks the cells it needs. SetCount and SetFixed keep fixed_ below the count and first_ at or
 * past fixed_.
 */
#include "platform/gui/drawgrid_axis.h"

#include <algorithm>

namespace platform {

TGridAxis::TGridAxis(int count, int fixed, int defaultSize)
    : sizes_(std::max(count, 0), std::max(defaultSize, 0)), defaultSize_(std::max(defaultSize, 0)) {
    // Runs after sizes_ is filled so that the clamp sees the real count.
    SetFixed(fixed);
}

void TGridAxis::SetCount(int count) {
    sizes_.resize(std::max(count, 0), defaultSize_);
    // Reapplies the clamp for a shrunk count; first_ is only raised here, never lowered.
    SetFixed(fixed_);
}

void TGridAxis::SetFixed(int fixed) {
    // Count 5 with fixed 7 gives 4; count 0 gives max(-1, 0) = 0.
    fixed_ = std::clamp(fixed, 0, std::max(Count() - 1, 0));
    first_ = std::max(first_, fixed_);
}

void TGridAxis::SetDefaultSize(int size) {
    defaultSize_ = std::max(size, 0);
    std::fill(sizes_.begin(), sizes_.end(), defaultSize_);
}

void TGridAxis::SetSize(int i, int size) {
    if (i >= 0 && i < Count())
        sizes_[i] = std::max(size, 0);
}

int TGridAxis::FixedBoundary() const {
    int boundary = 0;
    for (int i = 0; i < fixed_ && i < Count(); ++i)
        boundary += sizes_[i] + lineWidth_;
    return boundary;
}

int TGridAxis::LastFullVisible(int extent) const {
    int boundary = FixedBoundary();
    // Starting at first_ makes First the answer when no cell fits.
    int last = first_;
    for (int i = first_; i < Count(); ++i) {
        boundary += sizes_[i] + lineWidth_;
        // The extra lineWidth_ lets a cell's own line fall outside. With boundary 65, size 64 and
        // extent 129, the cell reaches 130, and 130 > 130 is false, so it counts as fully visible.
        if (boundary > extent + lineWidth_)
            break;
        last = i;
    }
    return last;
}

int TGridAxis::VisibleCount(int extent) const {
    if (first_ >= Count())
        return 0;
    return LastFullVisible(extent) - first_ + 1;
}

// Walks back from the last cell, subtracting each cell and its line from the room. With extent
// 200, boundary 65 and sizes 64: 201 → 136 (cell 4) → 71 (cell 3) → 6, which is below 65, so the
// result is 3.
int TGridAxis::MaxFirst(int extent) const {
    const int fixedBoundary = FixedBoundary();
    int result = fixed_;
    bool taken = false;
    int line = extent + lineWidth_;
    for (int i = Count() - 1; i >= fixed_; --i) {
        // Zero-size cells are skipped so they never become First.
        if (sizes_[i] <= 0)
            continue;
        line -= sizes_[i] + lineWidth_;
        // A last cell taller than the room still gets scrolled to, so that
        // every cell can be brought into view.
        if (line < fixedBoundary && taken)
            break;
        result = i;
        taken = true;
        // The first cell taken already overruns the room, so it alone is the result.
        if (line < fixedBoundary)
            break;
    }
    return result;
}

int TGridAxis::FirstShowing(int i, int extent) const {
    if (i < fixed_ || i >= Count())
        return first_;
    if (i < first_)
        return i;
    if (LastFullVisible(extent) >= i)
        return first_;
    // Walk back from i while the cells still end within the extent.
    int first = i;
    // Counts the fixed cells plus cell i, which sits last on screen.
    int used = FixedBoundary() + sizes_[i] + lineWidth_;
    // Extent 200 with sizes 64: used 130, and adding the previous cell gives 195 ≤ 201, but the
    // one before gives 260, so First is i-1.
    while (first > fixed_ && used + sizes_[first - 1] + lineWidth_ <= extent + lineWidth_) {
        --first;
        used += sizes_[first] + lineWidth_;
    }
    return first;
}

bool TGridAxis::CellSpan(int i, int extent, int& start, int& end) const {
    if (i < 0 || i >= Count() || (i >= fixed_ && i < first_))
        return false;
    // Fixed cells are measured from 0 and scrolled cells from the fixed boundary.
    int pos = i < fixed_ ? 0 : FixedBoundary();
    for (int k = i < fixed_ ? 0 : first_; k < i; ++k) {
        pos += sizes_[k] + lineWidth_;
        if (pos >= extent)
            return false;
    }
    if (pos >= extent)
        return false;
    start = pos;
    // The end is cut at the extent, so the last cell may show in part.
    end = std::min(pos + sizes_[i], extent);
    return true;
}

int TGridAxis::CellAt(int pos, int extent) const {
    if (pos < 0 || pos >= extent)
        return -1;
    const int fixedBoundary = FixedBoundary();
    const bool inFixed = pos < fixedBoundary;
    int line = inFixed ? 0 : fixedBoundary;
    const int from = inFixed ? 0 : first_;
    const int to = inFixed ? fixed_ : Count();
    for (int i = from; i < to; ++i) {
        // Because the test is pos < line, the line pixel belongs to the cell. With size 64, pos 64
        // is cell 0.
        line += sizes_[i] + lineWidth_;
        if (pos < line)
            return i;
    }
    return -1;
}

void TGridAxis::VisibleSpans(int extent, std::vector<Span>& spans) const {
    // clear keeps the capacity, so a reused buffer does not reallocate.
    spans.clear();
    int pos = 0;
    auto add = [&](int i) {
        // Returning false once pos reaches the extent stops both loops below.
        if (pos >= extent)
            return false;
        spans.push_back({i, pos, std::min(pos + sizes_[i], extent)});
        pos += sizes_[i] + lineWidth_;
        return true;
    };
    for (int i = 0; i < fixed_ && i < Count(); ++i)
        if (!add(i))
            return;
    for (int i = first_; i < Count(); ++i)
        if (!add(i))
            return;
}

} // namespace platform
