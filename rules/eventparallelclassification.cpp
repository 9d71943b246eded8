#include "rules/eventparallelclassification.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "event/modeparallel.h"
#include "event/parameters.h"
#include "rules/codexcompetitors.h"
#include "rules/externqualifclassification.h"
#include "rules/heatclassification.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

// The class of a round's status (0 none, 1 DNS, 2 DNF, 3 DSQ, 4 DIC) under
// the FINAL_RANKING_STATUS setting 1 or 2 of the event's kind; 0 for no
// class, and under any other setting.
using TStatusClasses = std::array<std::array<int, 5>, 2>;
constexpr TStatusClasses kParallelStatusClasses{{{0, 1, 0, 0, 0}, {0, 3, 1, 2, 0}}};
constexpr TStatusClasses kCrossStatusClasses{{{0, 1, 0, 0, 0}, {0, 3, 1, 1, 2}}};

int StatusClass(const TStatusClasses& classes, int mode, int status) {
    if (mode < 1 || mode > 2 || status < 0 || status > 4)
        return 0;
    return classes[static_cast<size_t>(mode - 1)][static_cast<size_t>(status)];
}

// Calls visit(unit, bib) for every lane with a bib of the round's duels or
// heats (its units).
template <class Manager, class Visit>
void ForEachStart(Manager& round, int units, int lanes, Visit visit) {
    for (int unit = 1; unit <= units; ++unit)
        for (int lane = 1; lane <= lanes; ++lane)
            if (const int bib = round.GetBibAt(unit, lane); bib != 0)
                visit(unit, bib);
}

} // namespace

TEventParallelClassification::TEventParallelClassification() = default;

// The managers and the qualifying ranking go with their own tables and
// contexts.
TEventParallelClassification::~TEventParallelClassification() { Reset(); }

void TEventParallelClassification::Reset() {
    standings_.clear();
    for (auto& round : parallelRounds_)
        round.reset();
    for (auto& round : crossRounds_)
        round.reset();
    qualifying_.reset();
    participants_.Clear();
    roundCount_ = 0;
}

void TEventParallelClassification::Load(int /*heatCount*/, TParameters* context) {
    Reset();
    eventContext_ = context;
    competitors_ = context ? context->GetDbCompetitors() : nullptr;
    totalTimeTieBreak_ = qualifRankTieBreak_ = usePlaces_ = false;
    if (!context || !competitors_)
        return;
    TQXDbParameters& settings = *context->GetDbParameters();
    const int discipline = context->GetDiscipline();
    const bool parallel = context->IsParallelDiscipline(discipline);
    const bool cross = context->IsCrossDiscipline(discipline);

    TQXList2<int> codex;
    SelectCodexCompetitors(*context, *competitors_, codex);

    roundCount_ = std::clamp(context->GetModeParallel().GetFinalCount(), 0, MaxRounds);
    if (parallel) {
        const int exaequo = settings.ReadIntegerRetry("PARALLEL_FINAL_RANKING_EXAEQUO", 0);
        totalTimeTieBreak_ = exaequo == 1;
        qualifRankTieBreak_ = exaequo == 2;
    } else if (cross) {
        usePlaces_ = settings.ReadBoolRetry("SKICROSS_FINAL_RANKING_USEPLACES", false);
    }

    // One question at most: the round managers take this ranking's
    // qualifying ranking for their seeds instead of asking again.
    qualifying_.reset(context->CreateExternQualifClassification());
    for (int r = 1; r <= roundCount_; ++r) {
        const size_t i = static_cast<size_t>(r);
        if (parallel)
            parallelRounds_[i].reset(context->CreateManageParallel(r, nullptr));
        else if (cross)
            crossRounds_[i].reset(
                context->CreateManageSkicross(r, nullptr, nullptr, qualifying_.get(), false));
    }
    if (parallel)
        LoadParallelRounds();
    else if (cross)
        LoadCrossRounds();

    if (qualifying_) {
        std::unordered_set<int> codexSet;
        for (int p = 1; p <= codex.Count(); ++p)
            codexSet.insert(codex.Get(p));
        for (int p = 1; p <= qualifying_->GetCount(); ++p) {
            const int competitor = qualifying_->GetCompetitorAt(p);
            if (competitor != 0 && codexSet.count(competitor) != 0 &&
                standings_.count(competitor) == 0) {
                participants_.Add(competitor);
                standings_[competitor];
            }
        }
    }

    // The comparator's values, read once.
    for (int p = 1; p <= participants_.Count(); ++p) {
        const int competitor = participants_.Get(p);
        Standing& standing = standings_[competitor];
        standing.bib = competitors_->FieldInt(competitor, competitors_->NumberField());
        standing.qualifRank = qualifying_ ? qualifying_->GetQualifRank(competitor) : 0;
    }
}

TEventParallelClassification::Standing* TEventParallelClassification::Enter(int bib, int round,
                                                                            bool reachedFinal) {
    const int competitor = competitors_->FindByNumber(bib);
    if (competitor == 0)
        return nullptr;
    auto [entry, added] = standings_.try_emplace(competitor);
    if (added)
        participants_.Add(competitor);
    Standing& standing = entry->second;
    standing.round = reachedFinal ? round + 1 : round;
    standing.hasClass = true;
    standing.finalClass = 0;
    standing.totalTime = 0;
    return &standing;
}

void TEventParallelClassification::LoadParallelRounds() {
    const int statusMode =
        eventContext_->GetDbParameters()->ReadIntegerRetry("PARALLEL_FINAL_RANKING_STATUS", 0);
    for (int r = 1; r <= roundCount_; ++r) {
        TQXManageParallel* round = parallelRounds_[static_cast<size_t>(r)].get();
        if (!round)
            continue;
        const bool last = r == roundCount_;
        ForEachStart(*round, round->GetDuelCount(), round->GetLaneCount(), [&](int duel, int bib) {
            Standing* standing = Enter(bib, r, last && duel == 1);
            if (!standing)
                return;
            standing->totalTime = round->GetTotalTime(bib, round->GetRunNumber());
            if (const int c =
                    StatusClass(kParallelStatusClasses, statusMode, round->GetStatus(bib));
                c != 0)
                standing->finalClass = StatusClassBase + c;
            if (last && standing->finalClass == 0)
                standing->finalClass = round->GetDuelResult(bib);
        });
    }
}

void TEventParallelClassification::LoadCrossRounds() {
    const int statusMode =
        eventContext_->GetDbParameters()->ReadIntegerRetry("SKICROSS_FINAL_RANKING_STATUS", 0);
    for (int r = 1; r <= roundCount_; ++r) {
        TQXManageSkicross* round = crossRounds_[static_cast<size_t>(r)].get();
        if (!round)
            continue;
        const bool last = r == roundCount_;
        ForEachStart(
            *round, round->GetHeatCount(), round->GetNumberBySerie(), [&](int heat, int bib) {
                Standing* standing = Enter(bib, r, last && heat == 1);
                if (!standing)
                    return;
                if (const int c =
                        StatusClass(kCrossStatusClasses, statusMode, round->GetStatus(bib));
                    c != 0)
                    standing->finalClass = StatusClassBase + c;
                if ((usePlaces_ || last) && standing->finalClass == 0)
                    standing->finalClass = round->GetPlace(bib);
            });
    }
}

const TEventParallelClassification::Standing&
TEventParallelClassification::StandingOf(int competitor) const {
    static const Standing none;
    const auto found = standings_.find(competitor);
    return found != standings_.end() ? found->second : none;
}

void TEventParallelClassification::FillCandidates(TQXListUnique<int>& candidates) {
    candidates.Assign(participants_);
}

bool TEventParallelClassification::IsBetter(int a, int b) {
    const Standing& sa = StandingOf(a);
    const Standing& sb = StandingOf(b);
    if (sa.round != sb.round)
        return sa.round > sb.round;
    if (sa.hasClass && sb.hasClass && sa.finalClass != sb.finalClass)
        return sa.finalClass < sb.finalClass;
    if (totalTimeTieBreak_) {
        if ((sa.totalTime != 0) != (sb.totalTime != 0))
            return sa.totalTime != 0;
        if (sa.totalTime != sb.totalTime)
            return sa.totalTime < sb.totalTime;
    }
    if (qualifRankTieBreak_ && qualifying_) {
        if (sa.qualifRank > 0 && sa.qualifRank < sb.qualifRank)
            return true;
        if (sb.qualifRank > 0 && sb.qualifRank < sa.qualifRank)
            return false;
    }
    return sa.bib > sb.bib;
}

bool TEventParallelClassification::IsEqual(int a, int b) {
    const Standing& sa = StandingOf(a);
    const Standing& sb = StandingOf(b);
    if (sa.round != sb.round)
        return false;
    if (sa.hasClass && sb.hasClass && sa.finalClass != sb.finalClass)
        return false;
    if (totalTimeTieBreak_ && sa.totalTime != sb.totalTime)
        return false;
    if (qualifRankTieBreak_ && qualifying_ && sa.qualifRank != sb.qualifRank)
        return false;
    return true;
}

void TEventParallelClassification::AddCurrentHeat(THeatClassification* ranking) {
    SetTimeInfos(ranking ? ranking->GetTimeInfos() : nullptr);
}

bool TEventParallelClassification::HasStarted(int competitor) {
    if (IndexOf(competitor) != 0)
        return true;
    return qualifying_ && qualifying_->GetQualifStatus(competitor) > 1;
}

void TEventParallelClassification::BibsWithStatus(int status, TQXList2<int>& out) {
    if (!qualifying_ || !competitors_)
        return;
    TQXList2<int> byBib;
    TQXList2<int> sort;
    sort.Add(competitors_->NumberField());
    competitors_->Select(byBib, sort, nullptr);
    for (int p = 1; p <= byBib.Count(); ++p) {
        const int competitor = byBib.Get(p);
        if (IndexOf(competitor) == 0 && qualifying_->GetQualifStatus(competitor) == status)
            out.Add(competitor);
    }
}

int TEventParallelClassification::GetTotalTime(int competitor) const {
    return StandingOf(competitor).totalTime;
}

int TEventParallelClassification::GetRoundReached(int competitor) const {
    return StandingOf(competitor).round;
}

int TEventParallelClassification::GetFinalClass(int competitor) const {
    return StandingOf(competitor).finalClass;
}

TQXManageParallel* TEventParallelClassification::GetManageParallel(int round) const {
    return round >= 1 && round <= MaxRounds ? parallelRounds_[static_cast<size_t>(round)].get()
                                            : nullptr;
}

TQXManageSkicross* TEventParallelClassification::GetManageSkicross(int round) const {
    return round >= 1 && round <= MaxRounds ? crossRounds_[static_cast<size_t>(round)].get()
                                            : nullptr;
}

int TEventParallelClassification::KeyOfBib(int bib) const {
    return competitors_ && bib != 0 ? competitors_->FindByNumber(bib) : 0;
}

int TEventParallelClassification::BibOfKey(int competitor) const {
    return competitors_ && competitor != 0 ? competitors_->NumberOf(competitor) : 0;
}
