// bench-deps: qx_app qx_fake_timing qx_sample_event
// The delay the race organiser sees: from a feed line written on the timing
// computer's socket to the grid cell that shows it repainted, end to end.
// The real main window runs offscreen on its own 100 ms timer, on the sample
// race in a working folder with the first default model, fed by the fake
// timing computer over loopback. Each line gives the leader another time, so
// the ranking's first row changes with every line; the time is taken when
// the window's paint first asks for a changed cell of that row. A line waits
// for the next tick, so one tick (about 100 ms) is the budget. The lines are
// spread over the tick's phase, as a timing computer's lines come whenever
// a competitor passes.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "app/mainform.h"
#include "app/programmediator.h"
#include "app/startup.h"
#include "bench/gui_bench_host.h"
#include "event/parameters.h"
#include "mediator/mediator.h"
#include "platform/core/files.h"
#include "tests/support/no_setup_dialog_display.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/temp_folder.h"
#include "tests/support/timing/fake_timing_computer.h"
#include "tests/support/timing/race_replay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 1000;
constexpr auto kPatience = std::chrono::seconds(10);

// The program's display mediator, noting when the ranking's first bib cell
// was last painted and with what.
class ProbedDisplayMediator : public TProgramDisplayMediator {
public:
    WideString GetGridCellText(int kind, int zone, int row, const platform::TRect& rect,
                               platform::TCanvas& canvas) override {
        WideString text = TProgramDisplayMediator::GetGridCellText(kind, zone, row, rect, canvas);
        if (kind == TMediator::GridRanking && row == 1) {
            if (zone == bibZone)
                firstBib = text;
            WideString& before = firstRow[zone];
            if (text != before) {
                before = text;
                changedAt = Clock::now();
            }
        }
        return text;
    }
    int bibZone = -1;
    WideString firstBib;
    std::map<int, WideString> firstRow; // zone -> the text painted last
    Clock::time_point changedAt;        // when a cell of the first row last changed
};

ProbedDisplayMediator& Probe() {
    return static_cast<ProbedDisplayMediator&>(*GetDisplayMediator());
}

// Handles the window's events until the condition holds; false after the
// patience.
bool RunUntil(const std::function<bool()>& condition) {
    const Clock::time_point end = Clock::now() + kPatience;
    while (!condition()) {
        if (Clock::now() >= end)
            return false;
        // Pending events, then a millisecond's sleep: waiting for the next
        // event instead would wake only with the window's tick and send
        // every line just after one.
        platform::Application()->ProcessMessages();
        ::usleep(1000);
    }
    return true;
}

double Percentile(std::vector<double> sorted, double share) {
    std::sort(sorted.begin(), sorted.end());
    const size_t at = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[at];
}

void BM_FeedLineToRepaintedCell(benchmark::State& state) {
    StartOffscreenApplication();
    TestFolder folder;
    const WideString saved = platform::CurrentDirectoryPath();
    if (::chdir(platform::Utf16ToUtf8(folder.Path()).c_str()) != 0) {
        state.SkipWithError("no working folder");
        return;
    }
    ResetCurrentDirectoryCache();

    TSampleEvent race;
    TFakeTimingComputer computer;
    std::string model;
    if (!BuildSampleEvent(folder / u"Events", RunCommandRace(), &race) || !computer.Listen(0) ||
        !platform::ReadWholeFile(
            platform::Utf8ToUtf16(std::string(QX_DEFAULT_MODELS_DIR) + "default_800_600.dis"),
            model)) {
        state.SkipWithError("no sample race, port or default model");
        return;
    }
    folder.Write(u"default_800_600.dis", model);
    {
        TQXIniFile user(folder / u"user.ini");
        user.WriteString(u"Parameters", u"VERSION", u"5");
        user.WriteString(u"Parameters", u"ONLINE_DIRECTORY", folder / u"Events/");
        user.WriteString(u"Parameters", u"ADJUST_ONLINE_DIRECTORY", u"1");
        user.WriteString(u"Parameters", u"SERVER", u"127.0.0.1");
    }
    GetParameters()->GetSettings()->WriteInteger("LIVE_PORT", computer.Port());

    NoSetupDialogDisplay display;
    RegisterProgramServices(ReadProgramSettings(folder / u"user.ini"));
    SetDisplayMediatorMaker([] { return std::make_unique<ProbedDisplayMediator>(); });
    SetMediatorDisplay(&display);
    auto form = std::make_unique<TMainForm>(nullptr);
    form->Show();
    // Speaker mode holds the ranking on its first page, so the page turns of
    // a long run never hide the row the lines change.
    GetDisplayMediator()->SetSpeakerMode(true);

    int bib = 0;
    for (const TSampleStart& s : race.heats[1].lines)
        if (s.status == 0 && bib == 0)
            bib = s.bib;
    const bool ready = bib != 0 && RunUntil([&] {
                           return GetMediator()->IsEventLoaded() && computer.ClientCount() == 1;
                       });
    if (ready) {
        TMediator& mediator = *GetMediator();
        for (int zone = 1; zone <= mediator.GetZoneCount(TMediator::GridRanking); ++zone)
            if (mediator.GetZoneContent(TMediator::GridRanking, zone) ==
                mediator.GetCompetitorTable()->NumberField())
                Probe().bibZone = zone;
    }
    if (!ready || Probe().bibZone < 0) {
        state.SkipWithError("the window never showed the race");
    } else {
        const WideString shown = platform::AsciiToWide(std::to_string(bib));
        std::vector<double> latencies;
        latencies.reserve(kLines);
        for (auto _ : state) {
            latencies.clear();
            for (int i = 0; i < kLines; ++i) {
                // Whole seconds apart, whatever the precision shown: the bib
                // leads the ranking and its time in the first row changes
                // with each line.
                const std::string line =
                    "I;" + std::to_string(bib) + ";0;" + (i % 2 == 0 ? "19000" : "20000");
                const Clock::time_point phase =
                    Clock::now() + std::chrono::milliseconds((i * 37) % 100);
                RunUntil([&] { return Clock::now() >= phase; });
                const Clock::time_point sent = Clock::now();
                computer.Send(line);
                if (!RunUntil(
                        [&] { return Probe().firstBib == shown && Probe().changedAt >= sent; })) {
                    const std::string why = "line " + std::to_string(i + 1) + " (" + line +
                                            ") never reached the screen; the first bib shown: " +
                                            platform::Utf16ToUtf8(Probe().firstBib);
                    state.SkipWithError(why.c_str());
                    break;
                }
                latencies.push_back(
                    std::chrono::duration<double, std::milli>(Probe().changedAt - sent).count());
            }
        }
        if (!latencies.empty()) {
            state.counters["lines"] = static_cast<double>(latencies.size());
            state.counters["p50_ms"] = Percentile(latencies, 0.50);
            state.counters["p95_ms"] = Percentile(latencies, 0.95);
            state.counters["max_ms"] = Percentile(latencies, 1.0);
        }
    }

    form.reset();
    SetMediatorDisplay(nullptr);
    DeleteDisplayMediator();
    SetDisplayMediatorMaker(nullptr);
    computer.Stop();
    FreeParameters();
    TQXMessage::FreeInstance();
    if (::chdir(platform::Utf16ToUtf8(saved).c_str()) == 0)
        ResetCurrentDirectoryCache();
}
BENCHMARK(BM_FeedLineToRepaintedCell)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
