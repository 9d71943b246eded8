// bench-deps: qx_controls platform_gui
// The lists of the program (and the display's grid module) paint through the
// string grid: one repaint of a 20 x 10 grid with a shaded title row, a
// selected row in the caption shading, texts pulled from the owner in three
// column types and a picture by marker, on the offscreen platform.
#include "Common/Qxlib/controls/qxstringgrid.h"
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
    TQXStringGrid* grid = new TQXStringGrid(form.get());
    TImageList* pictures = new TImageList(form.get());
    std::vector<WideString> texts;

    GridScreen() {
        LayOutBenchGrid(form.get(), grid);
        grid->SetOptions(grid->Options() | goRowSelect);
        grid->SetShowAlwaysCaption(true);
        grid->SetRow(4);
        TBitmap picture;
        picture.Canvas()->Brush.Color = clLime;
        picture.SetSize(16, 16);
        pictures->Add(picture);
        grid->SetImageList(pictures);
        for (int col = 1; col <= 20; ++col)
            grid->SetColType(col, col % 4 == 0   ? gctRight
                                  : col % 4 == 1 ? gctLeft
                                  : col % 4 == 2 ? gctLinesLeftImageRight
                                                 : gctLinesCenter);
        for (int k = 0; k < 200; ++k)
            texts.push_back(platform::AsciiToWide(std::to_string(k * 37 % 1000)) +
                            (k % 4 == 2   ? u"+BITMAP0"
                             : k % 4 == 3 ? u"\r\nline"
                                          : u""));
        grid->OnGetCellTitle = [](TObject*, int col, int, WideString& text, TQXGridColType&) {
            text = u"Title " + platform::AsciiToWide(std::to_string(col));
        };
        grid->OnGetCell = [this](TObject*, int col, int row, WideString& text, TQXGridColType&) {
            text = texts[(row % 10) * 20 + col - 1];
        };
        form->Show();
        Application()->ProcessMessages();
    }
};

void BM_RepaintStringGrid20x10(benchmark::State& state) {
    StartOffscreenApplication();
    GridScreen screen;
    for (auto _ : state)
        screen.grid->Repaint();
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RepaintStringGrid20x10)->Unit(benchmark::kMicrosecond);

} // namespace
