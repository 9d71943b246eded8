// bench-deps: platform_gui
// The display's big-screen grid repaints every 100 ms through the draw grid:
// one repaint of a 20 x 10 grid (one title row) whose owner fills each cell
// and writes a short text, as the grid module does, on the offscreen platform.
#include "platform/gui/drawgrid.h"
#include "bench/grid_bench_layout.h"
#include "bench/gui_bench_host.h"
#include "platform/gui/forms.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

struct GridScreen {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TCustomDrawGrid* grid = new TCustomDrawGrid(form.get());
    std::vector<WideString> texts;

    explicit GridScreen(bool ownerDrawn) {
        LayOutBenchGrid(form.get(), grid);
        for (int k = 0; k < 200; ++k)
            texts.push_back(platform::AsciiToWide(std::to_string(k * 37 % 1000)));
        if (ownerDrawn) {
            grid->SetDefaultDrawing(false);
            grid->OnDrawCell = [this](TObject*, int col, int row, const TRect& r, TGridDrawState) {
                TCanvas* c = grid->Canvas();
                c->Brush.Color = row % 2 ? clWhite : clSilver;
                c->FillRect(r);
                c->Brush.Style = bsClear;
                c->TextOut(r.left + 2, r.top + 2, texts[row * 20 + col]);
                c->Brush.Style = bsSolid;
            };
        }
        form->Show();
        Application()->ProcessMessages();
    }
};

void BM_RepaintGrid20x10OwnerDrawn(benchmark::State& state) {
    StartOffscreenApplication();
    GridScreen screen(true);
    for (auto _ : state)
        screen.grid->Repaint();
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RepaintGrid20x10OwnerDrawn)->Unit(benchmark::kMicrosecond);

// The grid's own share: cells left to the default drawing (fills, lines and
// edges), no text.
void BM_RepaintGrid20x10DefaultDrawing(benchmark::State& state) {
    StartOffscreenApplication();
    GridScreen screen(false);
    for (auto _ : state)
        screen.grid->Repaint();
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RepaintGrid20x10DefaultDrawing)->Unit(benchmark::kMicrosecond);

} // namespace
