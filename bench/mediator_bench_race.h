#pragma once
// The sample races the mediator's benchmarks show: a working folder of
// their own with the race built in it, the process's mediator showing it as
// the display does, and the ranking choice the benchmark sets (a choice and
// filters), kept for the whole run, one race at a time. Include it in one
// source of a benchmark executable.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "mediator/mediator.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The ranking-choice dialog with a choice and the filters a benchmark sets.
struct BenchChoiceDialog : TRankingChoiceDialog {
    void SetCompetitors(TQXDbCompetitors*) override {}
    void SetClassifications(const std::map<int, WideString>&) override {}
    void SetCaption(const WideString&) override {}
    int ShowModal() override { return 1; }
    int GetClassification() override { return choice; }
    const TQXList2<TQXCompetitorsFilter*>& GetFiltersList() override { return filters; }

    int choice = 0;
    TQXList2<TQXCompetitorsFilter*> filters;
    std::vector<std::unique_ptr<TQXCompetitorsFilter>> owned;
};
inline BenchChoiceDialog* choiceDialog = nullptr;

// A working folder with the race of n competitors, and the mediator showing
// it; kept for the whole run (one per size).
struct ShownRace {
    explicit ShownRace(int competitors, int discipline = 2)
        : saved(platform::CurrentDirectoryPath()) {
        if (::chdir(platform::Utf16ToUtf8(folder.Path()).c_str()) != 0)
            return;
        ResetCurrentDirectoryCache();
        SetRankingChoiceDialogMaker([] {
            auto dialog = std::make_unique<BenchChoiceDialog>();
            choiceDialog = dialog.get();
            return dialog;
        });
        TSampleEventOptions options;
        options.competitors = competitors;
        options.heats = 2;
        options.discipline = discipline;
        WideString reason;
        if (!BuildSampleEvent(folder / u"Race", options, &race, &reason)) {
            error = platform::Utf16ToUtf8(reason);
            return;
        }
        GetMediator()->SetEventDirectoryAndServer(folder / u"Race", u"");
        GetMediator()->Tick();
        ok = GetMediator()->IsEventLoaded();
        if (!ok)
            error = "the mediator does not load the race";
    }
    ~ShownRace() {
        DeleteMediator();
        if (::chdir(platform::Utf16ToUtf8(saved).c_str()) == 0)
            ResetCurrentDirectoryCache();
    }

    TestFolder folder;
    WideString saved;
    TSampleEvent race;
    bool ok = false;
    std::string error;
};

// The race of that size, shown; null (the benchmark skipped with the
// reason) when it cannot be.
inline std::map<int, std::unique_ptr<ShownRace>> races;

inline ShownRace* Race(benchmark::State& state, int competitors, int discipline = 2) {
    const int key = competitors * 1000 + discipline;
    if (!races[key]) {
        races.clear(); // one mediator per process
        races[key] = std::make_unique<ShownRace>(competitors, discipline);
        // The mediator's socket needs Qt's own statics, made after this
        // map: it goes before them.
        static const bool registered = std::atexit([] { races.clear(); }) == 0;
        (void)registered;
    }
    ShownRace* race = races[key].get();
    if (!race->ok) {
        state.SkipWithError(race->error.c_str());
        return nullptr;
    }
    return race;
}
