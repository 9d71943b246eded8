// bench-deps: qx_display
// The display's own share of a 100 ms tick: text modules whose live text
// changes on every tick (a running clock) are fitted again from their nominal
// size; a full repaint of a big screen of two 20-row grids and ten texts;
// and loading a model of many modules, as the setup dialog does.

#include "bench/gui_bench_host.h"
#include "display/displayform.h"
#include "display/displaygrid.h"
#include "display/displaymediator.h"
#include "display/displayshape.h"
#include "display/displaytext.h"
#include "platform/core/files.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

class ClockMediator : public TDisplayMediator {
public:
    WideString GetTextContentValue(int key) override {
        return platform::AsciiToWide("Competitor " + std::to_string(key) +
                                     "  1:" + std::to_string(10 + tick % 50) + "." +
                                     std::to_string(tick % 100));
    }
    int tick = 0;
};

void BM_TickOfChangingTexts(benchmark::State& state) {
    StartOffscreenApplication();
    auto* mediator = new ClockMediator;
    SetDisplayMediatorMaker([mediator] { return std::unique_ptr<TDisplayMediator>(mediator); });
    TDisplayForm form(nullptr);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* text = new TDisplayText();
        text->DisplayType = 100 + i;
        text->Label()->SetBounds(0, i * 20, 160, 20);
        text->FontSize = 40;
        text->AttachTo(&form);
        form.GetModuleList()->Add(text);
    }
    for (auto _ : state) {
        ++mediator->tick;
        for (int i = 1; i <= form.GetModuleList()->Count(); ++i)
            form.GetModuleList()->Get(i)->RefreshContent();
    }
    form.ClearModules();
    DeleteDisplayMediator();
    SetDisplayMediatorMaker({});
}
BENCHMARK(BM_TickOfChangingTexts)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

// A race on a 1920 x 1080 screen: a ranking and a start list of 20 rows under
// a title row, eight columns each (a framed rank, a bib, names, a time, a gap
// in green or red as the cells colour them), and ten live texts.
class RaceMediator : public ClockMediator {
public:
    int GetZoneCount(int) override { return 8; }
    int GetZoneWidth(int, int zone) override { return zone == 3 ? 4 : zone == 4 ? 3 : 1; }
    int GetZoneAlign(int, int zone) override { return zone >= 6 ? 2 : 0; }
    bool IsRankZone(int, int zone) override { return zone == 1; }
    WideString GetGridHeaderText(int, int zone, const platform::TRect&,
                                 platform::TCanvas&) override {
        return zone == 5 ? u"Temps\r\nTime" : u"Col " + platform::AsciiToWide(std::to_string(zone));
    }
    WideString GetGridCellText(int kind, int zone, int row, const platform::TRect&,
                               platform::TCanvas& canvas) override {
        ++cells;
        const int n = (kind + 1) * 100 + row;
        switch (zone) {
        case 1:
            return platform::AsciiToWide(std::to_string(row));
        case 3:
            return u"COMPETITOR Long-Name " + platform::AsciiToWide(std::to_string(n));
        case 7:
            canvas.Font.SetColor(row == 1 ? static_cast<TColor>(0x0000FF00)
                                          : static_cast<TColor>(0x004B4BFF));
            return u"+" + platform::AsciiToWide(std::to_string(row)) + u".25";
        default:
            return platform::AsciiToWide("1:" + std::to_string(10 + n % 50) + "." +
                                         std::to_string(n % 100));
        }
    }
    int64_t cells = 0;
};

void BM_RepaintRaceScreen(benchmark::State& state) {
    StartOffscreenApplication();
    auto* mediator = new RaceMediator;
    SetDisplayMediatorMaker([mediator] { return std::unique_ptr<TDisplayMediator>(mediator); });
    TDisplayForm form(nullptr);
    form.SetBounds(0, 0, 1920, 1080);
    form.SetColor(clNavy);
    for (int g = 0; g < 2; ++g) {
        auto* grid = new TDisplayGrid();
        grid->ContentKind = g == 0 ? 0 : 4;
        grid->AttachTo(&form);
        TQXStringGrid* control = grid->Grid();
        control->SetBounds(20, 100 + g * 480, 1880, 21 * 22);
        control->SetRowCount(21);
        control->SetDefaultRowHeight(22);
        grid->SpecialRank = true;
        grid->RankColors = {clNavy, clWhite, clYellow};
        grid->RowColor1 = static_cast<TColor>(0x00401800);
        grid->RowColor2 = static_cast<TColor>(0x00502810);
        grid->TitleColor = static_cast<TColor>(0x00602000);
        grid->GetDataFont()->SetColor(clWhite);
        grid->GetDataFont()->SetSize(14);
        grid->SetHorzLines(true);
        grid->FitColumns();
        grid->ShowModule();
        form.GetModuleList()->Add(grid);
    }
    for (int i = 0; i < 10; ++i) {
        auto* text = new TDisplayText();
        text->DisplayType = 100 + i;
        text->Label()->SetBounds(20 + (i % 5) * 380, i < 5 ? 10 : 1060 - 40, 360, 36);
        text->FontSize = 24;
        text->AttachTo(&form);
        text->ShowModule();
        form.GetModuleList()->Add(text);
    }
    form.Show();
    platform::Application()->ProcessMessages();
    for (int i = 1; i <= form.GetModuleList()->Count(); ++i)
        form.GetModuleList()->Get(i)->RefreshContent();
    const int64_t before = mediator->cells;
    // The whole window rendered, children included, as a paint of the screen
    // does (the copy into a picture is counted too).
    platform::TBitmap shot;
    for (auto _ : state)
        platform::GrabControl(&form, shot);
    // Every data cell of both grids is asked for on every repaint.
    state.counters["cells"] = benchmark::Counter(static_cast<double>(mediator->cells - before) /
                                                 static_cast<double>(state.iterations()));
    form.Hide();
    form.ClearModules();
    DeleteDisplayMediator();
    SetDisplayMediatorMaker({});
}
BENCHMARK(BM_RepaintRaceScreen)->Unit(benchmark::kMillisecond);

void BM_LoadModel(benchmark::State& state) {
    StartOffscreenApplication();
    TDisplayForm form(nullptr);
    for (int i = 0; i < state.range(0); ++i) {
        TDisplayModule* module =
            i % 2 ? static_cast<TDisplayModule*>(new TDisplayShape()) : new TDisplayText();
        module->AttachTo(&form);
        form.GetModuleList()->Add(module);
    }
    const WideString path = platform::PrivateTempDirectory() + u"bench.dis";
    form.SaveModel(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(form.LoadModel(path, false));
    platform::DeleteFile(path);
}
BENCHMARK(BM_LoadModel)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace
