// bench-deps: qx_display
// The display's own share of a 100 ms tick: text modules whose live text
// changes on every tick (a running clock) are fitted again from their nominal
// size; and loading a model of many modules, as the setup dialog does.

#include "bench/gui_bench_host.h"
#include "display/displayform.h"
#include "display/displaymediator.h"
#include "display/displayshape.h"
#include "display/displaytext.h"
#include "platform/core/files.h"

#include <benchmark/benchmark.h>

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
