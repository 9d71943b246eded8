#pragma once
// The grid that the grid benchmarks repaint, so that their figures compare:
// 20 columns of 63 pixels and 10 rows of 32 (one title row, no title column),
// without frame or scroll bars, on a form of 1300 x 400, as the display's grid
// module lays out a big-screen list.

#include "platform/gui/drawgrid.h"
#include "platform/gui/forms.h"

inline void LayOutBenchGrid(platform::TForm* form, platform::TCustomDrawGrid* grid) {
    form->SetBounds(0, 0, 1300, 400);
    grid->SetParent(form);
    grid->SetBorderStyle(platform::bsNone);
    grid->SetScrollBars(platform::ssNone);
    grid->SetBounds(0, 0, 1280, 330);
    grid->SetColCount(20);
    grid->SetRowCount(10);
    grid->SetFixedCols(0);
    grid->SetDefaultColWidth(63);
    grid->SetDefaultRowHeight(32);
}
