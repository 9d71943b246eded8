#pragma once
// The fixture of the mediator's tests: the event-context fixture's working
// folder and clock, a sample race built in "Race/" with its "Online.qxdb",
// and the process's mediator showing it as the display does (the folder set,
// the first tick loading the event). Scripted stand-ins for the seams the
// display registers: the ranking-choice dialog, the display window and the
// bib popup.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "event/dbtimeinfos.h"
#include "mediator/mediator.h"
#include "tests/support/event_working_folder.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The ranking-choice dialog: a choice and a filter list the test sets, as
// the operator would in the dialog and the filter-list editor.
class ScriptedRankingDialog : public TRankingChoiceDialog {
public:
    void SetCompetitors(TQXDbCompetitors* table) override { competitors = table; }
    void SetClassifications(const std::map<int, WideString>& offered) override {
        choices = offered;
    }
    void SetCaption(const WideString& text) override { caption = text; }
    int ShowModal() override {
        ++shown;
        if (onShow)
            onShow(*this);
        return 1;
    }
    int GetClassification() override { return choice; }
    const TQXList2<TQXCompetitorsFilter*>& GetFiltersList() override { return list; }

    // Adds a filter of the number range from..to, owned by the dialog.
    void AddNumberFilter(const WideString& name, int from, int to) {
        auto filter = std::make_unique<TQXCompetitorsFilter>();
        filter->SetName(name);
        filter->SetMode(0);
        filter->AddCondition(1, cfoEqual,
                             platform::AnsiToWide(std::to_string(from) + "|" + std::to_string(to)));
        list.Add(filter.get());
        owned.push_back(std::move(filter));
    }
    // What the filter-list editor does to a list it empties: the filters
    // are deleted.
    void DeleteFilters() {
        list.Clear();
        owned.clear();
    }

    int choice = 0;
    TQXList2<TQXCompetitorsFilter*> list;
    std::vector<std::unique_ptr<TQXCompetitorsFilter>> owned;
    TQXDbCompetitors* competitors = nullptr;
    std::map<int, WideString> choices;
    WideString caption;
    int shown = 0;
    std::function<void(ScriptedRankingDialog&)> onShow;
};

// The display window: modules described by the test; records the grids
// centred and the setup dialogs run.
class ScriptedDisplay : public TMediatorDisplay {
public:
    struct Module {
        WideString description;
        bool grid = false;
    };
    int GetModuleCount() override { return static_cast<int>(modules.size()); }
    WideString GetModuleDescription(int index) override {
        return modules[static_cast<size_t>(index - 1)].description;
    }
    bool IsGridModule(int index) override { return modules[static_cast<size_t>(index - 1)].grid; }
    void CenterGridOnRow(int index, int row) override { centred.push_back({index, row}); }
    int RunParametersDialog(const WideString& title, WideString& flagsDirectory) override {
        dialogTitle = title;
        if (!newFlagsDirectory.empty())
            flagsDirectory = newFlagsDirectory;
        return dialogResult;
    }
    void ClearFlagCache() override { ++flagCacheClears; }

    std::vector<Module> modules;
    std::vector<std::pair<int, int>> centred; // module, row
    WideString dialogTitle;
    WideString newFlagsDirectory;
    int dialogResult = 1;
    int flagCacheClears = 0;
};

class MediatorTest : public EventWorkingFolderTest {
protected:
    void SetUp() override {
        EventWorkingFolderTest::SetUp();
        previousMaker_ = SetRankingChoiceDialogMaker([this] {
            auto made = std::make_unique<ScriptedRankingDialog>();
            dialog = made.get();
            return made;
        });
        previousDisplay_ = SetMediatorDisplay(&display);
        previousPopup_ = SetBibNumberPopup([this](int& value, const WideString& caption, int) {
            popupCaptions.push_back(caption);
            if (popupAnswer < 0)
                return false;
            value = popupAnswer;
            return true;
        });
    }
    void TearDown() override {
        DeleteMediator();
        SetRankingChoiceDialogMaker(std::move(previousMaker_));
        SetMediatorDisplay(previousDisplay_);
        SetBibNumberPopup(std::move(previousPopup_));
        EventWorkingFolderTest::TearDown();
    }

    TMediator& M() { return *GetMediator(); }

    // Puts the race in the folder (made when missing). A race takes a
    // couple of seconds to build: each one is built once per process and
    // its files copied for every test that asks for it.
    void BuildRace(const std::string& folderName, const TSampleEventOptions& options) {
        struct Built {
            TestFolder folder;
            TSampleEvent race;
        };
        static std::map<std::string, std::unique_ptr<Built>> built;
        const std::string key =
            std::to_string(options.event) + "/" + std::to_string(options.competitors) + "/" +
            std::to_string(options.heats) + "/" + std::to_string(options.discipline) + "/" +
            std::to_string(options.qualifyingEvent) + "/" + std::to_string(options.currentHeat) +
            "/" + std::to_string(options.writtenInCurrentHeat) + "/" +
            std::to_string(options.reversedRecords);
        std::unique_ptr<Built>& original = built[key];
        if (!original) {
            auto made = std::make_unique<Built>();
            WideString error;
            ASSERT_TRUE(BuildSampleEvent(made->folder / u"Race", options, &made->race, &error))
                << platform::Utf16ToUtf8(error);
            original = std::move(made);
        }
        std::error_code ec;
        std::filesystem::create_directories(Path(folderName), ec);
        std::filesystem::copy(platform::FsPath(original->folder / u"Race"), Path(folderName),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing,
                              ec);
        ASSERT_FALSE(ec) << ec.message();
        race = original->race;
    }
    // A knock-out race of 20 (parallel 15 or cross 142) without
    // intermediates, seeded from its qualification (event 2), its records
    // written in reverse so that record keys differ from bibs; round 2 on
    // course unless another is named.
    static TSampleEventOptions KnockoutRace(int discipline, int currentHeat = 0) {
        TSampleEventOptions options;
        options.discipline = discipline;
        options.competitors = 20;
        options.intermediates = 0;
        options.qualifyingEvent = 2;
        options.currentHeat = currentHeat;
        options.reversedRecords = true;
        return options;
    }
    // Builds the race in "Race/" and shows it: the folder and host set, the
    // first tick loads the event.
    void ShowRace(const TSampleEventOptions& options = TSampleEventOptions(),
                  const WideString& host = u"", int port = 0) {
        BuildRace("Race", options);
        Show("Race", host, port);
    }
    // Shows the race with the heat's own ranking, chosen in the dialog.
    void ShowHeatRanking() {
        ShowRace();
        dialog->choice = 1;
        M().LoadClassificationSettings();
    }
    // Shows a race built before: its folder and host set, the first tick
    // loads it.
    void Show(const std::string& folderName, const WideString& host = u"", int port = 0) {
        if (port != 0)
            M().SetLivePort(port);
        M().SetEventDirectoryAndServer(WidePath(folderName), host);
        M().Tick();
        ASSERT_TRUE(M().IsEventLoaded());
    }

    // One line as the link hands it over (its line feed last); answers the
    // stop flag.
    bool Line(const std::string& text) {
        AnsiString line = text + "\n";
        bool stop = false;
        M().ParseLiveLine(line, stop, false);
        return stop;
    }
    // The heat's time infos hold exactly these ranked bibs, timed in order.
    void RankOnly(int count, int firstBib = 1) {
        Line("START_I");
        for (int i = 0; i < count; ++i)
            Line("I;" + std::to_string(firstBib + i) + ";0;" + std::to_string(60000 + 10 * i));
    }

    // Writes keys of a table of the event as the timing program does,
    // through a connection of its own; the mediator's cached copy sees them
    // once it reloads the table.
    static void
    WriteAsTimingProgram(TQXDbParameters& table,
                         std::initializer_list<std::pair<std::string, WideString>> values) {
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(table.GetDb()->FileName(), u"", u"", false));
        TQXDbParameters foreign(false, table.TableName(), "");
        foreign.SetDb(&db);
        for (const auto& [key, value] : values)
            foreign.WriteWideString(key, value);
    }

    // Writes keys of a folder's "Online.qxdb" as the timing program does;
    // the mediator's next database poll (or a look a live line asks for)
    // sees them.
    void WriteOnline(const std::string& folderName,
                     std::initializer_list<std::pair<const char*, std::string>> values) {
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(WidePath(folderName + "/Online.qxdb"), u"", u"", false));
        TQXDbParameters online(false, "TPARAMETERS", "Parameters");
        online.SetDb(&db);
        for (const auto& [key, value] : values)
            online.WriteWideString(key, platform::Utf8ToUtf16(value));
    }
    void WriteOnline(const char* key, int value) {
        WriteOnline("Race", {{key, std::to_string(value)}});
    }
    // One pass of the loop `ms` later; answers the pauses it made (what a
    // lock held it up by, on the program's clock).
    uint64_t Pass(uint64_t ms = 100) {
        clock.Advance(ms);
        const uint64_t paused = clock.PausedMs();
        M().Tick();
        return clock.PausedMs() - paused;
    }

    // Writes integer keys of the event's timing parameters as the timing
    // program does; the mediator reads them at its next event poll.
    void WriteTiming(std::initializer_list<std::pair<std::string, int>> values) {
        for (const auto& [key, value] : values)
            WriteAsTimingProgram(*M().GetHeatParameters(),
                                 {{key, platform::AsciiToWide(std::to_string(value))}});
    }

    static std::vector<int> Items(const TQXList2<int>& list) {
        std::vector<int> items;
        for (int i = 1; i <= list.Count(); ++i)
            items.push_back(list.Get(i));
        return items;
    }

    TSampleEvent race;
    ScriptedRankingDialog* dialog = nullptr;
    ScriptedDisplay display;
    int popupAnswer = -1; // -1: Cancel
    std::vector<WideString> popupCaptions;

private:
    TRankingChoiceDialogMaker previousMaker_;
    TMediatorDisplay* previousDisplay_ = nullptr;
    TBibNumberPopup previousPopup_;
};
