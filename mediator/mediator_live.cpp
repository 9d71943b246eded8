// The live line protocol: what each line of the timing computer does to the
// mediator's lists, maps, time infos and race clock. Nothing reaches a
// database: the time infos a line changes are switched to memory-only
// storage first.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "mediator/mediator.h"
#include "rules/manageparallel.h"

#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

void TMediator::SplitLiveLine(std::string_view line) {
    liveFields_.clear();
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(';', start);
        std::string_view field = line.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        while (!field.empty() && IsBlank(field.back()))
            field.remove_suffix(1);
        liveFields_.push_back(field);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

std::string_view TMediator::LiveField(int n) const {
    return n >= 1 && static_cast<size_t>(n) <= liveFields_.size()
               ? liveFields_[static_cast<size_t>(n - 1)]
               : std::string_view();
}

int TMediator::LiveNumber(int n) const {
    std::string_view field = LiveField(n);
    while (!field.empty() && IsBlank(field.front()))
        field.remove_prefix(1);
    return StrToIntDef(field, 0);
}

bool TMediator::TakeLiveBib(int bib) {
    // Bibs run from 1 to the number field's upper bound (0: none).
    const int highest =
        competitorTable_ ? competitorTable_->MaxValue(competitorTable_->NumberField()) : 0;
    if (bib < 1 || (highest > 0 && bib > highest)) {
        ++droppedLiveBibs_;
        return false;
    }
    // The competitors' bibs are read again when the table changed, so that
    // a competitor the timing program adds is one at once. A read that did
    // not complete (the timing program holds the file) keeps the bibs read
    // before and is tried again at the table's next change, not at every
    // line of a busy feed: meanwhile a competitor not known yet counts
    // within the margin. The read waits no longer than a pass may.
    if (TQXDbCompetitors* table = competitorTable_;
        table &&
        (competitorBibsTable_ != table || competitorBibsVersion_ != table->LastUpdateValue())) {
        competitorBibsTable_ = table;
        competitorBibsVersion_ = table->LastUpdateValue();
        TQXList2<int> numbers;
        const TQXList2<int> noSort;
        const TQXDbWaitBudget budget(TickWaitBudgetMs);
        if (GetParameters()->CanReadEventFiles() &&
            RetryWhileBusy(
                [&] {
                    numbers.Clear();
                    table->QuerySelectNumbers(numbers, noSort, nullptr);
                },
                DbReadAttempts, DbReadPauseMs)) {
            competitorBibs_.clear();
            for (int i = 1; i <= numbers.Count(); ++i)
                competitorBibs_.insert(numbers.Get(i));
        }
    }
    if (competitorBibs_.contains(bib) || liveStrangers_.contains(bib))
        return true;
    // A bib of no competitor is taken too (the list may lag behind the
    // race), but only so many of them: each one stays in the start and
    // finish times for the program's life.
    if (liveStrangers_.size() >= LiveBibMargin) {
        ++droppedLiveBibs_;
        return false;
    }
    liveStrangers_.insert(bib);
    return true;
}

TQXDbTimeInfos* TMediator::RunTimeInfos(int run) {
    // A parallel round keeps one table per run, reached through its round
    // manager; elsewhere run 1 is the heat's own table.
    if (parallelMode_)
        return parallelManager_ ? parallelManager_->GetRunTimeInfos(run) : nullptr;
    return run == 1 ? timeInfos_.get() : nullptr;
}

void TMediator::ClearLive(TQXDbTimeInfos& timeInfos) {
    timeInfos.SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    timeInfos.DeleteAll();
    if (TLiveTimeInfos* live = LiveRecordOf(&timeInfos))
        live->NoteCleared();
}

void TMediator::SetLiveValues(TQXDbTimeInfos& timeInfos, int bib, int first) {
    timeInfos.SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    timeInfos.AddRow(bib);
    const int count = timeInfos.FieldCount();
    for (int i = 1; i <= count; ++i) {
        AnsiString& value = liveValues_[i];
        if (timeInfos.FieldKind(i) == TQXDbCustomTimeInfos::KindText)
            value.assign(LiveField(first + i - 1));
        else
            value = std::to_string(LiveNumber(first + i - 1));
    }
    for (auto it = liveValues_.begin(); it != liveValues_.end();)
        it = it->first > count ? liveValues_.erase(it) : std::next(it);
    timeInfos.SetValues(bib, liveValues_);
    if (TLiveTimeInfos* live = LiveRecordOf(&timeInfos))
        live->NoteWrite(bib);
}

void TMediator::RankingsChanged(int bib, bool perLineUpdate) {
    if (!perLineUpdate) {
        // The tick brings the rankings up to date once.
        if (bib == 0)
            wholeRankingStale_ = true;
        else
            changedBibs_.push_back(bib);
        return;
    }
    for (TQXClassification* ranking : {heatRanking_.get(), ranking_.get()}) {
        if (!ranking)
            continue;
        if (bib == 0)
            ranking->Refresh();
        else if (ranking != ranking_.get())
            ranking->Update(bib);
        else if (const int entry = GetRankingEntry(bib); entry != 0)
            ranking->Update(entry);
    }
}

void TMediator::ParseLiveLine(AnsiString& line, bool& stop, bool perLineUpdate) {
    if (line.empty())
        return;
    line.resize(THeldLiveLines::LineOfFrame(line).size());
    SplitLiveLine(line);
    const std::string_view tag = LiveField(1);
    const std::string_view whole(line);

    if (tag == "I") {
        const int bib = LiveNumber(2);
        if (!timeInfos_ || bib == 0 || !TakeLiveBib(bib))
            return;
        SetLiveValues(*timeInfos_, bib, 3);
        RankingsChanged(bib, perLineUpdate);
        ++contentVersion_[0];
    } else if (tag == "T") {
        const int bib = LiveNumber(2);
        if (!timeInfos_ || bib == 0 || !TakeLiveBib(bib))
            return;
        TDbTimeInfos& timeInfos = *timeInfos_;
        timeInfos.SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
        timeInfos.AddRow(bib);
        const int start = LiveNumber(3);
        if (start != 0)
            startTimes_[bib] = start;
        timeInfos.SetInter(bib, 1, LiveNumber(4));
        timeInfos.SetTime(bib, LiveNumber(5));
        if (TLiveTimeInfos* live = LiveRecordOf(&timeInfos))
            live->NoteWrite(bib, {TQXDbTimeInfos::FieldFirstInter, TQXDbTimeInfos::FieldTime});
        RankingsChanged(bib, perLineUpdate);
        ++contentVersion_[0];
        stop = true;
    } else if (whole.starts_with("START_I")) {
        if (!timeInfos_)
            return;
        ClearLive(*timeInfos_);
        RankingsChanged(0, perLineUpdate);
        // The emptied results change what the ranking shows: without the
        // bump a grid keeps drawing the old rows until some other line.
        ++contentVersion_[0];
    } else if (tag == "P") {
        TQXDbTimeInfos* timeInfos = RunTimeInfos(LiveNumber(2));
        const int bib = LiveNumber(3);
        if (!timeInfos || bib == 0 || !TakeLiveBib(bib))
            return;
        SetLiveValues(*timeInfos, bib, 4);
        RankingsChanged(bib, perLineUpdate);
        ++contentVersion_[0];
    } else if (whole.starts_with("START_P")) {
        if (parallelMode_) {
            // Every run of the round from the first; the first run without
            // a table ends the line.
            const int runs = parallelManager_ ? parallelManager_->GetRunNumber() : 0;
            for (int run = 1; run <= runs; ++run) {
                TQXDbTimeInfos* timeInfos = parallelManager_->GetRunTimeInfos(run);
                if (!timeInfos)
                    break;
                ClearLive(*timeInfos);
                ++contentVersion_[0]; // the round's table shows the emptied run
            }
            // The final ranking reads the emptied runs too.
            if (runs > 0)
                RankingsChanged(0, perLineUpdate);
            return;
        }
        // Outside the knock-out rounds the heat's own table is the run's.
        if (!timeInfos_)
            return;
        ClearLive(*timeInfos_);
        RankingsChanged(0, perLineUpdate);
        ++contentVersion_[0];
    } else if (tag == "S") {
        atStartList_.Clear();
        for (int n = 2;; ++n) {
            const int bib = LiveNumber(n);
            if (bib == 0)
                break;
            if (!TakeLiveBib(bib))
                continue;
            atStartList_.Add(bib);
            startTimes_[bib] = 0; // at the start: no start time yet
        }
        ++contentVersion_[3];
    } else if (tag == "R" || tag == "F") {
        const bool running = tag == "R";
        TQXList2<int>& feed = running ? runningFeed_ : finishedFeed_;
        std::map<int, int>& times = running ? startTimes_ : finishTimes_;
        feed.Clear();
        for (int n = 2;; n += 2) {
            const int bib = LiveNumber(n);
            if (bib == 0)
                break;
            if (!TakeLiveBib(bib))
                continue;
            feed.Add(bib);
            times[bib] = LiveNumber(n + 1);
        }
    } else if (tag == "SYNC") {
        raceClock_.SetEnabled(true);
        raceClock_.Synchronize(LiveNumber(2), false);
    }
}
