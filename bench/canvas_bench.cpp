// bench-deps: qx_utils_gui
// Drawing on the canvas as the display repaints: a 20 x 10 grid of cells
// with their backgrounds and texts, and the fitting of a long title.

#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "bench/gui_bench_host.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace platform;

namespace {

// Each iteration paints 10 rows of 20 cells, each 80 x 40, covering the whole 1600 x 400 bitmap;
// 200 cells per iteration feed the rate counter below.
void BM_GridOfCells(benchmark::State& state) {
    StartOffscreenApplication();
    TBitmap bitmap;
    bitmap.SetSize(1600, 400);
    TCanvas* c = bitmap.Canvas();
    c->Font.SetName("Arial");
    c->Font.SetSize(14);
    std::u16string texts[10];
    for (int r = 0; r < 10; ++r)
        texts[r] = u"Competitor " + std::u16string(1, char16_t(u'A' + r)) + u" 1:23.45";
    for (auto _ : state) {
        for (int r = 0; r < 10; ++r)
            for (int col = 0; col < 20; ++col) {
                TRect cell = Bounds(col * 80, r * 40, 80, 40);
                // Alternates the background like a checkerboard: cell (0,0) gets clInfoBk, and
                // cell (0,1) gets clWhite.
                c->Brush.Color = (r + col) % 2 ? clWhite : clInfoBk;
                c->Brush.Style = bsSolid;
                c->FillRect(cell);
                // col % 3 cycles the fourth argument through 0, 1 and 2 across the columns, so all
                // three values are measured.
                CanvasTextFit(c, cell, texts[r], col % 3, false);
            }
        bitmap.Pixel(0, 0); // ends the painting
    }
    state.counters["cells/s"] =
        benchmark::Counter(200.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GridOfCells)->Unit(benchmark::kMicrosecond);

void BM_FitLongTitle(benchmark::State& state) {
    StartOffscreenApplication();
    TBitmap bitmap;
    bitmap.SetSize(800, 60);
    TCanvas* c = bitmap.Canvas();
    c->Font.SetName("Arial");
    const WideString title = u"Slalom Géant Hommes - Classement final après la 2e manche";
    for (auto _ : state) {
        // The size is reset to 40 each pass so every fit starts from the same font size.
        c->Font.SetSize(40);
        benchmark::DoNotOptimize(CanvasTextFit(c, Rect(0, 0, 800, 60), title, 1, true));
    }
    bitmap.Pixel(0, 0);
}
BENCHMARK(BM_FitLongTitle)->Unit(benchmark::kMicrosecond);

} // namespace
