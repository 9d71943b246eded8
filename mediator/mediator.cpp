#include "mediator/mediator.h"

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "event/dbteams.h"
#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "platform/core/clock.h"
#include "rules/eventclassification.h"
#include "rules/eventparallelclassification.h"
#include "rules/externqualifclassification.h"
#include "rules/heatclassification.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"

#include <algorithm>
#include <string>

namespace {

TRankingChoiceDialogMaker& RankingDialogMaker() {
    static TRankingChoiceDialogMaker maker;
    return maker;
}

TMediatorDisplay*& Display() {
    static TMediatorDisplay* display = nullptr;
    return display;
}

TFlagCacheHook& FlagCacheHook() {
    static TFlagCacheHook hook;
    return hook;
}

TBibNumberPopup& NumberPopup() {
    static TBibNumberPopup popup;
    return popup;
}

TMediator*& Instance() {
    static TMediator* mediator = nullptr;
    return mediator;
}

// A copy of a filter that its owner may delete at any time, made by the
// table the mediator ranks with.
std::unique_ptr<TQXCompetitorsFilter> CloneFilter(TQXDbCompetitors& table,
                                                  TQXCompetitorsFilter& filter) {
    std::unique_ptr<TQXCompetitorsFilter> copy(table.NewFilter());
    if (copy)
        copy->LoadFromText(filter.SaveToText());
    return copy;
}

} // namespace

TRankingChoiceDialogMaker SetRankingChoiceDialogMaker(TRankingChoiceDialogMaker maker) {
    TRankingChoiceDialogMaker previous = std::move(RankingDialogMaker());
    RankingDialogMaker() = std::move(maker);
    return previous;
}

TMediatorDisplay* SetMediatorDisplay(TMediatorDisplay* display) {
    TMediatorDisplay* previous = Display();
    Display() = display;
    return previous;
}

TMediatorDisplay* GetMediatorDisplay() { return Display(); }

TFlagCacheHook SetFlagCacheHook(TFlagCacheHook hook) {
    TFlagCacheHook previous = std::move(FlagCacheHook());
    FlagCacheHook() = std::move(hook);
    return previous;
}

const TBibNumberPopup& GetBibNumberPopup() { return NumberPopup(); }

TBibNumberPopup SetBibNumberPopup(TBibNumberPopup popup) {
    TBibNumberPopup previous = std::move(NumberPopup());
    NumberPopup() = std::move(popup);
    return previous;
}

TMediator* GetMediator() {
    if (!Instance())
        Instance() = new TMediator;
    return Instance();
}

void DeleteMediator() {
    // The event's tables go with the context; the mediator's own holders of
    // them are released right after, before anything else can read them.
    FreeParameters();
    delete Instance();
    Instance() = nullptr;
}

// ------------------------------------------------------------ life

TMediator::TMediator() : liveSocket_(std::make_unique<TQXClientSocket>()) {
    eventParameters_ = std::make_unique<TQXDbParameters>(true, "TPARAMETERS", "Parameters");
    eventParameters_->SetDb(&eventDb_);
    eventParameters_->SetCacheMode(true, true);

    TQXDbParameters& settings = *GetParameters()->GetSettings();
    flagsDirectory_ = WithTrailingBackslash(settings.ReadWideStringRetry("FLAGS_DIRECTORY"));
    livePort_ = settings.ReadIntegerRetry("LIVE_PORT", LivePort);

    if (const TRankingChoiceDialogMaker& maker = RankingDialogMaker())
        rankingDialog_ = maker();

    SetPaging(1, 99999, 99999);
    filterIndex_ = 1;
}

TMediator::~TMediator() {
    // The rankings read the tables: they go first.
    ranking_ = SmartPtr<TQXClassification>();
    heatRanking_ = SmartPtr<TQXClassification>();
    ClearFilters();
    parallelManager_ = SmartPtr<TQXManageParallel>();
    skicrossManager_ = SmartPtr<TQXManageSkicross>();
    qualifRanking_ = SmartPtr<TExternQualifClassification>();
    rankingDialog_.reset();
    eventParameters_.reset();
    eventDb_.Close();
}

// ------------------------------------------------------------ folder, event

void TMediator::SetEventDirectoryAndServer(const WideString& folder, const WideString& host) {
    const WideString directory = WithTrailingBackslash(folder);
    // The database stays open across reloads; a new folder must not keep
    // showing the old folder's event.
    if (directory != eventDirectory_ && eventDb_.IsOpen()) {
        eventDb_.Close();
        eventLoaded_ = false;
        liveSocket_->Close();
        // Lines of the old folder's race must not reach the next event.
        held_.DropAll();
        liveSocket_->ConsumeInput(liveSocket_->PeekInput().size());
    }
    eventDirectory_ = directory;
    serverHost_ = platform::WideToAnsi(host);
    GetParameters()->GetSettings()->WriteWideString("EVENT_DIRECTORY", eventDirectory_);
    OpenEventDatabase();
}

WideString TMediator::GetServerHost() const { return platform::AnsiToWide(serverHost_); }

void TMediator::OpenEventDatabase() {
    if (!eventDb_.IsOpen()) {
        eventLoaded_ = false;
        NoteEventFolderProblem();
        if (eventDirectory_.empty() ||
            !eventDb_.Open(eventDirectory_ + u"Online.qxdb", u"", u"", false))
            return;
        // The cache is the new file's from here on; the next database poll
        // loads the event whatever the file's change counter says.
        eventParameters_->SetCacheMode(true, true);
        loadDue_ = true;
        return;
    }
    LoadEvent();
}

bool TMediator::LoadEvent() {
    TParameters& context = *GetParameters();
    // A file the timing program holds now is left alone: nothing shown is
    // torn down, and a later pass tries again.
    if (!eventDb_.CanReadNow() || !context.CanReadEventFiles()) {
        loadGaveUp_ = true;
        return false;
    }
    const TQXDbGiveUpWatch watch;
    const bool shown = eventLoaded_;
    const bool retry = loadGaveUp_;
    loadDue_ = false;
    loadGaveUp_ = false;
    const TQXDbRead<WideString> software = eventParameters_->ReadWideStringChecked("SOFTWARE");
    const TQXDbRead<int> event = eventParameters_->ReadIntegerChecked("EVENT", 0);
    const TQXDbRead<int> heat = eventParameters_->ReadIntegerChecked("HEAT", 0);
    if (!software.Completed() || !event.Completed() || !heat.Completed()) {
        loadGaveUp_ = true;
        return true;
    }
    held_.Name(TLiveHeat{event.Value(), heat.Value()});
    // The lines that wait belong to the event shown: a load that ends on
    // none drops them.
    if (software.Value() != platform::AnsiToWide(OnlineEdition) || event.Value() == 0) {
        eventLoaded_ = false;
        event_ = event.Value();
        heat_ = heat.Value();
        held_.DropAll();
        return true;
    }

    // An opening that gave up has closed the event; what is in memory stays
    // on the screen until a later pass opens it.
    if (!context.OpenEvent(false, event.Value(), true)) {
        loadGaveUp_ = watch.GaveUp();
        eventLoaded_ = shown && loadGaveUp_;
        if (!loadGaveUp_) {
            event_ = event.Value();
            heat_ = heat.Value();
            NoteEventFileProblem(event.Value());
        }
        if (!eventLoaded_)
            held_.DropAll();
        return true;
    }
    // The event opened again keeps the caches set here, loaded anew by the
    // opening: they are set (and their memory dropped) only when missing.
    if (!context.GetDbParameters()->IsCacheLoaded())
        context.GetDbParameters()->SetCacheMode(true, true);
    if (context.IsEventReadOnly()) {
        const WideString file =
            context.GetEventDirectory() + context.GetEventFileName(event.Value(), 1);
        if (file != readOnlyEventLogged_) {
            readOnlyEventLogged_ = file;
            LogLine(u"The event file " + file +
                    u" cannot be written: the display reads the event read-only.");
        }
    }

    const int discipline = context.GetDiscipline();
    competitorTable_ = context.IsTeamEvent(context.GetDisciplineType(), discipline)
                           ? static_cast<TQXDbCompetitors*>(context.GetDbTeams())
                           : context.GetDbCompetitors();
    if (competitorTable_ && !competitorTable_->HoldsAllRows())
        competitorTable_->SetCacheMode(true, true);
    // The event may be another one: the live lines read its competitors'
    // bibs again.
    competitorBibsTable_ = nullptr;

    // The heat's tables are read first: when the lock comes back meanwhile,
    // the rankings and tables shown stay as they are until a later pass. A
    // table the file refused for another reason answers empty and is read
    // again at the next polls: it holds nothing up.
    SmartPtr<TQXDbParameters> heatParameters(context.OpenTimingParameters(heat.Value()));
    heatParameters->SetCacheMode(true, true);
    const bool skicross = context.IsCrossDiscipline(discipline);
    SmartPtr<TQXDbStartList> qualifStartList(skicross ? context.OpenStartList(1) : nullptr);
    SmartPtr<TQXDbStartList> startList(context.OpenStartList(heat.Value()));
    SmartPtr<TDbTimeInfos> timeInfos(context.OpenTimeInfos(heat.Value(), 0));
    if (watch.GaveUp()) {
        loadGaveUp_ = true;
        eventLoaded_ = shown;
        return true;
    }

    event_ = event.Value();
    heat_ = heat.Value();
    interCount_ = context.GetInterNumber();
    parallelMode_ = context.IsParallelDiscipline(discipline);
    skicrossMode_ = skicross;

    // The rankings and the round managers point into the tables about to be
    // replaced: they are rebuilt below, and dropped first.
    ranking_ = SmartPtr<TQXClassification>();
    heatRanking_ = SmartPtr<TQXClassification>();
    ClearFilters();
    parallelManager_ = SmartPtr<TQXManageParallel>();
    skicrossManager_ = SmartPtr<TQXManageSkicross>();
    for (TLiveTimeInfos& live : liveTables_)
        live.Bind(nullptr);

    heatParameters_ = heatParameters;
    qualifStartList_ = qualifStartList;
    startList_ = startList;
    timeInfos_ = timeInfos;
    MakeKnockoutRounds(context);
    // The results held for this heat go on top of its files, in this pass:
    // the rankings are built on them once. The lines the link holds wait
    // for the next pass.
    TakeLinkLines(!retry);
    held_.TablesRead(ShownHeat(), parallelMode_);
    ApplyLines(held_.ToApply(ShownHeat()));

    currentClassification_ = -1;
    LoadClassificationSettings();
    finishedList_.Clear();

    // A load tried again keeps the link the first try opened.
    if (!retry)
        ReconnectLiveLink();
    eventLoaded_ = true;
    loadGaveUp_ = watch.GaveUp();
    // A load that gave up in part leaves the held lines on the screen and
    // held: its retry reads the tables again, and gets them on top.
    if (!loadGaveUp_)
        ApplyLines(held_.Settle(ShownHeat()));
    NoteEventSourceProblem(WideString());
    return true;
}

void TMediator::MakeKnockoutRounds(TParameters& context) {
    // The qualifying ranking is asked for once: the ski-cross manager takes
    // its seeds from it rather than asking the operator again.
    qualifRanking_ =
        skicrossMode_
            ? SmartPtr<TExternQualifClassification>(context.CreateExternQualifClassification())
            : SmartPtr<TExternQualifClassification>();
    if (parallelMode_)
        parallelManager_ =
            SmartPtr<TQXManageParallel>(context.CreateManageParallel(heat_, startList_.get()));
    if (skicrossMode_)
        skicrossManager_ = SmartPtr<TQXManageSkicross>(context.CreateManageSkicross(
            heat_, startList_.get(), timeInfos_.get(), qualifRanking_.get(), false));

    // The tables the knock-out reload reads again: the heat's own, and the
    // runs of a parallel round.
    if (!parallelMode_ && !skicrossMode_)
        return;
    liveTables_[0].Bind(timeInfos_.get());
    for (size_t run = 1; parallelManager_ && run < liveTables_.size(); ++run)
        liveTables_[run].Bind(parallelManager_->GetRunTimeInfos(static_cast<int>(run)));
}

TLiveTimeInfos* TMediator::LiveRecordOf(const TQXDbCustomTimeInfos* table) {
    // Only the knock-out rounds read their tables again.
    if (!table || (!parallelMode_ && !skicrossMode_))
        return nullptr;
    for (TLiveTimeInfos& live : liveTables_)
        if (live.Table() == table)
            return &live;
    return nullptr;
}

int TMediator::GetKnockoutRowCount() const {
    if (parallelMode_ && parallelManager_)
        return parallelManager_->GetDuelCount() * (parallelManager_->GetLaneCount() + 2);
    if (skicrossMode_ && skicrossManager_)
        return skicrossManager_->GetHeatCount() * (skicrossManager_->GetNumberBySerie() + 2);
    return 0;
}

TEventParallelClassification* TMediator::KnockoutRanking() const {
    TQXClassification* ranking = ranking_.get();
    return ranking && ranking->HoldsRecordKeys()
               ? dynamic_cast<TEventParallelClassification*>(ranking)
               : nullptr;
}

int TMediator::GetRankingEntry(int bib) const {
    const TEventParallelClassification* knockout = KnockoutRanking();
    return knockout ? knockout->KeyOfBib(bib) : bib;
}

int TMediator::GetRankingBib(int entry) const {
    const TEventParallelClassification* knockout = KnockoutRanking();
    return knockout ? knockout->BibOfKey(entry) : entry;
}

void TMediator::ReconnectLiveLink() {
    // A new connection starts from an empty link: the load took the complete
    // lines out before. Only a partial line goes with the link.
    liveSocket_->Close();
    nextReconnectTick_ = platform::TickCount64() + ReconnectMs;
    if (serverHost_.empty())
        return;
    liveSocket_->SetConnection(serverHost_, livePort_, 0);
    liveSocket_->SetFrameMarkers("", "\n", 0);
    liveSocket_->Open();
}

// ------------------------------------------------------------ ranking, filters

void TMediator::ClearFilters() {
    appliedFilter_ = nullptr;
    filters_.Clear();
    selections_.clear();
    ownedFilters_.clear();
}

void TMediator::LoadClassificationSettings() {
    // Settings that gave up are read again, and the ranking built again, at
    // a later pass.
    const TQXDbGiveUpWatch watch;
    TParameters& context = *GetParameters();
    if (timeInfos_) {
        timeInfos_->SetTimePrecision(context.GetTimeAccuracy());
        timeInfos_->SetSpeedPrecision(context.GetSpeedAccuracy());
    }

    if (ranking_)
        ranking_->FilterOff();
    ClearFilters();
    int choice = 0;
    TQXCompetitorsFilter* chosen = nullptr;
    if (rankingDialog_ && rankingDialog_->GetClassification() != 0) {
        choice = rankingDialog_->GetClassification();
        const TQXList2<TQXCompetitorsFilter*>& list = rankingDialog_->GetFiltersList();
        for (int i = 1; competitorTable_ && i <= list.Count(); ++i) {
            if (!list.Get(i))
                continue;
            std::unique_ptr<TQXCompetitorsFilter> copy =
                CloneFilter(*competitorTable_, *list.Get(i));
            if (!copy)
                continue;
            if (i == filterIndex_)
                chosen = copy.get();
            filters_.Add(copy.get());
            ownedFilters_.push_back(std::move(copy));
        }
    } else if (heatParameters_) {
        choice = heatParameters_->ReadIntegerRetry("TIMING_CURRENT_CLASSIFICATION", 0);
        const int count = heatParameters_->ReadIntegerRetry("TIMING_FILTERS_COUNT", 0);
        for (int n = 1; competitorTable_ && n <= count; ++n) {
            std::unique_ptr<TQXCompetitorsFilter> filter(competitorTable_->NewFilter());
            if (!filter)
                continue;
            filter->LoadFromText(
                heatParameters_->ReadLinesRetry("TIMING_FILTER_INDEX" + std::to_string(n)));
            filters_.Add(filter.get());
            ownedFilters_.push_back(std::move(filter));
        }
    }

    const bool rebuilt = choice != currentClassification_ || settingsGaveUp_;
    if (rebuilt) {
        currentClassification_ = choice;
        heatRanking_ = SmartPtr<TQXClassification>();
        ranking_ = SmartPtr<TQXClassification>();
        if (choice <= 1) {
            ranking_ = SmartPtr<TQXClassification>(context.CreateHeatClassification(heat_));
        } else if (choice == 2) {
            SmartPtr<TQXClassification> heatRanking(context.CreateHeatClassification(heat_));
            heatRanking->SetTimeInfos(timeInfos_.get());
            heatRanking->Refresh();
            TEventClassification* event = context.CreateEventClassification(heat_ - 1);
            if (event) {
                event->AddCurrentHeat(static_cast<THeatClassification*>(heatRanking.get()));
                heatRanking_ = heatRanking;
                ranking_ = SmartPtr<TQXClassification>(event);
            } else {
                // The knock-out events have no event ranking of this kind:
                // the heat's ranking stands in for it.
                ranking_ = heatRanking;
            }
        } else {
            ranking_ = SmartPtr<TQXClassification>(context.CreateInterClassification(choice - 2));
        }
    }
    if (ranking_) {
        ranking_->SetTimeInfos(timeInfos_.get());
        if (TEventParallelClassification* knockout = KnockoutRanking()) {
            // The round on course is read through the display's own manager,
            // on the tables that the live lines write; a ranking kept follows
            // the settings and the rounds the timing program wrote since.
            if (parallelManager_)
                knockout->ShareRound(heat_, parallelManager_.get());
            else if (skicrossManager_)
                knockout->ShareRound(heat_, skicrossManager_.get());
            if (!rebuilt)
                knockout->ReloadRounds();
        }
        ranking_->Refresh();
    }

    TQXCompetitorsFilter* toApply = nullptr;
    if (filters_.Count() > 0)
        toApply = chosen ? chosen : filters_.Count() == 1 ? filters_.Get(1) : nullptr;
    ApplyFilter(toApply);

    int widest = 0;
    for (int zone = 1; zone <= GetZoneCount(GridRanking); ++zone) {
        const int width = GetZoneWidth(GridRanking, zone);
        if (width > widest) {
            widest = width;
            widestZoneContent_ = GetZoneContent(GridRanking, zone);
        }
    }

    wholeRankingStale_ = true;
    ++layoutVersion_;
    BumpContent();
    settingsGaveUp_ = watch.GaveUp();
}

bool TMediator::FilterSelection(TQXCompetitorsFilter* filter, TQXList2<int>*& bibs) {
    TQXDbCompetitors* table = GetParameters()->GetDbCompetitors();
    if (!table)
        return false;
    const int version = table->LastUpdateValue();
    for (SelectionCache& entry : selections_)
        if (entry.filter == filter) {
            if (entry.tableVersion == version) {
                bibs = &entry.bibs;
                return true;
            }
            break;
        }
    TQXList2<int> numbers;
    const TQXList2<int> noSort;
    const bool read = ReadListBounded([&] {
        numbers.Clear();
        table->QuerySelectNumbers(numbers, noSort, filter);
    });
    if (!read)
        return false;
    for (SelectionCache& entry : selections_)
        if (entry.filter == filter) {
            entry.tableVersion = version;
            entry.bibs = numbers;
            bibs = &entry.bibs;
            return true;
        }
    selections_.push_back(SelectionCache{filter, version, numbers});
    bibs = &selections_.back().bibs;
    return true;
}

void TMediator::ApplyFilter(TQXCompetitorsFilter* filter) {
    if (!filter) {
        if (ranking_)
            ranking_->FilterOff();
        filterTitle_.clear();
        appliedFilter_ = nullptr;
        return;
    }
    TQXList2<int>* bibs = nullptr;
    if (ranking_ && FilterSelection(filter, bibs)) {
        if (const TEventParallelClassification* knockout = KnockoutRanking()) {
            TQXList2<int> keys;
            for (int i = 1; i <= bibs->Count(); ++i)
                if (const int key = knockout->KeyOfBib(bibs->Get(i)); key != 0)
                    keys.Add(key);
            ranking_->SetSelection(keys);
        } else {
            ranking_->SetSelection(*bibs);
        }
    }
    filterTitle_ = filter->GetName();
    appliedFilter_ = filter;
}

int TMediator::GetClassificationRowCount() {
    if (!ranking_)
        return 0;
    if (filters_.Count() < 2)
        return ranking_->Count();
    int count = 0;
    for (const int n : GetFilterGroupCounts())
        count += n;
    ApplyFilter(filters_.Get(filters_.Count()));
    return count;
}

const std::vector<int>& TMediator::GetFilterGroupCounts() {
    FilterGroupCounts& cache = groupCounts_;
    TQXDbCompetitors* table = GetParameters()->GetDbCompetitors();
    const int competitorsVersion = table ? table->LastUpdateValue() : -1;
    // The ranked count catches what moved in the ranking without a new
    // content version; the table's version, a filter's new selection.
    bool current = cache.ranking == ranking_.get() &&
                   cache.contentVersion == contentVersion_[GridRanking] &&
                   cache.layoutVersion == layoutVersion_ &&
                   cache.ranked == (ranking_ ? ranking_->CountUnfiltered() : 0) &&
                   cache.competitorsVersion == competitorsVersion &&
                   cache.filters.size() == static_cast<size_t>(filters_.Count());
    for (int i = 1; current && i <= filters_.Count(); ++i)
        current = cache.filters[static_cast<size_t>(i - 1)] == filters_.Get(i);
    if (current)
        return cache.counts;

    cache.ranking = ranking_.get();
    cache.contentVersion = contentVersion_[GridRanking];
    cache.layoutVersion = layoutVersion_;
    cache.ranked = ranking_ ? ranking_->CountUnfiltered() : 0;
    cache.competitorsVersion = competitorsVersion;
    cache.filters.clear();
    cache.counts.clear();
    for (int i = 1; i <= filters_.Count(); ++i) {
        ApplyFilter(filters_.Get(i));
        cache.filters.push_back(filters_.Get(i));
        cache.counts.push_back(ranking_ ? ranking_->Count() : 0);
    }
    return cache.counts;
}

int TMediator::GetClassificationRowsDrawn() {
    const int count = GetClassificationRowCount();
    return filters_.Count() >= 2 ? count + filters_.Count() : count;
}

// ------------------------------------------------------------ paging, zones

void TMediator::SetPaging(int maxPage, int page1Ms, int pageMs) {
    rankingMaxPage_ = maxPage;
    rankingPage1Ms_ = page1Ms;
    rankingPageMs_ = pageMs;
    currentPage_ = 1;
    ScheduleNextPage();
    BumpContent();
}

void TMediator::GetPaging(int& maxPage, int& page1Ms, int& pageMs) const {
    maxPage = rankingMaxPage_;
    page1Ms = rankingPage1Ms_;
    pageMs = rankingPageMs_;
}

void TMediator::ScheduleNextPage() {
    const int duration = currentPage_ == 1 ? rankingPage1Ms_ : rankingPageMs_;
    nextPageTick_ = platform::TickCount64() + static_cast<uint64_t>(std::max(0, duration));
}

void TMediator::SetGridRowsPerPage(int kind, int rows) {
    switch (kind) {
    case GridRanking:
    case GridStartList:
        // A grid too small for one row still pages one row at a time.
        linesPerPage_ = std::max(1, rows);
        pagingFollowsStartList_ = kind == GridStartList;
        break;
    case GridRunning:
        runningRows_ = rows;
        break;
    case GridAtStart:
        atStartRows_ = rows;
        break;
    default:
        break;
    }
}

int TMediator::ZoneValue(const char* prefix, int zone) {
    if (!heatParameters_)
        return 0;
    return heatParameters_->ReadIntegerRetry(AnsiString(prefix) + std::to_string(zone), 0);
}

int TMediator::GetZoneCount(int /*kind*/) {
    return heatParameters_ ? heatParameters_->ReadIntegerRetry("PANOVIS_ZONE_COUNT", 0) : 0;
}

int TMediator::GetZoneContent(int /*kind*/, int zone) { return ZoneValue("PANOVIS_ZONE", zone); }

int TMediator::GetZoneWidth(int /*kind*/, int zone) {
    return ZoneValue("PANOVIS_ZONE_WIDTH", zone);
}

int TMediator::GetZoneAlign(int /*kind*/, int zone) {
    return ZoneValue("PANOVIS_ZONE_ALIGN", zone);
}

int TMediator::GetContentVersion(int kind) const {
    if (kind >= 0 && kind <= 3)
        return contentVersion_[static_cast<size_t>(kind)];
    return kind == GridStartList ? contentVersion_[0] : 0;
}

int TMediator::GetStartTime(int bib) const {
    const auto found = startTimes_.find(bib);
    return found == startTimes_.end() ? 0 : found->second;
}

int TMediator::GetFinishTime(int bib) const {
    const auto found = finishTimes_.find(bib);
    return found == finishTimes_.end() ? 0 : found->second;
}

// ------------------------------------------------------------ dialogs

void TMediator::ShowRankingChoice() {
    if (!eventLoaded_ || !timeInfos_ || parallelMode_ || !rankingDialog_)
        return;
    std::map<int, WideString> choices;
    choices[0] = u"= " + GetProductName();
    choices[1] = GetCommonMessageText(705, u"Manche");
    choices[2] = GetCommonMessageText(708, u"Epreuve");
    const WideString interText = GetCommonMessageText(611, u"Inter %d");
    for (int n = 1; n <= interCount_; ++n)
        choices[2 + n] = NumberedText(interText, n);
    rankingDialog_->SetCompetitors(competitorTable_);
    rankingDialog_->SetClassifications(choices);
    rankingDialog_->SetCaption(GetCommonMessageText(646, u"Classement") + u" (F5)");
    rankingDialog_->ShowModal();
    filterIndex_ = 1;
    currentPage_ = 1;
    ScheduleNextPage();
    LoadClassificationSettings();
}

void TMediator::ShowParametersDialog() {
    TMediatorDisplay* display = Display();
    if (!display)
        return;
    const WideString title = GetProgramName() + u" (version " + GetVersion() + u") - " +
                             GetCommonMessageText(55, u"Paramètres") + u" (F1)";
    WideString folder = flagsDirectory_;
    if (display->RunParametersDialog(title, folder) == 1 && folder != flagsDirectory_) {
        flagsDirectory_ = WithTrailingBackslash(folder);
        GetParameters()->GetSettings()->WriteWideString("FLAGS_DIRECTORY", flagsDirectory_);
    }
    ForgetFlagPictures();
    for (size_t kind = 0; kind < 3; ++kind)
        ++contentVersion_[kind];
}

void TMediator::ForgetFlagPictures() {
    if (TMediatorDisplay* display = Display())
        display->ClearFlagCache();
    if (const TFlagCacheHook& hook = FlagCacheHook())
        hook();
}

void TMediator::ClearDisplayCache() {
    ForgetFlagPictures();
    atStartRows_ = 0;
    runningRows_ = 0;
}

// ------------------------------------------------------------ identity

WideString TMediator::GetProgramName() { return u"Display-Nivora-Pro"; }
WideString TMediator::GetVersion() const { return u"2.0.00"; }
WideString TMediator::GetProductName() { return u"Nivora Pro"; }
WideString TMediator::GetDefaultEventDirectory() { return CurrentDirectory() + u"Events/"; }
WideString TMediator::GetCopyright() const {
    return u"Copyright (c) Nivora Pro timing suite. All rights reserved.";
}
int TMediator::GetBuildDate() const { return EncodeDateDays(2014, 12, 22); }
