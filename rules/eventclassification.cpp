/*
 * Builds the heat-by-heat base that final rankings combine. Load reads the event settings and
 * opens a time-info table and a heat ranking for each used heat, up to MaxHeats. It records them
 * by heat index in two owned arrays and mirrors them in two raw-pointer arrays. AddCurrentHeat
 * later writes the caller's live ranking into the raw arrays only, so every reader goes through
 * those. The per-heat getters share AskHeatRanking, while FillCandidates, GetStatus and
 * BibsWithStatus merge over indices 1..count_. Load has to run before AddCurrentHeat, because it
 * sets currentHeat_ and useCurrentHeat_.
 */
#include "rules/eventclassification.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "rules/competitorpoints.h"
#include "rules/heatclassification.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>

namespace {

// Plain concatenation of the heat number: heat 3 gives "FINAL_RANKING_USE_HEAT3".
AnsiString UseHeatKey(int heat) { return "FINAL_RANKING_USE_HEAT" + std::to_string(heat); }

} // namespace

TEventClassification::TEventClassification() = default;

TEventClassification::~TEventClassification() { ReleaseHeats(); }

// The rankings go before the tables they read.
void TEventClassification::ReleaseHeats() {
    for (auto& ranking : ownedRankings_)
        ranking.reset();
    for (auto& table : ownedTimeInfos_)
        table.reset();
    // The raw arrays are cleared too, so pointers that AddCurrentHeat borrowed never outlive a
    // reload.
    heatTimeInfos_.fill(nullptr);
    heatRankings_.fill(nullptr);
    usedHeats_.Clear();
    count_ = 0;
}

void TEventClassification::Load(int heatCount, TParameters* context) {
    context_ = context;
    TQXDbParameters* settings = context ? context->GetDbParameters() : nullptr;
    // A missing context or settings gives TypeSum; with settings, the default passed for an absent
    // key is 0, which is also TypeSum.
    finalRankingType_ = settings ? settings->ReadIntegerRetry("FINAL_RANKING_TYPE", 0) : TypeSum;
    tieBreakMode_ = TieBreakNone;
    pointsTieBreak_ = false;
    const bool crossQualification =
        context && context->IsCrossQualifDiscipline(context->GetDiscipline());
    // Cross-qualification disciplines break ties on best heat times and then points, and accept a
    // single time.
    if (crossQualification) {
        tieBreakMode_ = TieBreakBestTimes;
        pointsTieBreak_ = true;
    }
    equalAllowed_ = true;
    oneTimeSuffices_ = crossQualification;

    // Released before reopening, so Load can be called again and the indices restart at 1.
    ReleaseHeats();
    heatCount = std::clamp(heatCount, 0, std::numeric_limits<int>::max() - 1);
    // Example: heatCount 5 with heats 2 and 4 used gives index 1 for heat 2 and index 2 for heat
    // 4, so count_ is 2. Settings are non-null only when context is, so the context calls inside
    // are reached only with a context.
    for (int heat = 1; settings && heat <= heatCount && count_ < MaxHeats; ++heat) {
        if (!settings->ReadBoolRetry(UseHeatKey(heat), false))
            continue;
        usedHeats_.Add(heat);
        // Pre-increment makes the first index 1; slot 0 of every array stays empty.
        const int index = ++count_;
        const size_t i = static_cast<size_t>(index);
        ownedTimeInfos_[i].reset(context->OpenTimeInfos(heat, 0));
        ownedRankings_[i].reset(context->CreateHeatClassification(heat));
        // A heat whose ranking could not be created still keeps its table at its index.
        if (ownedRankings_[i]) {
            ownedRankings_[i]->SetTimeInfos(ownedTimeInfos_[i].get());
            ownedRankings_[i]->Refresh();
        }
        heatTimeInfos_[i] = ownedTimeInfos_[i].get();
        heatRankings_[i] = ownedRankings_[i].get();
    }
    // Until AddCurrentHeat runs, currentIndex_ is the last used heat's index, and the current heat
    // is the one after heatCount (heatCount 5 gives heat 6).
    currentIndex_ = count_;
    currentHeat_ = heatCount + 1;
    useCurrentHeat_ = settings && settings->ReadBoolRetry(UseHeatKey(currentHeat_), false);

    // This is the start list of the second used heat, which need not be heat 2. BibsWithStatus
    // needs it for StatusMissingFromSecondHeat.
    if (finalRankingType_ == TypeSum && count_ == 2)
        secondHeatStartList_.reset(context->OpenStartList(usedHeats_.Get(2)));
    else
        secondHeatStartList_.reset();
}

// A current heat beyond the tenth used heat does not count.
void TEventClassification::AddCurrentHeat(THeatClassification* ranking) {
    // The table is adopted as this ranking's own even when the current heat does not count.
    TQXDbTimeInfos* timeInfos = ranking ? ranking->GetTimeInfos() : nullptr;
    SetTimeInfos(timeInfos);
    if (!useCurrentHeat_)
        return;
    // Load never adds currentHeat_, so the first call appends it, while a repeated call finds it
    // and reuses its index instead of adding it twice.
    int index = usedHeats_.LastIndexOf(currentHeat_);
    if (index == 0) {
        if (count_ >= MaxHeats)
            return;
        usedHeats_.Add(currentHeat_);
        index = ++count_;
    }
    currentIndex_ = index;
    // Only the raw arrays change. The owned slot at this index stays empty, so ReleaseHeats never
    // frees the caller's objects.
    heatTimeInfos_[static_cast<size_t>(index)] = timeInfos;
    heatRankings_[static_cast<size_t>(index)] = ranking;
}

TQXDbTimeInfos* TEventClassification::GetHeatTimeInfos(int index) {
    // Indices above count_ read null, because ReleaseHeats nulls every slot.
    return index >= 1 && index <= MaxHeats ? heatTimeInfos_[static_cast<size_t>(index)] : nullptr;
}

THeatClassification* TEventClassification::GetHeatRanking(int index) {
    return index >= 1 && index <= MaxHeats ? heatRankings_[static_cast<size_t>(index)] : nullptr;
}

// Through the member pointer, each per-heat getter shares the single null check.
int TEventClassification::AskHeatRanking(int index, int (THeatClassification::*reader)(int),
                                         int bib) {
    THeatClassification* ranking = GetHeatRanking(index);
    return ranking ? (ranking->*reader)(bib) : 0;
}

int TEventClassification::GetHeatStatus(int index, int bib) {
    return AskHeatRanking(index, &THeatClassification::GetStatus, bib);
}

int TEventClassification::GetHeatTime(int index, int bib) {
    return AskHeatRanking(index, &THeatClassification::GetTime, bib);
}

int TEventClassification::GetHeatSpeed(int index, int bib) {
    return AskHeatRanking(index, &THeatClassification::GetSpeed, bib);
}

int TEventClassification::GetHeatScore(int index, int bib) {
    return AskHeatRanking(index, &THeatClassification::GetScore, bib);
}

int TEventClassification::GetHeatAddedTime(int index, int bib) {
    return AskHeatRanking(index, &THeatClassification::GetAddedTime, bib);
}

void TEventClassification::FillCandidates(TQXListUnique<int>& candidates) {
    candidates.Clear();
    TQXListUnique<int> heat;
    for (int index = 1; index <= count_; ++index) {
        THeatClassification* ranking = GetHeatRanking(index);
        if (!ranking)
            continue;
        ranking->FillCandidates(heat);
        for (int p = 1; p <= heat.Count(); ++p)
            candidates.Add(heat.Get(p));
    }
}

void TEventClassification::Refresh() {
    TCompetitorPointsScope points(context_, true);
    TQXClassification::Refresh();
}

void TEventClassification::Update(int bib) {
    TCompetitorPointsScope points(context_);
    TQXClassification::Update(bib);
}

int TEventClassification::GetStatus(int bib) {
    // A bib held in this ranking has no status. Otherwise the largest status over the heats wins:
    // statuses 0, 2 and 1 give 2, and with no used heats the result is 0.
    if (IndexOf(bib) != 0)
        return 0;
    int highest = 0;
    for (int index = 1; index <= count_; ++index)
        if (TQXDbTimeInfos* timeInfos = GetHeatTimeInfos(index))
            highest = std::max(highest, timeInfos->StatusOf(bib));
    return highest;
}

void TEventClassification::BibsWithStatus(int status, TQXList2<int>& out) {
    // Without a first-heat ranking or a second-heat start list (which Load opens only for TypeSum
    // over two heats), nothing is appended. This branch neither deduplicates nor sorts `out`.
    if (status == StatusMissingFromSecondHeat) {
        THeatClassification* first = GetHeatRanking(1);
        if (!first || !secondHeatStartList_)
            return;
        for (int p = 1; p <= first->Count(); ++p)
            if (const int bib = first->Item(p); secondHeatStartList_->LineOf(bib) == 0)
                out.Add(bib);
        return;
    }
    // The set is seeded with the bibs already in `out`, so a bib found in several heats, or listed
    // by the caller, is added once.
    std::unordered_set<int> listed;
    for (int p = 1; p <= out.Count(); ++p)
        listed.insert(out.Get(p));
    TQXList2<int> heat;
    for (int index = 1; index <= count_; ++index) {
        THeatClassification* ranking = GetHeatRanking(index);
        if (!ranking)
            continue;
        ranking->BibsWithStatus(status, heat);
        for (int p = 1; p <= heat.Count(); ++p)
            if (listed.insert(heat.Get(p)).second)
                out.Add(heat.Get(p));
    }
    // The sort covers the caller's entries as well as the new ones.
    out.Sort();
}

int TEventClassification::CountedCurrentIndex() const {
    // Example: heats 2 and 4 used and heatCount 5 give currentIndex_ 2 and currentHeat_ 6. Since
    // usedHeats_.Get(2) is 4, the result is 0 until AddCurrentHeat appends heat 6.
    const bool counted = currentIndex_ >= 1 && currentIndex_ <= count_ &&
                         usedHeats_.Get(currentIndex_) == currentHeat_;
    return counted ? currentIndex_ : 0;
}

THeatClassification* TEventClassification::SingleHeatRanking() {
    return count_ == 1 ? GetHeatRanking(1) : nullptr;
}

int TEventClassification::PointsOf(int bib) { return CompetitorPointsOf(context_, bib); }
