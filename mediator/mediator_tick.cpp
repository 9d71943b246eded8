// The mediator's 100 ms pass and the display's keys: the database and event
// polls, the live lines, the rankings, the finish window and the pages.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "mediator/mediator.h"
#include "rules/eventparallelclassification.h"
#include "platform/core/clock.h"

#include <algorithm>

void TMediator::Tick() {
    const uint64_t now = platform::TickCount64();
    onlineLook_ = TOnlineLook::NotYet;
    bool stop = false;
    bool applied = false;
    {
        // The timing program's locks hold this pass up for a bounded time in
        // all, the look at "Online.qxdb" a live line may ask for included;
        // what gave up is tried again at a later pass, so the clock and the
        // live lines keep going.
        const TQXDbWaitBudget budget(TickWaitBudgetMs);
        stop = FollowDatabase(now);
        // The held lines are older than those the link holds.
        applied = eventLoaded_ && ApplyHeldLines();
        if (!stop)
            ReadLiveLines();
    }
    if (!stop) {
        KeepLiveLinkUp();
        BringRankingsUpToDate();
        UpdateRunningAndFinished();
        if (now > nextPageTick_)
            TurnPage();
    } else if (applied) {
        BringRankingsUpToDate();
    }
    // A pass that loads a heat or new settings paints them too: a page past
    // the end of the list they give would show nothing.
    KeepPageOnRows();
    if (speakerMode_)
        currentPage_ = 1;
}

bool TMediator::FollowDatabase(uint64_t now) {
    // A poll that a lock on "Online.qxdb" refused is tried again at the next
    // pass, not a period later: a new heat must not wait for it.
    // A load that gave up is tried again at the next pass too, after its
    // own look: it loads the heat the file names now.
    const bool due = now >= nextDatabasePoll_;
    if (due || onlineRefused_ || (loadGaveUp_ && eventDb_.IsOpen())) {
        if (due)
            nextDatabasePoll_ = now + DatabasePollMs;
        if (PollDatabase(due))
            return true;
    }
    if (!eventLoaded_) {
        DropLinkLines();
        return true;
    }
    if (now >= nextEventPoll_) {
        nextEventPoll_ = now + EventPollMs;
        if (PollEvent())
            return true;
    } else if (settingsGaveUp_ && GetParameters()->CanReadEventFiles()) {
        LoadClassificationSettings();
    }
    if (parallelMode_ && now >= nextParallelReload_) {
        nextParallelReload_ = now + TimeInfosReloadMs;
        ReloadKnockoutTimeInfos();
    }
    if (skicrossMode_ && now >= nextSkicrossReload_) {
        nextSkicrossReload_ = now + TimeInfosReloadMs;
        ReloadKnockoutTimeInfos();
    }
    return false;
}

void TMediator::BringRankingsUpToDate() {
    // A keyed ranking orders by each bib's own key: placing the changed bibs
    // again gives the order of a refresh, without reading every competitor.
    const auto placesInPlace = [](TQXClassification* ranking) {
        return !ranking || (ranking->HasSortKeys() && !ranking->GetLiteralSort());
    };
    std::sort(changedBibs_.begin(), changedBibs_.end());
    changedBibs_.erase(std::unique(changedBibs_.begin(), changedBibs_.end()), changedBibs_.end());
    const bool whole = wholeRankingStale_ || changedBibs_.size() > MaxBibsPlaced ||
                       !placesInPlace(heatRanking_.get()) || !placesInPlace(ranking_.get());
    // The latest finishers, those on course and those at the start show
    // ranks, gaps and statuses too: they follow the ranking in the same tick
    // (a disqualified finisher loses his rank at once), not at the next
    // change of their own list.
    if (wholeRankingStale_ || !changedBibs_.empty())
        for (const int kind : {GridLastFinished, GridRunning, GridAtStart})
            ++contentVersion_[static_cast<size_t>(kind)];
    for (TQXClassification* ranking : {heatRanking_.get(), ranking_.get()}) {
        if (!ranking)
            continue;
        if (whole && (wholeRankingStale_ || !changedBibs_.empty()))
            ranking->Refresh();
        else if (!whole)
            for (const int bib : changedBibs_) {
                const int entry = ranking == ranking_.get() ? GetRankingEntry(bib) : bib;
                if (entry != 0)
                    ranking->Update(entry);
            }
    }
    wholeRankingStale_ = false;
    changedBibs_.clear();
}

bool TMediator::PollDatabase(bool due) {
    // Any write of the timing program to "Online.qxdb" (a new event or heat
    // among others) reloads everything.
    if (!eventDb_.IsOpen()) {
        OpenEventDatabase();
        return true;
    }
    // The tables the files refused (a damaged page, an I/O error) are read
    // again at each poll until they read.
    if (due && ReadRefusedTablesAgain() > 0) {
        wholeRankingStale_ = true;
        BumpContent();
    }
    // What the file names is the heat a load loads: while a lock refuses
    // the look, nothing is loaded (the load stays due, and the file is
    // looked at again at the next pass).
    const TOnlineLook look = LookAtOnline();
    if (look == TOnlineLook::Refused)
        return false;
    // Lines held while it could not be read are of the heat it names.
    if (TLiveHeat named; OnlineNames(named))
        held_.Name(named);
    if (look == TOnlineLook::Changed || LoadAwaited())
        return LoadEvent();
    return false;
}

TMediator::TOnlineLook TMediator::LookAtOnline() {
    if (onlineLook_ != TOnlineLook::NotYet)
        return onlineLook_;
    // Still locked: this pass waits for nothing.
    if (onlineRefused_ && !eventDb_.CanReadNow())
        return onlineLook_ = TOnlineLook::Refused;
    const TQXDbGiveUpWatch watch;
    const bool changed = eventParameters_->Reload();
    onlineRefused_ = watch.GaveUp();
    onlineLook_ = onlineRefused_ ? TOnlineLook::Refused
                  : changed      ? TOnlineLook::Changed
                                 : TOnlineLook::Same;
    return onlineLook_;
}

bool TMediator::OnlineNames(TLiveHeat& named) {
    if (!eventParameters_->IsCacheLoaded())
        return false;
    const TQXDbRead<int> event = eventParameters_->ReadIntegerChecked("EVENT", 0);
    const TQXDbRead<int> heat = eventParameters_->ReadIntegerChecked("HEAT", 0);
    if (!event.Completed() || !heat.Completed())
        return false;
    named = TLiveHeat{event.Value(), heat.Value()};
    return true;
}

bool TMediator::PollEvent() {
    TParameters& context = *GetParameters();
    bool changed = false;
    if (context.GetDbParameters()->Reload()) {
        context.ClearCache();
        changed = true;
    }
    if (competitorTable_ && competitorTable_->RefreshCache())
        changed = true;
    if (heatParameters_ && heatParameters_->Reload())
        changed = true;
    if (startList_)
        startList_->Load();
    if (changed)
        LoadClassificationSettings();
    return changed;
}

void TMediator::ReloadKnockoutTimeInfos() {
    // The heat's table and, in a parallel round, the tables of its runs,
    // which the round table shows: each is read again only when the timing
    // program wrote it, and keeps what the live lines brought since. The
    // final ranking reads the round's start list too, and the tables of the
    // other rounds through its own managers.
    bool changed = false;
    for (TLiveTimeInfos& live : liveTables_)
        if (live.Reload())
            changed = true;
    if (startList_ && startList_->Load())
        changed = true;
    if (TEventParallelClassification* knockout = KnockoutRanking();
        knockout && knockout->ReloadRounds())
        changed = true;
    if (changed) {
        wholeRankingStale_ = true;
        ++contentVersion_[0];
    }
}

void TMediator::ReadLiveLines() {
    // While another heat is awaited, the lines that fill a heat's results
    // are that heat's: spent on the tables shown they would rank the new
    // heat's runs as the old heat's, and be lost to the new heat. They wait
    // for its load; the start, the course, the finish and the clock go on
    // meanwhile.
    AnsiString line;
    bool stop = false;
    while (!stop && (held_.NextUnread(line) || liveSocket_->ReadFrameText(line))) {
        if (THeldLiveLines::FillsHeatResults(line)) {
            // The heat first: its look may find a load due.
            const TLiveHeat heat = HeatOfResults(line);
            if (!held_.Read(line, heat, ShownHeat(), LoadAwaited()))
                continue;
        }
        ParseLiveLine(line, stop, false);
    }
}

TLiveHeat TMediator::HeatOfResults(std::string_view line) {
    // Lines of no known heat are held only after a look a lock refused, and
    // from then on every pass looks first and names them when it can: while
    // they wait, this pass's look was refused too.
    if (held_.AwaitsOnline())
        return THeldLiveLines::UnknownHeat;
    TLiveHeat named;
    if (!THeldLiveLines::EmptiesHeatResults(line))
        return AwaitsAnotherHeat(named) ? named : ShownHeat();
    switch (LookAtOnline()) {
    case TOnlineLook::Refused:
        // Whether the timing program moved on cannot be told: the line, and
        // the results after it, wait until "Online.qxdb" can be read.
        return THeldLiveLines::UnknownHeat;
    case TOnlineLook::Changed:
        loadDue_ = true;
        nextDatabasePoll_ = 0;
        break;
    default:
        break;
    }
    return OnlineNames(named) ? named : ShownHeat();
}

bool TMediator::ApplyHeldLines() {
    const TLiveHeat shown = ShownHeat();
    const bool loadPending = LoadAwaited();
    if (held_.LostLines(shown) && !loadPending) {
        // Its files stand for the lines held, those past the bound included.
        loadDue_ = true;
        nextDatabasePoll_ = 0;
        return false;
    }
    return ApplyLines(loadPending ? held_.ToApply(shown) : held_.Settle(shown));
}

bool TMediator::ApplyLines(std::vector<AnsiString> lines) {
    bool stop = false;
    for (AnsiString& line : lines)
        ParseLiveLine(line, stop, false);
    return !lines.empty();
}

void TMediator::TakeLinkLines(bool reopening) {
    AnsiString line;
    while (!held_.UnreadIsFull() && liveSocket_->ReadFrameText(line))
        held_.Unread(std::move(line));
    if (!reopening)
        return;
    if (const int dropped = DropLinkLines(); dropped > 0)
        LogLine(DecimalWide(dropped) + u" live lines, past the bound of " +
                DecimalWide(static_cast<int64_t>(MaxHeldLineBytes)) +
                u" bytes of lines not read yet, were dropped as the link was opened again.");
}

int TMediator::DropLinkLines() {
    AnsiString line;
    int dropped = 0;
    while (liveSocket_->ReadFrameText(line))
        ++dropped;
    return dropped;
}

bool TMediator::AwaitsAnotherHeat() {
    TLiveHeat named;
    return AwaitsAnotherHeat(named);
}

bool TMediator::AwaitsAnotherHeat(TLiveHeat& named) {
    return eventLoaded_ && LoadAwaited() && OnlineNames(named) && named != ShownHeat();
}

void TMediator::KeepLiveLinkUp() {
    // A link that dropped, or was refused because the timing program was not
    // running yet, is tried again; the lines of a connection that ended are
    // read out first, since a new connection starts from an empty queue.
    if (serverHost_.empty() || liveSocket_->IsConnected() || liveSocket_->IsConnecting() ||
        liveSocket_->HasPendingInput())
        return;
    const uint64_t now = platform::TickCount64();
    if (now < nextReconnectTick_)
        return;
    nextReconnectTick_ = now + ReconnectMs;
    liveSocket_->Open();
}

void TMediator::UpdateRunningAndFinished() {
    const TQXList2<int> shownBefore = finishedList_;
    runningList_ = runningFeed_;
    finishedList_ = finishedFeed_;
    if (runningRows_ != 0) {
        // A finisher stays at the head of the running list for the finish
        // window, unless the timing program gave it a status.
        int i = 1;
        while (i <= finishedList_.Count() && raceClock_.IsSynchronized()) {
            const int bib = finishedList_.Get(i);
            const int64_t sinceFinish =
                static_cast<int64_t>(raceClock_.NowMs()) - GetFinishTime(bib);
            const int status = timeInfos_ ? timeInfos_->StatusOf(bib) : 0;
            if (sinceFinish <= finishWindowMs_ && status == 0) {
                runningList_.Insert(1, bib);
                finishedList_.Delete(i);
            } else {
                ++i;
            }
        }
        ++contentVersion_[2]; // running times change continuously
    }
    if (finishedList_ != shownBefore)
        ++contentVersion_[1];
}

int TMediator::PagedRowCount() {
    // A start-list grid pages over its start list, ranked or not: in a
    // ski-cross event the qualification's, longer than the heat's. A
    // knock-out event's ranking grid shows the round table, whose last
    // block's empty row starts no page. With several filters the groups
    // follow one another with their title rows.
    if (TQXDbStartList* list = ShownStartList(); pagingFollowsStartList_ && list)
        return list->Count();
    if (parallelMode_ || skicrossMode_)
        return std::max(0, GetKnockoutRowCount() - 1);
    return ranking_ ? GetClassificationRowsDrawn() : 0;
}

void TMediator::TurnPage() {
    ++currentPage_;
    if (rankingMaxPage_ != 0 && currentPage_ > rankingMaxPage_)
        currentPage_ = 1;
    const int64_t firstRow = static_cast<int64_t>(currentPage_ - 1) * linesPerPage_;
    if (firstRow >= PagedRowCount())
        currentPage_ = 1;
    ScheduleNextPage();
    ++contentVersion_[0];
}

void TMediator::KeepPageOnRows() {
    const int rows = PagedRowCount();
    const bool shrank = rows < pagedRows_;
    pagedRows_ = rows;
    const int64_t firstRow = static_cast<int64_t>(currentPage_ - 1) * linesPerPage_;
    if (!shrank || currentPage_ <= 1 || firstRow < rows)
        return;
    currentPage_ = rows == 0 ? 1 : (rows - 1) / linesPerPage_ + 1;
    // The page now shown gets its whole time, as after a page key.
    ScheduleNextPage();
    ++contentVersion_[0];
}

void TMediator::HandleKey(int key) {
    switch (key) {
    case KeyPageUp:
        currentPage_ = std::max(1, currentPage_ - 1);
        ScheduleNextPage();
        ++contentVersion_[0];
        break;
    case KeyPageDown: {
        // The bound is that of the page turns: the rows of the list the grid
        // pages over.
        currentPage_ = std::min(PagedRowCount() / linesPerPage_ + 1, currentPage_ + 1);
        ScheduleNextPage();
        ++contentVersion_[0];
        break;
    }
    case KeyF3: {
        const TBibNumberPopup& popup = GetBibNumberPopup();
        if (!speakerMode_ || !eventLoaded_ || !popup)
            break;
        int bib = 0;
        if (!popup(bib, u"N° :", 0))
            break;
        searchedBib_ = bib;
        TMediatorDisplay* display = GetMediatorDisplay();
        const int entry = GetRankingEntry(bib);
        for (int i = 1; ranking_ && display && entry != 0 && i <= ranking_->Count(); ++i) {
            if (ranking_->Item(i) != entry)
                continue;
            for (int m = 1; m <= display->GetModuleCount(); ++m)
                if (display->GetModuleDescription(m) == u"GRID : CLASSIFICATION" &&
                    display->IsGridModule(m))
                    display->CenterGridOnRow(m, i);
        }
        ++contentVersion_[0];
        break;
    }
    case KeyF5:
        ShowRankingChoice();
        break;
    case KeyTab: {
        ++filterIndex_;
        const int count = rankingDialog_ ? rankingDialog_->GetFiltersList().Count() : 0;
        if (filterIndex_ > count)
            filterIndex_ = 1;
        if (eventLoaded_)
            LoadClassificationSettings();
        break;
    }
    default:
        break;
    }
}
