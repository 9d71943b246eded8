// The event lifecycle of the event context: the events folder and its files,
// the event picker, opening (with the creation and stamp of a new event and
// the upgrade of an old one) and closing.
//
// The event files are shared with the timing program, which writes them at
// the same time: every write here runs in a transaction, repeated while the
// file is busy or locked within the bounds of the database layer; a file
// that refuses a write for any other reason (damaged) makes the opening fail
// instead of waiting. What decides the file layout or an upgrade is read
// with reads that tell a give-up from a stored value: a give-up makes the
// opening fail before anything is written, and the next opening decides
// again. An event the display may only read (its file or folder) is opened
// without any write: no format stamp, no upgrade, no table made.
//
// The display opens its event again at every write of the timing program,
// which may take its lock in the middle of it. The event open until then
// is taken aside whole (connections, settings, records in memory) rather
// than closed, so that an opening that gives up can put it back and the
// screen keeps what it showed.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbeditingformat.h"
#include "Common/Qxlib/db/qxlibdbeditingparameters.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbvideoencoder.h"
#include "Common/Qxlib/db/qxlibdbvideorecorder.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxliblistpicker.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitors.h"
#include "event/dblicencecodes.h"
#include "event/dbteams.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

namespace {

constexpr int kEventCount = 200;
constexpr int kMainFile = 1;
constexpr int kSecondFile = 2;
const char* const kVersion = "2.0.00";
const char* const kUpgradeVersion = "1.008";

// The entry the picker starts on: the last event chosen in this run, shared
// by every context.
int& PreselectedEvent() {
    static int entry = 1;
    return entry;
}

// A version text as a number: "." or "," marks the decimals, a third group
// is ignored ("2.0.00" reads 2.0); empty reads 0.
double VersionNumber(const WideString& text) {
    return StrToFloatAny(platform::WideToAnsi(text), false);
}

WideString OnOneLine(const WideString& text) { return StringReplaceAllWide(text, u"\r\n", u" / "); }

// The category grids that replaced the grids of the first versions.
int UpgradedGrid(int grid) {
    switch (grid) {
    case 1210:
        return 1112;
    case 1410:
        return 1111;
    case 1510:
        return 1113;
    default:
        return grid;
    }
}

} // namespace

WideString TParameters::GetEventDirectory() {
    const WideString folder =
        WithTrailingBackslash(settings_->ReadWideStringRetry("EVENT_DIRECTORY"));
    if (!folder.empty() && (DirectoryExistsWide(folder) || CreateDirWide(folder)))
        return folder;
    return WideString();
}

WideString TParameters::GetEventFileName(int number, int kind) {
    if (number < 1 || (kind != kMainFile && kind != kSecondFile))
        return WideString();
    char name[32];
    std::snprintf(name, sizeof name, kind == kMainFile ? "Event%03d.qxdb" : "Event%03dEx.qxdb",
                  number);
    return platform::AsciiToWide(name);
}

// Each file is read with single reads: a file locked by the timing program,
// or one that is no database, shows as not available instead of holding
// the picker up.
int TParameters::SelectEvent(const WideString& title) {
    const WideString folder = GetEventDirectory();
    if (folder.empty())
        return 0;
    TQXDb db(TQXDb::KindSqlite);
    TQXDbParameters event(true, "TPARAMETERS", "Parameters");
    event.SetDb(&db);
    TQXList2<WideString> rows;
    TQXList2<int> dates;
    for (int number = 1; number <= kEventCount; ++number) {
        WideString row = u"N.C.+BITMAP2";
        int date = 0;
        if (db.Open(folder + GetEventFileName(number, kMainFile), WideString(), WideString(),
                    false)) {
            try {
                const WideString title1 = OnOneLine(event.ReadWideString("TITLE1"));
                const WideString title2 = OnOneLine(event.ReadWideString("TITLE2"));
                const int day = event.ReadInteger("DATE", 0);
                row = title1 + (title2.empty() ? WideString() : u"\r\n" + title2) + u"+BITMAP0";
                date = day;
            } catch (const TQXDbException&) {
            }
            db.Close();
        }
        rows.Add(row);
        dates.Add(date);
    }
    const WideString caption =
        title.empty() ? GetCommonMessageText(712, u"S\u00E9lection de l'\u00E9preuve") : title;
    const int chosen = PickFromList(caption, rows, dates, PreselectedEvent());
    if (chosen > 0)
        PreselectedEvent() = chosen;
    return chosen;
}

int TParameters::ChooseEvent() { return SelectEvent(WideString()); }

struct TParameters::ParkedEvent {
    TQXDb mainDb{TQXDb::KindSqlite};
    TQXDb secondDb{TQXDb::KindSqlite};
    int eventNumber = 0;
    bool separateFiles = false;
    bool readOnlyEvent = false;
    SettingsCache settings;
    TicketCounters tickets;
    TQXList2<int> ticketCodes;
    TQXDbParameters::Cache parameters;
    TQXDbCompetitors::Cache competitors;
    TQXDbCompetitors::Cache licenceCodes;
    TQXDbCompetitors::Cache teams;
    std::map<int, SmartPtr<TQXDbVideoRecorder>> videoRecorders;
    std::map<int, SmartPtr<TQXDbVideoEncoder>> videoEncoders;
};

void TParameters::ParkEvent(ParkedEvent& parked) {
    parked.mainDb.Swap(mainDb_);
    parked.secondDb.Swap(secondDb_);
    parked.eventNumber = eventNumber_;
    parked.separateFiles = separateFiles_;
    parked.readOnlyEvent = readOnlyEvent_;
    parked.settings = cache_;
    parked.tickets = tickets_;
    parked.ticketCodes = ticketCodes_;
    parked.parameters = eventParameters_->TakeCache();
    parked.competitors = competitors_->TakeCache();
    parked.licenceCodes = licenceCodes_->TakeCache();
    parked.teams = teams_->TakeCache();
    parked.videoRecorders.swap(videoRecorders_);
    parked.videoEncoders.swap(videoEncoders_);
    eventNumber_ = 0;
    readOnlyEvent_ = false;
}

void TParameters::UnparkEvent(ParkedEvent& parked) {
    mainDb_.Close();
    secondDb_.Close();
    mainDb_.Swap(parked.mainDb);
    secondDb_.Swap(parked.secondDb);
    eventNumber_ = parked.eventNumber;
    newEvent_ = false;
    separateFiles_ = parked.separateFiles;
    readOnlyEvent_ = parked.readOnlyEvent;
    cache_ = parked.settings;
    tickets_ = parked.tickets;
    ticketCodes_ = parked.ticketCodes;
    eventParameters_->PutCache(std::move(parked.parameters));
    competitors_->PutCache(std::move(parked.competitors));
    licenceCodes_->PutCache(std::move(parked.licenceCodes));
    teams_->PutCache(std::move(parked.teams));
    videoRecorders_.swap(parked.videoRecorders);
    videoEncoders_.swap(parked.videoEncoders);
}

// The binding leaves the parameters store without a cache and the record
// tables with one of rows read on demand; a holder that chose another mode
// has it back, loaded from the files opened now.
bool TParameters::ReloadParkedCaches(const ParkedEvent& parked) {
    const TQXDbGiveUpWatch watch;
    if (parked.parameters.useCache)
        eventParameters_->SetCacheMode(true, parked.parameters.preloadAll);
    const std::pair<TQXDbCompetitors*, const TQXDbCompetitors::Cache*> tables[] = {
        {competitors_.get(), &parked.competitors},
        {licenceCodes_.get(), &parked.licenceCodes},
        {teams_.get(), &parked.teams}};
    for (const auto& [table, cache] : tables)
        if (!cache->cacheOn || cache->loadRows)
            table->SetCacheMode(cache->cacheOn, cache->loadRows);
    return !watch.GaveUp();
}

bool TParameters::OpenEvent(bool create, int number, bool noQuestion) {
    newEvent_ = false;
    if (number == 0) {
        number = SelectEvent(WideString());
        if (number == 0)
            return false;
    }
    // A number below 1 would name files such as "Event-05.qxdb"; without an
    // events folder the names would fall back on the program's folder.
    const WideString folder = number >= 1 ? GetEventDirectory() : WideString();
    const WideString mainFile = folder + GetEventFileName(number, kMainFile);
    const WideString secondFile = folder + GetEventFileName(number, kSecondFile);
    // The event open now, opened again: the display does so at each write of
    // the timing program, which may hold the files meanwhile. It waits aside,
    // whole, and serves again if this opening gives up under the lock.
    const TQXDbGiveUpWatch watch;
    std::unique_ptr<ParkedEvent> parked;
    if (!folder.empty() && IsEventOpen() && mainDb_.FileName() == mainFile) {
        parked = std::make_unique<ParkedEvent>();
        ParkEvent(*parked);
    } else {
        CloseEvent();
    }
    if (folder.empty())
        return false;

    // A failed open leaves no event and no file of its own making; one of
    // the event open before that gave up leaves that event as it was.
    bool madeMain = false;
    bool madeSecond = false;
    auto fail = [&] {
        mainDb_.Close();
        secondDb_.Close();
        eventNumber_ = 0;
        newEvent_ = false;
        readOnlyEvent_ = false;
        if (madeSecond)
            DeleteFileWide(secondFile);
        if (madeMain)
            DeleteFileWide(mainFile);
        if (parked && watch.GaveUp())
            UnparkEvent(*parked);
        return false;
    };

    if (!mainDb_.Open(mainFile, WideString(), WideString(), false)) {
        if (!create)
            return fail();
        if (!noQuestion && !MsgQuestion(GetMessageText(
                               "MainForm", "OpenEvent_Msg1",
                               u"Cette \u00E9preuve n'existe pas. Voulez-vous la cr\u00E9er ?")))
            return fail();
        madeMain = !FileExistsWide(mainFile);
        if (!mainDb_.Open(mainFile, WideString(), WideString(), true))
            return fail();
        newEvent_ = true;
    }
    madeSecond = !FileExistsWide(secondFile);
    // An event the display may only read serves without a second file it
    // cannot make, unless it keeps its heats there.
    if (!secondDb_.Open(secondFile, WideString(), WideString(), true) && newEvent_)
        return fail();

    eventNumber_ = number;
    ClearCache();
    try {
        // A new event was made here: its folder takes writes.
        readOnlyEvent_ = !newEvent_ && !mainDb_.IsWritable();
        if (!secondDb_.IsOpen() && !readOnlyEvent_)
            return fail();
        BindEventStores();
        if (newEvent_)
            StampNewEvent();
        separateFiles_ = eventParameters_->ReadBoolChecked("SEPARATE_FILES", false).OrThrow();
        if (separateFiles_ && !secondDb_.IsOpen())
            return fail();
        if (NeedsUpgrade() && !readOnlyEvent_)
            UpgradeEvent();
        BindEventTables();
        if (parked && !ReloadParkedCaches(*parked))
            return fail();
    } catch (const TQXDbException& e) {
        // A step that met the lock past its bounds gave up like a read.
        NoteDbGiveUp(e);
        return fail();
    }
    return true;
}

void TParameters::CloseEvent() {
    if (eventNumber_ == 0)
        return;
    videoRecorders_.clear();
    videoEncoders_.clear();
    mainDb_.Close();
    secondDb_.Close();
    eventNumber_ = 0;
    readOnlyEvent_ = false;
}

void TParameters::StampNewEvent() {
    WriteWhileBusy([&] {
        TQXDbTransactionGuard guard;
        guard.BeginDb(&mainDb_);
        TQXDbParameters& event = *eventParameters_;
        event.WriteWideString("SOTWARE", platform::AsciiToWide(EditionWord));
        event.WriteWideString("SOFTWARE_VERSION", platform::AsciiToWide(kVersion));
        event.WriteInteger("DATE", TodayDays());
        event.WriteBool("SEPARATE_FILES", true);
        event.WriteInteger("FFS_USE_POINTS", 1);
        event.WriteInteger("M_FFS_USE_POINTS", 1);
        event.WriteInteger("W_FFS_USE_POINTS", 1);
        event.WriteInteger("COEF_PMAX", 999);
        event.WriteInteger("COEF_MEN_PMAX", 999);
        event.WriteInteger("COEF_WOMEN_PMAX", 999);
        event.WriteInteger("DISCIPLINE_TYPE", 41);
        event.WriteInteger("DISCIPLINE", 141);
        event.WriteBool("SKICROSS_USE_COLOR", true);
        event.WriteInteger("SKICROSS_COLOR_MODE", 1);
        event.WriteInteger("PARALLEL_FINAL_RANKING_EXAEQUO", 2);

        // The installation's defaults of a new event, over the stamp.
        TQXIniFile defaults(FindFileUpwards(u"DefaultEvent.ini", 1));
        TQXDbParameters defaultParameters(true, "TPARAMETERS", "Parameters");
        defaultParameters.SetIniFile(&defaults);
        event.CopyFrom(defaultParameters);
        TQXDbEditingParameters defaultEditing(true);
        defaultEditing.SetIniFile(&defaults);
        editingParameters_->CopyFrom(defaultEditing);
        guard.Commit();
    });
    // The stamp may have changed the rules that the grid depends on.
    ClearCache();
    LoadGridCategories();
}

// A stamp of this edition carries its version; an event of another edition
// only counts as up to date once it was upgraded here.
bool TParameters::NeedsUpgrade() {
    TQXDbParameters& event = *eventParameters_;
    const double version = VersionNumber(event.ReadWideStringChecked("SOFTWARE_VERSION").OrThrow());
    const double updated =
        VersionNumber(event.ReadWideStringChecked("SOFTWARE_VERSION_UPDATED").OrThrow());
    const double upgrade = VersionNumber(platform::AsciiToWide(kUpgradeVersion));
    if (event.ReadWideStringChecked("SOTWARE").OrThrow() != platform::AsciiToWide(EditionWord))
        return updated < upgrade;
    return std::max(version, updated) < upgrade;
}

void TParameters::UpgradeEvent() {
    WriteWhileBusy([&] {
        TQXDbTransactionGuard guard;
        guard.BeginDb(&mainDb_);
        TQXDbParameters& event = *eventParameters_;
        for (const char* key : {"FFS_USE_POINTS", "M_FFS_USE_POINTS", "W_FFS_USE_POINTS"})
            event.WriteInteger(key, 1);
        for (const char* key : {"COEF_PMAX", "COEF_MEN_PMAX", "COEF_WOMEN_PMAX"})
            event.WriteInteger(key, 999);
        const int grid = event.ReadInteger("GRID_CATEGORIES", 0);
        if (const int upgraded = UpgradedGrid(grid); upgraded != grid)
            event.WriteInteger("GRID_CATEGORIES", upgraded);
        event.WriteWideString("SOFTWARE_VERSION_UPDATED", platform::AsciiToWide(kUpgradeVersion));
        guard.Commit();
    });
    ClearCache();
}

void TParameters::BindEventStores() {
    eventParameters_->SetDb(&mainDb_);
    eventParameters_->SetCacheMode(false, false);
    editingParameters_->SetDb(&mainDb_);
    editingFormats_->SetDb(&mainDb_);
    if (!readOnlyEvent_) {
        eventParameters_->CreateTable();
        editingParameters_->CreateTable();
        editingFormats_->CreateTable();
    } else if (!mainDb_.HasTable("TPARAMETERS")) {
        throw TQXDbException(u"TPARAMETERS",
                             u"The event file lacks the table and cannot be written", 0);
    }
    categories_.SetParameters(eventParameters_.get());
}

// An event the display may only read must hold the tables it shows.
void TParameters::BindEventTables() {
    auto bind = [&](TQXDbCompetitors& table) {
        table.SetDb(&mainDb_);
        if (!readOnlyEvent_)
            table.CreateTable();
        else if (!mainDb_.HasTable(table.TableName()))
            throw TQXDbException(platform::AnsiToWide(table.TableName()),
                                 u"The event file lacks the table and cannot be written", 0);
        table.SetCacheMode(true, false);
    };
    bind(*competitors_);
    bind(*licenceCodes_);
    bind(*teams_);
    ResetTicketCounters();
}
