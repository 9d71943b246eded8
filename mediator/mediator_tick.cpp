// The mediator's 100 ms pass and the display's keys: the database and event
// polls, the live lines, the rankings, the finish window and the pages.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "mediator/mediator.h"
#include "rules/eventparallelclassification.h"
#include "platform/core/clock.h"

#include <algorithm>

void TMediator::Tick() {
    const uint64_t now = platform::TickCount64();
    {
        // The timing program's locks hold this pass up for a bounded time in
        // all; what gave up is tried again at a later pass, so the clock and
        // the live lines keep going.
        const TQXDbWaitBudget budget(TickWaitBudgetMs);
        if (now >= nextDatabasePoll_) {
            nextDatabasePoll_ = now + DatabasePollMs;
            if (PollDatabase())
                return;
        } else if (loadGaveUp_ && eventDb_.IsOpen() && LoadEvent()) {
            return;
        }
        if (!eventLoaded_)
            return;
        if (now >= nextEventPoll_) {
            nextEventPoll_ = now + EventPollMs;
            if (PollEvent())
                return;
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
    }

    ReadLiveLines();
    KeepLiveLinkUp();

    BringRankingsUpToDate();

    UpdateRunningAndFinished();
    if (now > nextPageTick_)
        TurnPage();
    KeepPageOnRows();
    if (speakerMode_)
        currentPage_ = 1;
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

bool TMediator::PollDatabase() {
    // Any write of the timing program to "Online.qxdb" (a new event or heat
    // among others) reloads everything.
    if (!eventDb_.IsOpen()) {
        OpenEventDatabase();
        return true;
    }
    if (eventParameters_->Reload() || loadDue_ || loadGaveUp_)
        return LoadEvent();
    return false;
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
    // While the load of another heat waits, the lines that fill a heat's
    // results are that heat's: spent on the tables shown they would rank
    // the new heat's runs as the old heat's, and be lost to the new heat.
    // They wait, in order, until it is loaded; the start, the course, the
    // finish and the clock go on meanwhile.
    bool hold = AwaitsAnotherHeat();
    AnsiString line;
    bool stop = false;
    // The lines kept come first: they were sent first. While a heat is
    // awaited, those that fill its results keep waiting.
    if (hold) {
        std::deque<AnsiString> kept;
        for (AnsiString& held : heldLines_) {
            if (FillsHeatResults(held)) {
                kept.push_back(std::move(held));
                continue;
            }
            heldLineBytes_ -= std::min(heldLineBytes_, held.size());
            ParseLiveLine(held, stop, false);
        }
        heldLines_.swap(kept);
    } else {
        while (!stop && !heldLines_.empty()) {
            line = std::move(heldLines_.front());
            heldLines_.pop_front();
            heldLineBytes_ -= std::min(heldLineBytes_, line.size());
            ParseLiveLine(line, stop, false);
        }
    }
    while (!stop && liveSocket_->ReadFrameText(line)) {
        if (!hold && EmptiesHeatResults(line)) {
            LookForANewHeat();
            hold = AwaitsAnotherHeat();
        }
        if (hold && FillsHeatResults(line))
            HoldLine(std::move(line));
        else
            ParseLiveLine(line, stop, false);
    }
}

void TMediator::HoldLine(AnsiString&& line) {
    if (heldLineBytes_ >= MaxHeldLineBytes)
        return;
    heldLineBytes_ += line.size();
    heldLines_.push_back(std::move(line));
}

void TMediator::LookForANewHeat() {
    // The timing program empties the results as it moves to the next heat,
    // often before the next database poll: a change of "Online.qxdb" found
    // here is loaded by a poll at the next pass.
    if (!eventLoaded_ || loadDue_ || loadGaveUp_)
        return;
    const TQXDbWaitBudget budget(TickWaitBudgetMs);
    if (eventParameters_->Reload()) {
        loadDue_ = true;
        nextDatabasePoll_ = 0;
    }
}

bool TMediator::AwaitsAnotherHeat() {
    if (!eventLoaded_ || !(loadDue_ || loadGaveUp_) || !eventParameters_->IsCacheLoaded())
        return false;
    // Read from the cache: "Online.qxdb" as the last poll found it.
    const TQXDbRead<int> event = eventParameters_->ReadIntegerChecked("EVENT", 0);
    const TQXDbRead<int> heat = eventParameters_->ReadIntegerChecked("HEAT", 0);
    return event.Completed() && heat.Completed() &&
           (event.Value() != event_ || heat.Value() != heat_);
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
