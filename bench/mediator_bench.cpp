// bench-deps: qx_mediator qx_sample_event
// The mediator's share of the display's 100 ms budget: parsing and applying
// live lines in memory (each tag, the mix of a race, and the run lines of a
// parallel round), and one tick of a large event after a burst of 100 lines
// (the lines, the ranking refresh, the running and finished lists, the page
// turn). The events are sample races of 2,000 and 10,000 competitors (and a
// knock-out race of 32) shown as the display shows them.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "event/parameters.h"
#include "mediator/mediator.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/temp_folder.h"
#include "bench/mediator_bench_race.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The lines of a race in progress: each competitor at the start, then
// running, then timed at the intermediate and the finish, then its time
// infos, and the clock now and then.
std::vector<std::string> RaceLines(int competitors, int count) {
    std::vector<std::string> lines;
    for (int i = 0; static_cast<int>(lines.size()) < count; ++i) {
        const int bib = 1 + i % competitors;
        const int start = 36000000 + 30000 * i;
        const std::string b = std::to_string(bib);
        lines.push_back("S;" + b + ";" + std::to_string(bib % competitors + 1) + "\n");
        lines.push_back("R;" + b + ";" + std::to_string(start) + ";" +
                        std::to_string(bib % competitors + 1) + ";" +
                        std::to_string(start - 30000) + "\n");
        lines.push_back("T;" + b + ";" + std::to_string(start) + ";" +
                        std::to_string(31000 + 10 * (i % 500)) + ";0\n");
        lines.push_back("T;" + b + ";" + std::to_string(start) + ";" +
                        std::to_string(31000 + 10 * (i % 500)) + ";" +
                        std::to_string(62000 + 10 * (i % 900)) + "\n");
        lines.push_back("I;" + b + ";0;" + std::to_string(62000 + 10 * (i % 900)) + ";0;" +
                        std::to_string(31000 + 10 * (i % 500)) +
                        ";0;0;0;0;0;0;0;0;71500;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\n");
        lines.push_back("F;" + b + ";" + std::to_string(start + 62000) + "\n");
        if (i % 10 == 0)
            lines.push_back("SYNC;" + std::to_string(start) + "\n");
    }
    lines.resize(static_cast<size_t>(count));
    return lines;
}

std::vector<std::string> TagLines(const std::string& tag, int competitors) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        const std::string b = std::to_string(1 + i % competitors);
        if (tag == "I")
            lines.push_back("I;" + b +
                            ";0;62000;0;31000;0;0;0;0;0;0;0;0;71500;0;0;0;0;0;0;0;0;0;0;"
                            "0;0;0;0;0;0;\n");
        else if (tag == "T")
            lines.push_back("T;" + b + ";36000000;31000;62000\n");
        else if (tag == "S")
            lines.push_back("S;" + b + ";" + std::to_string(2 + i % competitors) + "\n");
        else if (tag == "R")
            lines.push_back("R;" + b + ";36000000;7;36030000;9;36060000\n");
        else if (tag == "F")
            lines.push_back("F;" + b + ";36062000;7;36092000\n");
        else
            lines.push_back("SYNC;" + std::to_string(36000000 + i) + "\n");
    }
    return lines;
}

void Parse(benchmark::State& state, const std::vector<std::string>& lines) {
    TMediator& mediator = *GetMediator();
    AnsiString line;
    size_t next = 0;
    for (auto _ : state) {
        line = lines[next];
        bool stop = false;
        mediator.ParseLiveLine(line, stop, false);
        benchmark::DoNotOptimize(stop);
        if (++next == lines.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ParseLiveLinesOfARace(benchmark::State& state) {
    if (!Race(state, static_cast<int>(state.range(0))))
        return;
    Parse(state, RaceLines(static_cast<int>(state.range(0)), 7000));
}
BENCHMARK(BM_ParseLiveLinesOfARace)->Arg(2000)->Arg(10000);

void BM_ParseLiveLineByTag(benchmark::State& state, const char* tag) {
    if (!Race(state, 2000))
        return;
    Parse(state, TagLines(tag, 2000));
}
BENCHMARK_CAPTURE(BM_ParseLiveLineByTag, I, "I");
BENCHMARK_CAPTURE(BM_ParseLiveLineByTag, T, "T");
BENCHMARK_CAPTURE(BM_ParseLiveLineByTag, S, "S");
BENCHMARK_CAPTURE(BM_ParseLiveLineByTag, R, "R");
BENCHMARK_CAPTURE(BM_ParseLiveLineByTag, F, "F");
BENCHMARK_CAPTURE(BM_ParseLiveLineByTag, SYNC, "SYNC");

// The run lines of a parallel round (its 16 competitors of round 2), which
// also keep their values for the round's reload from the database.
void BM_ParseRunLinesOfAParallelRound(benchmark::State& state) {
    ShownRace* race = Race(state, 32, 15);
    if (!race)
        return;
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        const auto& round = race->race.heats[static_cast<size_t>(race->race.currentHeat - 1)];
        const int bib = round.lines[static_cast<size_t>(i) % round.lines.size()].bib;
        lines.push_back("P;1;" + std::to_string(bib) + ";0;" + std::to_string(25000 + i) +
                        ";0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;12;0;0;0;0;0;0;0;\n");
    }
    Parse(state, lines);
}
BENCHMARK(BM_ParseRunLinesOfAParallelRound);

// One tick after a burst of 100 lines arrived between two ticks: the lines
// (one "T" among them, as the tick takes at most one), then the tick's
// refresh of the rankings, lists and pages. Second argument: the ranking
// shown, 1 the heat's, 2 the event's over both heats.
void BM_TickAfterBurst(benchmark::State& state) {
    const int competitors = static_cast<int>(state.range(0));
    if (!Race(state, competitors))
        return;
    TMediator& mediator = *GetMediator();
    choiceDialog->choice = static_cast<int>(state.range(1));
    mediator.LoadClassificationSettings();
    mediator.SetGridRowsPerPage(TMediator::GridRanking, 20);
    mediator.SetGridRowsPerPage(TMediator::GridRunning, 6);
    std::vector<std::string> burst;
    for (const std::string& line : RaceLines(competitors, 700))
        if (line[0] != 'T' || burst.empty())
            burst.push_back(line);
    burst.resize(100);
    AnsiString line;
    for (auto _ : state) {
        bool stop = false;
        for (const std::string& text : burst) {
            line = text;
            mediator.ParseLiveLine(line, stop, false);
        }
        mediator.Tick();
    }
    state.counters["ranked"] =
        mediator.GetRanking() ? static_cast<double>(mediator.GetRanking()->Count()) : 0.0;
}
BENCHMARK(BM_TickAfterBurst)
    ->Args({2000, 1})
    ->Args({2000, 2})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5); // the report's median is the figure

// What the modules of a screen ask the mediator on every 100 ms pass besides
// the cells: the live texts (titles, ranking label, the five counts, the
// clock) and, for grids of the five kinds, the columns, their rank and bib
// frames and headers, and the rows of a scrolled ranking.
void BM_ScreenTextsAndLayout(benchmark::State& state) {
    const int competitors = static_cast<int>(state.range(0));
    if (!Race(state, competitors))
        return;
    TMediator& mediator = *GetMediator();
    choiceDialog->choice = 1;
    mediator.LoadClassificationSettings();
    mediator.SetSpeakerMode(true);
    const int keys[] = {13, 14, 91, 112, 113, 114, 119, 120, 1};
    size_t characters = 0;
    for (auto _ : state) {
        for (const int key : keys)
            characters += mediator.GetTextContentValue(key).size();
        for (int kind = TMediator::GridRanking; kind <= TMediator::GridStartList; ++kind) {
            const int zones = mediator.GetZoneCount(kind);
            for (int zone = 1; zone <= zones; ++zone) {
                characters += static_cast<size_t>(mediator.GetZoneWidth(kind, zone) +
                                                  mediator.GetZoneAlign(kind, zone));
                characters += mediator.IsRankZone(kind, zone) + mediator.IsBibZone(kind, zone);
                characters += mediator.GetGridHeaderText(kind, zone).size();
            }
            characters += static_cast<size_t>(mediator.GetGridRowCount(kind));
        }
    }
    benchmark::DoNotOptimize(characters);
    mediator.SetSpeakerMode(false);
}
BENCHMARK(BM_ScreenTextsAndLayout)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
