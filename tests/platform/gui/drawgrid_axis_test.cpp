#include "platform/gui/drawgrid_axis.h"

#include <gtest/gtest.h>

using platform::TGridAxis;

namespace {

// Five columns of 64 pixels, one fixed, lines of 1 pixel.
TGridAxis FiveColumns() { return TGridAxis(5, 1, 64); }

std::vector<int> Spans(const TGridAxis& axis, int extent) {
    std::vector<TGridAxis::Span> spans;
    axis.VisibleSpans(extent, spans);
    std::vector<int> flat;
    for (const auto& s : spans) {
        flat.push_back(s.Index);
        flat.push_back(s.Start);
        flat.push_back(s.End);
    }
    return flat;
}

} // namespace

TEST(GridAxis, CellSpansWithFixedCellsAndScrolling) {
    TGridAxis axis = FiveColumns();
    const struct {
        int first, index, extent;
        bool shown;
        int start, end;
    } cases[] = {
        {1, 0, 200, true, 0, 64},
        {1, 1, 200, true, 65, 129},
        {1, 2, 200, true, 130, 194},
        {1, 3, 200, true, 195, 200}, // the partly visible cell is cut at the extent
        {1, 4, 200, false, 0, 0},
        {2, 1, 200, false, 0, 0}, // scrolled away
        {2, 2, 200, true, 65, 129},
        {2, 0, 200, true, 0, 64}, // fixed cells stay
        {1, 5, 200, false, 0, 0},
        {1, -1, 200, false, 0, 0},
        {1, 1, 64, false, 0, 0}, // nothing beyond the extent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " cell " << c.index);
        axis.SetFirst(c.first);
        int start = -1, end = -1;
        EXPECT_EQ(axis.CellSpan(c.index, c.extent, start, end), c.shown);
        if (c.shown) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(end, c.end);
        }
    }
}

TEST(GridAxis, CellUnderACoordinate) {
    TGridAxis axis = FiveColumns();
    axis.SetFirst(2);
    const struct {
        int pos, cell;
    } cases[] = {
        {0, 0},   {63, 0},  {64, 0}, // the line after a cell belongs to it
        {65, 2},  {129, 2}, {130, 3}, {194, 3}, {195, 4}, {259, 4}, {260, -1}, // past the last cell
        {-1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(axis.CellAt(c.pos, 400), c.cell) << c.pos;
    EXPECT_EQ(axis.CellAt(250, 200), -1); // beyond the extent
}

TEST(GridAxis, VisibleCountsAndTheLastFirst) {
    TGridAxis axis(20, 1, 24); // rows of 24 pixels, one title row
    const struct {
        int extent, first, lastFull, visible, maxFirst;
    } cases[] = {
        {250, 1, 9, 9, 11}, // 25 + 9 x 25 = 250: nine whole rows (the last line may be cut)
        {249, 1, 9, 9, 11}, // the ninth row still ends at 248
        {248, 1, 8, 8, 12}, {250, 11, 19, 9, 11}, {250, 15, 19, 5, 11}, // fewer rows left than fit
        {10, 1, 1, 1, 19}, // not even one row fits: one counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "extent " << c.extent << " first " << c.first);
        axis.SetFirst(c.first);
        EXPECT_EQ(axis.LastFullVisible(c.extent), c.lastFull);
        EXPECT_EQ(axis.VisibleCount(c.extent), c.visible);
        EXPECT_EQ(axis.MaxFirst(c.extent), c.maxFirst);
    }
}

TEST(GridAxis, SizesCountsAndFixedCells) {
    TGridAxis axis = FiveColumns();
    axis.SetSize(2, 10);
    axis.SetSize(9, 10); // outside: ignored
    axis.SetSize(3, -5);
    EXPECT_EQ(axis.Size(2), 10);
    EXPECT_EQ(axis.Size(3), 0);
    EXPECT_EQ(axis.Size(9), 0);
    axis.SetCount(7);
    EXPECT_EQ(axis.Size(6), 64);
    axis.SetDefaultSize(30);
    EXPECT_EQ(axis.Size(2), 30);
    axis.SetFixed(3);
    EXPECT_EQ(axis.First(), 3);
    EXPECT_EQ(axis.FixedBoundary(), 93);
    axis.SetCount(2); // the fixed count stays below the count
    EXPECT_EQ(axis.Fixed(), 1);
    axis.SetLineWidth(0);
    EXPECT_EQ(axis.FixedBoundary(), 30);
}

TEST(GridAxis, VisibleSpansFillABufferInScreenOrder) {
    TGridAxis axis = FiveColumns();
    axis.SetFirst(3);
    EXPECT_EQ(Spans(axis, 150), (std::vector<int>{0, 0, 64, 3, 65, 129, 4, 130, 150}));
    axis.SetFixed(0);
    axis.SetFirst(0);
    EXPECT_EQ(Spans(axis, 65), (std::vector<int>{0, 0, 64}));
    EXPECT_EQ(Spans(axis, 66), (std::vector<int>{0, 0, 64, 1, 65, 66}));
    EXPECT_EQ(Spans(axis, 0), (std::vector<int>{}));
}

// Moving the current cell scrolls just enough to show it whole.
TEST(GridAxis, FirstThatShowsACell) {
    TGridAxis axis(20, 1, 24); // 9 whole rows fit in 250 pixels after the title
    const struct {
        int first, cell, expected;
    } cases[] = {
        {1, 5, 1},   {1, 9, 1}, {1, 10, 2},
        {1, 19, 11}, {5, 3, 3}, {5, 0, 5}, // a fixed cell never scrolls
        {5, 25, 5},
    };
    for (const auto& c : cases) {
        axis.SetFirst(c.first);
        EXPECT_EQ(axis.FirstShowing(c.cell, 250), c.expected) << c.first << " " << c.cell;
    }
}
