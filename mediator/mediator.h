#pragma once
// TMediator: the display's one data provider. It opens "Online.qxdb" of the
// events folder, loads the event it names through the event context, follows
// the timing computer's live lines over TCP, keeps the at-start, running and
// finished lists and the heat's time infos in memory, builds the ranking the
// operator or the timing program chose with its competitor filters, turns
// the ranking pages, and answers the display modules. One per process:
// GetMediator makes it, DeleteMediator ends it.
//
// Everything runs on the user-interface thread, from the display's 100 ms
// timer (Tick), its keys (HandleKey) and its dialogs. The modules learn of
// changes through the layout and content counters instead of notifications.
//
// Nothing here touches Qt or a widget. What needs the screen goes through
// seams that the display registers at start-up, before the first
// GetMediator: the ranking-choice dialog (SetRankingChoiceDialogMaker), the
// display window (SetMediatorDisplay: its grid modules, the setup dialog, the
// flag pictures) and the bib popup of F3 (SetBibNumberPopup). Without them
// F1, F3 and F5 do nothing and the ranking choice is the timing program's.
//
// Robustness kept here rather than left to the operator:
//   - the live link is opened again every few seconds while an event is
//     loaded and a host is set, so a network blip or a display started before
//     the timing program does not leave stale results on the screen;
//   - the filters are the mediator's own copies: the filter-list editor may
//     delete its filters while the display keeps ranking with them;
//   - each filter's bib selection is kept until the competitor table changes,
//     so that counting and drawing filter groups runs no SQL every tick;
//   - the tables of a knock-out round, read again every ten seconds, are
//     read only when the timing program wrote them and keep the live values
//     it has not written yet (TLiveTimeInfos);
//   - the lines that fill a heat's results wait while that heat is not the
//     one shown (its load waits under the timing program's lock, or
//     "Online.qxdb" cannot be read to tell), and belong to that heat alone;
//     those of the heat shown are kept too while a load of it is due or has
//     not completed; every load of the heat puts them on top of its files,
//     and only one that completes takes them out; the lines the link holds
//     as a load reads the tables are read at the next pass, but for the
//     results before a line that empties them, which the files stand for
//     (THeldLiveLines);
//   - a live line naming a bib outside the bib range, or one more bib of no
//     competitor than a margin allows, is dropped: a broken feed cannot fill
//     the memory;
//   - every deadline is on the 64-bit tick count.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "mediator/heldlivelines.h"
#include "mediator/livetimeinfos.h"
#include "platform/core/text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

class TEventParallelClassification;
class TExternQualifClassification;
class TParameters;
class TQXClassification;
class TQXClientSocket;
class TQXCompetitorsFilter;
class TQXDbCompetitors;
class TQXDbParameters;
class TQXDbCustomTimeInfos;
class TQXDbStartList;
class TQXDbTimeInfos;
class TDbTimeInfos;
class TQXManageParallel;
class TQXManageSkicross;

// ---------------------------------------------------------------- seams

// The ranking-choice dialog (F5), made once by the mediator's constructor and
// kept for its life, so that the choice and the filter list survive from one
// F5 to the next. The dialog owns its filters; the mediator only reads them
// when it reloads its ranking settings, and ranks with copies of its own.
class TRankingChoiceDialog {
public:
    virtual ~TRankingChoiceDialog() = default;
    // The competitor table the filter-list editor counts on (not owned).
    virtual void SetCompetitors(TQXDbCompetitors* competitors) = 0;
    // The choices offered, value to text; the value chosen before stays
    // chosen while the map holds it, else 0.
    virtual void SetClassifications(const std::map<int, WideString>& choices) = 0;
    virtual void SetCaption(const WideString& caption) = 0;
    // Modal; the result is not looked at (Ok and Esc both apply the choice).
    virtual int ShowModal() = 0;
    // The chosen value; 0 when the dialog holds no choice of its own.
    virtual int GetClassification() = 0;
    // The dialog's ordered filters (owned by the dialog).
    virtual const TQXList2<TQXCompetitorsFilter*>& GetFiltersList() = 0;
};
using TRankingChoiceDialogMaker = std::function<std::unique_ptr<TRankingChoiceDialog>()>;
// Registers the maker (an empty one unregisters); answers the previous one.
TRankingChoiceDialogMaker SetRankingChoiceDialogMaker(TRankingChoiceDialogMaker maker);

// The display window as the mediator reaches it: its modules (1-based, in
// list order), the setup dialog of F1 and the flag pictures the grids keep.
class TMediatorDisplay {
public:
    virtual ~TMediatorDisplay() = default;
    virtual int GetModuleCount() = 0;
    // TDisplayModule::GetDescription of module i ("GRID : CLASSIFICATION").
    virtual WideString GetModuleDescription(int index) = 0;
    virtual bool IsGridModule(int index) = 0;
    // TDisplayGrid::CenterOnRow of grid module i.
    virtual void CenterGridOnRow(int index, int row) = 0;
    // Runs the setup dialog modally with the title and the flags folder
    // (which it may change); answers the dialog result (1 Ok).
    virtual int RunParametersDialog(const WideString& title, WideString& flagsDirectory) = 0;
    // Forgets the flag pictures loaded so far: the grids read them again.
    virtual void ClearFlagCache() = 0;
};
// Registers the display (not owned; null unregisters); answers the previous.
TMediatorDisplay* SetMediatorDisplay(TMediatorDisplay* display);
TMediatorDisplay* GetMediatorDisplay();

// The grid cells' flag pictures (display/cells), kept beside the mediator
// because they are pictures: emptied whenever the mediator forgets the
// display's cache or the flags folder may have changed. The cells register
// it (an empty one unregisters); answers the previous one.
using TFlagCacheHook = std::function<void()>;
TFlagCacheHook SetFlagCacheHook(TFlagCacheHook hook);

// The number popup of F3 (InputNumberDefaultRange, screen-centred): true with
// the value on Ok, false on Cancel.
using TBibNumberPopup =
    std::function<bool(int& value, const WideString& caption, int initialValue)>;
TBibNumberPopup SetBibNumberPopup(TBibNumberPopup popup);
const TBibNumberPopup& GetBibNumberPopup();

// ---------------------------------------------------------------- mediator

class TMediator {
public:
    // Grid kinds.
    static constexpr int GridRanking = 0;
    static constexpr int GridLastFinished = 1;
    static constexpr int GridRunning = 2;
    static constexpr int GridAtStart = 3;
    static constexpr int GridStartList = 4;

    // Key codes of HandleKey (Windows virtual keys).
    static constexpr int KeyTab = 9;
    static constexpr int KeyPageUp = 33;
    static constexpr int KeyPageDown = 34;
    static constexpr int KeyF3 = 114;
    static constexpr int KeyF5 = 116;

    // Periods of the tick's tasks, in ms.
    static constexpr uint64_t DatabasePollMs = 10276;
    static constexpr uint64_t EventPollMs = 20523;
    static constexpr uint64_t TimeInfosReloadMs = 10023;
    // How often a dropped or refused live link is tried again.
    static constexpr uint64_t ReconnectMs = 3000;
    // The timing computer's port: the program setting LIVE_PORT, 5409 when
    // it is not set.
    static constexpr int LivePort = 5409;
    // The longest one pass of the loop waits for the timing program's locks
    // in all; what gave up is tried again at a later pass.
    static constexpr uint32_t TickWaitBudgetMs = 200;
    // Beyond this many bibs changed in one tick the rankings are refreshed
    // whole instead of placing each bib again.
    static constexpr size_t MaxBibsPlaced = 256;
    // The live lines take at most this many bibs of no competitor: far more
    // than any race meets, while a broken feed that names ever new bibs
    // cannot fill the memory. With the competitors' own, the bibs held stay
    // within the competitor table's count plus this margin.
    static constexpr size_t LiveBibMargin = 1000;
    // The live lines held for a heat (THeldLiveLines), in bytes: what the
    // link itself holds at most. Lines held past it are dropped (and said in
    // the log); the files read at the heat's load stand for them.
    static constexpr size_t MaxHeldLineBytes = size_t{1} << 20;
    // The edition stamp ("SOFTWARE" of "Online.qxdb") of the databases shown.
    static constexpr const char* OnlineEdition = "NIVORA PRO 2.0";

    TMediator();
    ~TMediator();
    TMediator(const TMediator&) = delete;
    TMediator& operator=(const TMediator&) = delete;

    // ---- Events folder, timing computer, event ----
    // Stores the folder (with a trailing separator) and the host, writes
    // EVENT_DIRECTORY into the program settings and opens the folder's
    // "Online.qxdb". A new folder closes the old folder's database first, so
    // the event shown is always the one of the folder set.
    void SetEventDirectoryAndServer(const WideString& folder, const WideString& host);
    WideString GetEventDirectory() const { return eventDirectory_; }
    WideString GetServerHost() const;
    static bool HasServerSetting() { return true; }
    // Opens "Online.qxdb" while it is closed (the next database poll loads
    // the event); once open, loads the event it names and reopens the live
    // link. A load that gives up under the timing program's lock, whole or
    // in part, keeps what the screen shows and is tried again at every pass
    // of the loop until it completes (IsLoadPending).
    void OpenEventDatabase();
    bool IsLoadPending() const { return loadGaveUp_ || settingsGaveUp_; }
    bool IsEventLoaded() const { return eventLoaded_; }
    int GetHeat() const { return heat_; }
    // Whether "Online.qxdb" names another event or heat than the one shown
    // while its load waits (the timing program holds the event's files):
    // the live lines that fill a heat's results are then that heat's, and
    // wait for its load (GetHeldLineCount) while the screen keeps the heat
    // shown.
    bool AwaitsAnotherHeat();
    // The live lines held for a heat until a load of it completes, or until
    // "Online.qxdb" can be read to tell which heat they belong to.
    int GetHeldLineCount() const { return held_.Count(); }
    // The bytes of the lines a load took out of the link, not read yet.
    size_t GetUnreadLineBytes() const { return held_.UnreadBytes(); }
    TQXDbParameters* GetEventParameters() const { return eventParameters_.get(); }
    TQXClientSocket* GetLiveSocket() const { return liveSocket_.get(); }
    // Taken at the next opening of the live link.
    void SetLivePort(int port) { livePort_ = port; }
    int GetLivePort() const { return livePort_; }

    // ---- Ranking and filters ----
    // Reads the ranking choice (the dialog's, else the timing program's) and
    // the filters, rebuilds the ranking when the choice changed, refreshes it
    // and applies the filter chosen.
    void LoadClassificationSettings();
    // Restricts the ranking to the competitors of the filter (null: no
    // filter); the filter is one of GetFilters.
    void ApplyFilter(TQXCompetitorsFilter* filter);
    // Competitors in the ranking's view; with several filters the sum over
    // the filter groups (the last filter stays applied).
    int GetClassificationRowCount();
    // With several filters, the competitors of each filter group in the
    // filters' order. Counting applies every filter, which rebuilds the
    // ranking's view: the counts are kept until the ranking, its content,
    // the filters or the competitors change, so the cells, the row counts
    // and the page keys share one count per change. The filter applied
    // afterwards is unspecified.
    const std::vector<int>& GetFilterGroupCounts();
    // Rows a ranking grid draws: the competitors, plus one title row per
    // filter group when there are several filters.
    int GetClassificationRowsDrawn();

    // ---- Paging ----
    void SetPaging(int maxPage, int page1Ms, int pageMs);
    void GetPaging(int& maxPage, int& page1Ms, int& pageMs) const;
    void SetSpeakerMode(bool on) { speakerMode_ = on; }
    bool IsSpeakerMode() const { return speakerMode_; }
    int GetCurrentPage() const { return currentPage_; }
    int GetLinesPerPage() const { return linesPerPage_; }
    // A grid reports its visible data rows on every refresh: kind 0 sets the
    // lines per page (at least 1) with the ranking as the page bound, kind 4
    // the same with the start list as the bound, kinds 2 and 3 the rows of
    // the running and at-start grids.
    void SetGridRowsPerPage(int kind, int rows);

    // ---- Zones (columns) of the grids, from the heat's timing parameters;
    // 0 while no event is loaded. The kind is not used. ----
    int GetZoneCount(int kind);
    int GetZoneContent(int kind, int zone);
    int GetZoneWidth(int kind, int zone);
    int GetZoneAlign(int kind, int zone);

    // ---- Change counters ----
    int GetLayoutVersion() const { return layoutVersion_; }
    // Kinds 0 to 3; kind 4 follows kind 0; any other 0.
    int GetContentVersion(int kind) const;

    // ---- Text, shape and image modules ----
    // Sets the caption of every text content key (the others stay).
    void GetTextContentKeys(std::map<int, WideString>& keys) const;
    // The live text of a key: titles, labels, status counts, the PC clock;
    // empty for an unknown key and for what the event shown lacks.
    WideString GetTextContentValue(int key);
    // The display offers no live pictures.
    static void GetBitmapContentKeys(std::map<int, WideString>& keys) { (void)keys; }
    static int GetBitmapContentVersion() { return 0; }
    static WideString GetBitmapContentValue(int key) { return (void)key, WideString(); }

    // ---- Grid layout ----
    // Sets the caption of the grid kinds a grid may show (the others stay).
    void GetGridContentKeys(std::map<int, WideString>& keys) const;
    static bool IsGridVisible() { return true; }
    // Speaker mode scrolls the ranking and start-list grids only.
    bool IsGridScrolled(int kind) const;
    static bool IsGridScrolledHorizontally() { return false; }
    // The data rows of a scrolled grid (speaker mode); 0 for the grids that
    // never scroll and before an event is loaded. A ranking shown in filter
    // groups is left unfiltered: the cells apply each group's filter.
    int GetGridRowCount(int kind);
    // Whether the grid frames the column's cells as rank or bib boxes.
    bool IsRankZone(int kind, int zone);
    bool IsBibZone(int kind, int zone);
    // The header of column zone; empty before an event is loaded.
    WideString GetGridHeaderText(int kind, int zone);
    // The header of a content code in a grid of the kind.
    WideString GetZoneHeaderText(int kind, int code);
    // The rank of a bib within its category (sex) in the ranking shown; 0
    // when it is not ranked there.
    int GetCategoryRank(int bib);
    int GetSexRank(int bib);

    // ---- The 100 ms pass and the keys ----
    void Tick();
    void HandleKey(int key);
    // One live line as the link delivered it (its line feed last). Sets
    // stop after a "T" line: the tick reads no further line this pass. With
    // perLineUpdate the rankings re-place each changed bib at once.
    void ParseLiveLine(AnsiString& line, bool& stop, bool perLineUpdate);
    // The bibs the live lines dropped: outside the bib range, or of no
    // competitor beyond the first LiveBibMargin of them. Each line (each bib
    // of a list) counts once.
    int GetDroppedLiveBibs() const { return droppedLiveBibs_; }
    // The bibs of no competitor the live lines brought so far.
    int GetLiveStrangerCount() const { return static_cast<int>(liveStrangers_.size()); }

    // ---- Dialogs ----
    // F5: the ranking choice, then the ranking rebuilt from page 1.
    void ShowRankingChoice();
    // F1: the setup dialog; a changed flags folder is stored on Ok, and the
    // grids reload their flags whatever the result.
    void ShowParametersDialog();
    // Forgets the flag pictures and the rows the running and at-start grids
    // reported; after a display model is loaded.
    void ClearDisplayCache();

    // ---- What the content providers read ----
    bool IsParallelMode() const { return parallelMode_; }
    bool IsSkicrossMode() const { return skicrossMode_; }
    int GetInterCount() const { return interCount_; }
    TQXDbCompetitors* GetCompetitorTable() const { return competitorTable_; }
    TQXDbParameters* GetHeatParameters() const { return heatParameters_.get(); }
    TQXDbStartList* GetStartList() const { return startList_.get(); }
    TQXDbStartList* GetQualifStartList() const { return qualifStartList_.get(); }
    TDbTimeInfos* GetTimeInfos() const { return timeInfos_.get(); }
    TQXClassification* GetRanking() const { return ranking_.get(); }
    TQXClassification* GetHeatRanking() const { return heatRanking_.get(); }
    // The knock-out round managers of a parallel or ski-cross event (null
    // in any other mode) and the qualifying ranking of a ski-cross event.
    TQXManageParallel* GetParallelManager() const { return parallelManager_.get(); }
    TQXManageSkicross* GetSkicrossManager() const { return skicrossManager_.get(); }
    TExternQualifClassification* GetQualifRanking() const { return qualifRanking_.get(); }
    // Rows of the round table a ranking grid shows in a knock-out event: one
    // block per duel or heat, each a title row, its lanes and an empty row;
    // 0 outside the knock-out events or without a round manager.
    int GetKnockoutRowCount() const;
    // The ranking's entry of a bib and the bib of an entry: the knock-out
    // ranking holds competitor record keys, every other ranking bibs. Ask
    // the ranking's RankOf, IndexOf or a rank within a group with the entry.
    int GetRankingEntry(int bib) const;
    int GetRankingBib(int entry) const;
    // The filters of the current ranking (owned by the mediator).
    const TQXList2<TQXCompetitorsFilter*>& GetFilters() const { return filters_; }
    const WideString& GetFilterTitle() const { return filterTitle_; }
    int GetFilterIndex() const { return filterIndex_; }
    int GetCurrentClassification() const { return currentClassification_; }
    const TQXList2<int>& GetAtStartList() const { return atStartList_; }
    const TQXList2<int>& GetRunningList() const { return runningList_; }
    const TQXList2<int>& GetFinishedList() const { return finishedList_; }
    const TQXList2<int>& GetRunningFeed() const { return runningFeed_; }
    const TQXList2<int>& GetFinishedFeed() const { return finishedFeed_; }
    // The bib's start (finish) time of day; 0 when none is known.
    int GetStartTime(int bib) const;
    int GetFinishTime(int bib) const;
    int GetAtStartRows() const { return atStartRows_; }
    int GetRunningRows() const { return runningRows_; }
    const TQXRaceClock& GetRaceClock() const { return raceClock_; }
    TQXRaceClock& RaceClock() { return raceClock_; }
    int GetSearchedBib() const { return searchedBib_; }
    int GetWidestZoneContent() const { return widestZoneContent_; }
    const WideString& GetFlagsDirectory() const { return flagsDirectory_; }
    int GetFinishWindow() const { return finishWindowMs_; }

    // ---- The program's identity ----
    static WideString GetProgramName();
    WideString GetVersion() const;
    static WideString GetProductName();
    // The working folder followed by "Events/".
    static WideString GetDefaultEventDirectory();
    WideString GetCopyright() const;
    int GetBuildDate() const;

private:
    // The pattern with every "%d" replaced by n ("Manche %d").
    static WideString NumberedText(const WideString& pattern, int n);
    WideString KnockoutHeaderText(int code);

    // Loads the event that "Online.qxdb" names (see OpenEventDatabase);
    // false when the files were held and nothing was tried.
    bool LoadEvent();
    // Why no event can be shown, written to the log once per cause: the
    // events folder or its "Online.qxdb" (before each attempt to open it),
    // the files of an event that did not open. A cause the same as the last
    // one logged writes nothing; an empty one (an event loaded) forgets it.
    void NoteEventFolderProblem();
    void NoteEventFileProblem(int event);
    void NoteEventSourceProblem(const WideString& problem);
    // The tick's steps. FollowDatabase answers true when it ends the pass.
    bool FollowDatabase(uint64_t now);
    bool PollDatabase(bool due);
    bool PollEvent();
    void ReloadKnockoutTimeInfos();
    // The live lines not read yet, those a load took out of the link first,
    // up to a "T" line: each one that fills a heat's results goes to its
    // heat (HeatOfResults), applied now when it is the heat shown, held
    // otherwise, and held besides while a load is due or has not completed
    // (THeldLiveLines).
    void ReadLiveLines();
    // What "Online.qxdb" says now, read at most once a pass and within the
    // pass's wait budget; while a lock refuses it, a pass looks only when
    // the file can be read at once. It only looks.
    enum class TOnlineLook { NotYet, Same, Changed, Refused };
    TOnlineLook LookAtOnline();
    // The event and heat "Online.qxdb" names, from the last read of it;
    // false before one completed.
    bool OnlineNames(TLiveHeat& named);
    TLiveHeat ShownHeat() const { return TLiveHeat{event_, heat_}; }
    // A load is due or has not completed.
    bool LoadAwaited() const { return loadDue_ || loadGaveUp_; }
    bool AwaitsAnotherHeat(TLiveHeat& named);
    // The heat a line that fills results, read now, belongs to: none known
    // while lines wait for "Online.qxdb" to tell. For a line that empties the
    // results, which the timing program sends as it moves to another heat,
    // often before the database poll notices, the heat "Online.qxdb" names
    // at this pass's look (a change loads the event at the next pass), none
    // known while a lock refuses the look. For another line, the heat
    // "Online.qxdb" named at its last look while another is awaited, the
    // heat shown otherwise.
    TLiveHeat HeatOfResults(std::string_view line);
    // The held lines the heat shown gets after the pass's database work,
    // and after any load it made: the lines of the heat not on its tables
    // yet, taken out once its load is complete. A heat that lost held lines
    // past the bound is read again from its files instead. Answers whether
    // a line was applied.
    bool ApplyHeldLines();
    // Applies lines held, in order, with no stop at a "T" line.
    bool ApplyLines(std::vector<AnsiString> lines);
    // At a load: the complete lines the link holds are read at the next
    // pass, as the link's own, but for those the files just read stand for
    // (THeldLiveLines::TablesRead). No more are taken past the bound of the
    // lines not read yet: they wait in the link, but for a load that opens
    // the link again (`reopening`), which drops them, and says so in the log.
    void TakeLinkLines(bool reopening);
    // No event shown: the link's lines belong to none. Answers how many
    // went.
    int DropLinkLines();
    void KeepLiveLinkUp();
    void UpdateRunningAndFinished();
    void TurnPage();
    // The rows of the list the paged grid shows: the start list, the round
    // table of a knock-out event without its last empty row, or the ranking's
    // rows drawn.
    int PagedRowCount();
    // A list that shrank below the page shown (a ranking emptied and sent
    // again, a filter that leaves fewer, a start list cut down) falls back at
    // once to its last page with rows, rather than leaving the grid blank
    // until the next page turn. A page that was empty before (page down one
    // past the last row) waits for its turn as it always did.
    void KeepPageOnRows();
    // The next page change: now plus the duration of the page shown.
    void ScheduleNextPage();
    void BumpContent() {
        for (int& version : contentVersion_)
            ++version;
    }
    // Closes the live link and opens it on the host, when there is one; the
    // load took the complete lines it held before.
    void ReconnectLiveLink();
    // The start list a start-list grid shows: a ski-cross event's
    // qualification list, else the heat's; null before an event is loaded.
    TQXDbStartList* ShownStartList() const;
    // The shown ranking as a knock-out final ranking; null for any other.
    TEventParallelClassification* KnockoutRanking() const;
    // Whether a live line may bring the bib: within the bib range, and a
    // competitor's, or one of no competitor seen before or within the
    // margin. Counts the bibs refused.
    bool TakeLiveBib(int bib);
    // Empties the filter list and frees the filters the mediator made.
    void ClearFilters();
    // Empties the flag pictures the display and the grid cells keep.
    void ForgetFlagPictures();
    // The cached bibs of a filter of the list; refilled when the competitor
    // table changed since. False when the selection cannot be read.
    bool FilterSelection(TQXCompetitorsFilter* filter, TQXList2<int>*& bibs);
    int ZoneValue(const char* prefix, int zone);
    // The fields of a live line, trailing spaces removed; field n at n - 1.
    void SplitLiveLine(std::string_view line);
    std::string_view LiveField(int n) const;
    int LiveNumber(int n) const;
    // The time infos of a "P" line's run; null when the run is not taken.
    TQXDbTimeInfos* RunTimeInfos(int run);
    // Sets a bib's values from the fields from `first` on ("I" and "P").
    void SetLiveValues(TQXDbTimeInfos& timeInfos, int bib, int first);
    // Builds the round managers (and the qualifying ranking of a ski-cross
    // event) on the heat's tables, or drops them outside the knock-out modes.
    void MakeKnockoutRounds(TParameters& context);
    // The live values of a table the knock-out reload reads again; null for
    // a table it does not read.
    TLiveTimeInfos* LiveRecordOf(const TQXDbCustomTimeInfos* table);
    // Emptied by a "START_I" or "START_P" line, in memory only.
    void ClearLive(TQXDbTimeInfos& timeInfos);
    // The time infos of a bib changed (bib 0: all of them). With the
    // per-line update both rankings place the bib again (or are refreshed
    // whole) at once; else the tick refreshes them.
    void RankingsChanged(int bib, bool perLineUpdate);

    // Paging.
    int rankingMaxPage_ = 1;
    int rankingPage1Ms_ = 99999;
    int rankingPageMs_ = 99999;
    int linesPerPage_ = 10;
    int currentPage_ = 1;
    bool speakerMode_ = false;
    bool pagingFollowsStartList_ = false;
    uint64_t nextPageTick_ = 0;
    // The paged list's rows at the last pass, to tell a shrink.
    int pagedRows_ = 0;

    // The database and the event.
    bool eventLoaded_ = false;
    WideString eventDirectory_;
    TQXDb eventDb_{TQXDb::KindSqlite};
    std::unique_ptr<TQXDbParameters> eventParameters_;
    // "Online.qxdb" was opened and its event not loaded yet: the next
    // database poll loads it.
    bool loadDue_ = false;
    // The last load, or the last ranking settings, gave up in part under a
    // lock: tried again at the next pass whose files are free.
    bool loadGaveUp_ = false;
    bool settingsGaveUp_ = false;
    // The event file last said to be read-only in the log.
    WideString readOnlyEventLogged_;
    // Why no event is shown, as last written to the log; empty once an event
    // loads (mediator_eventsource.cpp).
    WideString eventSourceProblem_;
    WideString flagsDirectory_;
    AnsiString serverHost_;
    std::unique_ptr<TQXClientSocket> liveSocket_;
    int livePort_ = LivePort;
    uint64_t nextReconnectTick_ = 0;
    // The lines that fill a heat's results held for their heat.
    THeldLiveLines held_{MaxHeldLineBytes};
    // The look at "Online.qxdb" of this pass, and whether the last one was
    // refused by a lock (the poll is then tried again at the next pass).
    TOnlineLook onlineLook_ = TOnlineLook::NotYet;
    bool onlineRefused_ = false;
    // The bibs of the competitor table and the table version they were read
    // at; the bibs of no competitor a live line brought (time infos, start
    // and finish times, lists); the bibs refused.
    std::unordered_set<int> competitorBibs_;
    const TQXDbCompetitors* competitorBibsTable_ = nullptr;
    int competitorBibsVersion_ = -1;
    std::unordered_set<int> liveStrangers_;
    int droppedLiveBibs_ = 0;

    // The live lists.
    TQXList2<int> atStartList_;
    TQXList2<int> finishedList_;
    TQXList2<int> finishedFeed_;
    TQXList2<int> runningList_;
    TQXList2<int> runningFeed_;
    std::map<int, int> startTimes_;
    std::map<int, int> finishTimes_;
    int atStartRows_ = 0;
    int runningRows_ = 0;
    int finishWindowMs_ = 5500;
    TQXRaceClock raceClock_;

    // Filters: the list the ranking uses, the copies it points into, and
    // each one's bib selection with the competitor-table version it was read
    // at.
    TQXList2<TQXCompetitorsFilter*> filters_;
    std::vector<std::unique_ptr<TQXCompetitorsFilter>> ownedFilters_;
    struct SelectionCache {
        TQXCompetitorsFilter* filter = nullptr;
        int tableVersion = 0;
        TQXList2<int> bibs;
    };
    std::vector<SelectionCache> selections_;
    TQXCompetitorsFilter* appliedFilter_ = nullptr;
    // The filter groups' counts and what they were counted from.
    struct FilterGroupCounts {
        TQXClassification* ranking = nullptr;
        int contentVersion = -1;
        int layoutVersion = -1;
        int ranked = -1;
        int competitorsVersion = -1;
        std::vector<TQXCompetitorsFilter*> filters;
        std::vector<int> counts;
    };
    FilterGroupCounts groupCounts_;

    int layoutVersion_ = 0;
    std::array<int, 4> contentVersion_{};
    int interCount_ = 0;
    // The event and heat of "Online.qxdb" last loaded (shown when
    // eventLoaded_).
    int event_ = 0;
    int heat_ = 0;
    int currentClassification_ = -1;
    bool parallelMode_ = false;
    bool skicrossMode_ = false;
    TQXDbCompetitors* competitorTable_ = nullptr;
    SmartPtr<TQXDbParameters> heatParameters_;
    SmartPtr<TQXDbStartList> startList_;
    SmartPtr<TQXDbStartList> qualifStartList_;
    SmartPtr<TDbTimeInfos> timeInfos_;
    SmartPtr<TQXClassification> heatRanking_;
    SmartPtr<TQXClassification> ranking_;
    SmartPtr<TQXManageParallel> parallelManager_;
    SmartPtr<TQXManageSkicross> skicrossManager_;
    // The qualifying event's ranking of a ski-cross event: the cell texts
    // read qualification times from it, the round manager its seeds.
    SmartPtr<TExternQualifClassification> qualifRanking_;
    // What the live lines wrote into the tables that the knock-out reload
    // reads again: the heat's own at 0, the parallel runs' at their number.
    std::array<TLiveTimeInfos, 10> liveTables_;
    WideString filterTitle_;
    int filterIndex_ = 1;
    std::unique_ptr<TRankingChoiceDialog> rankingDialog_;
    int searchedBib_ = 0;
    int widestZoneContent_ = 0;

    // What changed in the time infos since the rankings were last brought
    // up to date (they read nothing else that moves): the whole table, or
    // the bibs listed. The tick places a few bibs again where that gives the
    // order of a refresh (keyed rankings: a bib's key is its own), and
    // refreshes the rankings otherwise.
    bool wholeRankingStale_ = true;
    std::vector<int> changedBibs_;
    void BringRankingsUpToDate();
    // Buffers of the live-line parser, kept for their room.
    std::vector<std::string_view> liveFields_;
    std::map<int, AnsiString> liveValues_;

    // Next runs of the tick's periodic tasks (0: at the first tick).
    uint64_t nextDatabasePoll_ = 0;
    uint64_t nextEventPoll_ = 0;
    uint64_t nextParallelReload_ = 0;
    uint64_t nextSkicrossReload_ = 0;
};

// The process's mediator, made on the first call.
TMediator* GetMediator();
// Frees the event context, then the mediator; the next GetMediator makes a
// new one.
void DeleteMediator();
