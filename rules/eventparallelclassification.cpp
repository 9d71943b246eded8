/*
 * Ranks a knock-out event by competitor record key. Load reads the settings, creates the
 * qualifying ranking and then one manager per round read, and keeps the codex competitors of the
 * qualifying ranking as qualifiers_. ReadStandings walks every lane of every read round and
 * stores, in standings_, the round each competitor reached with their final class and total time.
 * It then appends the remaining qualifiers with round 0. IsBetter and IsEqual read only these
 * cached standings, so Refresh rereads them before the base sort. ShareRound swaps in a caller's
 * manager for one round, and ReloadRounds reloads the owned tables between refreshes.
 */
#include "rules/eventparallelclassification.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "event/modeparallel.h"
#include "event/parameters.h"
#include "rules/codexcompetitors.h"
#include "rules/externqualifclassification.h"
#include "rules/heatclassification.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_set>

namespace {

// The class of a round's status (0 none, 1 DNS, 2 DNF, 3 DSQ, 4 DIC) under
// the FINAL_RANKING_STATUS setting 1 or 2 of the event's kind; 0 for no
// class, and under any other setting.
using TStatusClasses = std::array<std::array<int, 5>, 2>;
// One row per setting (1, 2) and one column per status. The two tables differ only in the DIC
// column.
constexpr TStatusClasses kParallelStatusClasses{{{0, 1, 0, 0, 0}, {0, 3, 1, 2, 0}}};
constexpr TStatusClasses kCrossStatusClasses{{{0, 1, 0, 0, 0}, {0, 3, 1, 1, 2}}};

// Example: parallel, mode 2, status 1 (DNS) gives kParallelStatusClasses[1][1] = 3. Mode 0 or
// status 5 gives 0.
int StatusClass(const TStatusClasses& classes, int mode, int status) {
    if (mode < 1 || mode > 2 || status < 0 || status > 4)
        return 0;
    return classes[static_cast<size_t>(mode - 1)][static_cast<size_t>(status)];
}

// The final class of a competitor of a round: with a status, its status
// class, or, in a round whose results decide, a place after every competitor
// placed there; without one, the decisive result (0 while there is none).
template <class Result>
int FinalClass(const TStatusClasses& classes, int mode, int status, bool decides, Result result) {
    // Examples: a parallel DSQ under mode 2 gives 1002. A status without a class gives 1000 in a
    // deciding round and 0 elsewhere. The result lambda runs only when the round decides, so other
    // rounds skip that lookup.
    if (status > 0) {
        if (const int c = StatusClass(classes, mode, status); c != 0)
            return TEventParallelClassification::StatusClassBase + c;
        return decides ? TEventParallelClassification::StatusClassBase : 0;
    }
    return decides ? result() : 0;
}

// The order of the competitors eliminated in the qualification: by their
// qualifying rank, those without one last.
int QualifOrder(int rank) { return rank > 0 ? rank : std::numeric_limits<int>::max(); }

// Calls visit(unit, bib) for every lane with a bib of the round's duels or
// heats (its units).
template <class Manager, class Visit>
void ForEachStart(Manager& round, int units, int lanes, Visit visit) {
    // Empty lanes (bib 0) are skipped.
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
    // firstRound_ returns to 1 with roundCount_ 0, so SlotOf maps no round until MakeRounds runs.
    standings_.clear();
    for (auto& round : parallelRounds_)
        round.reset();
    for (auto& round : crossRounds_)
        round.reset();
    qualifying_.reset();
    participants_.Clear();
    qualifiers_.Clear();
    qualifRanks_.clear();
    roundCount_ = 0;
    firstRound_ = 1;
}

void TEventParallelClassification::Load(int /*heatCount*/, TParameters* context) {
    Reset();
    eventContext_ = context;
    competitors_ = context ? context->GetDbCompetitors() : nullptr;
    // The flags are reset before the early return, so a Load without context or competitors leaves
    // an empty ranking of neither kind.
    parallel_ = cross_ = false;
    totalTimeTieBreak_ = qualifRankTieBreak_ = usePlaces_ = false;
    statusMode_ = 0;
    if (!context || !competitors_)
        return;
    const int discipline = context->GetDiscipline();
    parallel_ = context->IsParallelDiscipline(discipline);
    // Parallel wins; a discipline counts as cross only when it is not parallel.
    cross_ = !parallel_ && context->IsCrossDiscipline(discipline);
    ReadSettings();

    TQXList2<int> codex;
    SelectCodexCompetitors(*context, *competitors_, codex);

    // One question at most: the round managers take this ranking's
    // qualifying ranking for their seeds instead of asking again.
    qualifying_.reset(context->CreateExternQualifClassification());
    // The rounds are made after qualifying_ exists, because the cross managers are handed its
    // pointer.
    MakeRounds();

    if (qualifying_) {
        std::unordered_set<int> codexSet;
        for (int p = 1; p <= codex.Count(); ++p)
            codexSet.insert(codex.Get(p));
        std::unordered_set<int> listed;
        // qualifiers_ keep the qualifying order, skipping key 0, competitors outside the codex and
        // repeats.
        for (int p = 1; p <= qualifying_->GetCount(); ++p) {
            const int competitor = qualifying_->GetCompetitorAt(p);
            if (competitor != 0 && codexSet.count(competitor) != 0 &&
                listed.insert(competitor).second)
                qualifiers_.Add(competitor);
        }
    }
    ReadStandings();
}

void TEventParallelClassification::ReadSettings() {
    TQXDbParameters& settings = *eventContext_->GetDbParameters();
    if (parallel_) {
        // 1 selects the total-time tie-break, 2 the qualifying-rank tie-break, and any other value
        // neither.
        const int exaequo = settings.ReadIntegerRetry("PARALLEL_FINAL_RANKING_EXAEQUO", 0);
        totalTimeTieBreak_ = exaequo == 1;
        qualifRankTieBreak_ = exaequo == 2;
        statusMode_ = settings.ReadIntegerRetry("PARALLEL_FINAL_RANKING_STATUS", 0);
    } else if (cross_) {
        usePlaces_ = settings.ReadBoolRetry("SKICROSS_FINAL_RANKING_USEPLACES", false);
        statusMode_ = settings.ReadIntegerRetry("SKICROSS_FINAL_RANKING_STATUS", 0);
    }
}

void TEventParallelClassification::MakeRounds() {
    for (auto& round : parallelRounds_)
        round.reset();
    for (auto& round : crossRounds_)
        round.reset();
    // A negative round count reads as no rounds.
    roundCount_ = std::max(0, eventContext_->GetModeParallel().GetFinalCount());
    // The final and the rounds before it: with more rounds than the arrays
    // hold, the first ones are not read.
    firstRound_ = std::max(1, roundCount_ - MaxRounds + 1);
    // Example: 12 rounds give firstRound_ 4, so rounds 4..12 fill slots 1..9; 3 rounds give
    // firstRound_ 1.
    for (int r = firstRound_; r <= roundCount_; ++r) {
        const size_t slot = static_cast<size_t>(SlotOf(r));
        if (parallel_)
            parallelRounds_[slot].reset(eventContext_->CreateManageParallel(r, nullptr));
        else if (cross_)
            crossRounds_[slot].reset(
                eventContext_->CreateManageSkicross(r, nullptr, nullptr, qualifying_.get(), false));
    }
}

int TEventParallelClassification::SlotOf(int round) const {
    // Example: with firstRound_ 4 and roundCount_ 12, round 4 maps to slot 1, round 12 to slot 9,
    // and round 3 to 0.
    return round >= firstRound_ && round <= roundCount_ ? round - firstRound_ + 1 : 0;
}

// Sharing one kind clears the other, so at most one manager is shared at a time.
void TEventParallelClassification::ShareRound(int heat, TQXManageParallel* manager) {
    sharedRound_ = heat;
    sharedParallel_ = manager;
    sharedCross_ = nullptr;
}

void TEventParallelClassification::ShareRound(int heat, TQXManageSkicross* manager) {
    sharedRound_ = heat;
    sharedCross_ = manager;
    sharedParallel_ = nullptr;
}

TQXManageParallel* TEventParallelClassification::GetManageParallel(int round) const {
    const int slot = SlotOf(round);
    // A shared manager is returned only for a round this ranking reads with its own manager of the
    // same kind.
    if (slot == 0 || !parallelRounds_[static_cast<size_t>(slot)])
        return nullptr;
    return round == sharedRound_ && sharedParallel_
               ? sharedParallel_
               : parallelRounds_[static_cast<size_t>(slot)].get();
}

TQXManageSkicross* TEventParallelClassification::GetManageSkicross(int round) const {
    const int slot = SlotOf(round);
    if (slot == 0 || !crossRounds_[static_cast<size_t>(slot)])
        return nullptr;
    return round == sharedRound_ && sharedCross_ ? sharedCross_
                                                 : crossRounds_[static_cast<size_t>(slot)].get();
}

bool TEventParallelClassification::ReloadRounds() {
    if (!eventContext_ || !competitors_)
        return false;
    // The old settings are kept so that a change made by ReadSettings can be detected.
    const bool totalTime = totalTimeTieBreak_, qualifRank = qualifRankTieBreak_;
    const bool usePlaces = usePlaces_;
    const int statusMode = statusMode_;
    ReadSettings();
    bool changed = totalTime != totalTimeTieBreak_ || qualifRank != qualifRankTieBreak_ ||
                   usePlaces != usePlaces_ || statusMode != statusMode_;
    // A changed round count rebuilds every manager and reports a change without reloading any
    // table.
    if (std::max(0, eventContext_->GetModeParallel().GetFinalCount()) != roundCount_) {
        MakeRounds();
        return true;
    }
    // Each table is read again only when the timing program wrote it; the
    // shared round's tables are its owner's to reload.
    for (int r = firstRound_; r <= roundCount_; ++r) {
        if (r == sharedRound_ && (sharedParallel_ || sharedCross_))
            continue;
        const size_t slot = static_cast<size_t>(SlotOf(r));
        // MakeRounds fills only one kind per slot, so at most one branch applies.
        if (TQXManageParallel* round = parallelRounds_[slot].get()) {
            if (TQXDbStartList* list = round->GetStartList(); list && list->Load())
                changed = true;
            for (int run = 1; run <= TQXManageParallel::MaxCountedRun; ++run)
                if (TQXDbTimeInfos* table = round->GetRunTimeInfos(run); table && table->Load())
                    changed = true;
        } else if (TQXManageSkicross* round = crossRounds_[slot].get()) {
            if (TQXDbStartList* list = round->GetStartList(); list && list->Load())
                changed = true;
            if (TQXDbTimeInfos* table = round->GetTimeInfos(); table && table->Load())
                changed = true;
        }
    }
    return changed;
}

void TEventParallelClassification::Refresh() {
    // The standings must be current before the base pass, since the comparator reads nothing else.
    ReadStandings();
    TEventClassification::Refresh();
}

void TEventParallelClassification::Update(int /*competitor*/) { Refresh(); }

void TEventParallelClassification::ReadStandings() {
    // Both are rebuilt from scratch, so participants_ lists round competitors first, in round and
    // lane order, then qualifiers met in no round.
    standings_.clear();
    participants_.Clear();
    if (!competitors_)
        return;
    if (parallel_)
        ReadParallelRounds();
    else if (cross_)
        ReadCrossRounds();
    for (int p = 1; p <= qualifiers_.Count(); ++p) {
        const int competitor = qualifiers_.Get(p);
        // Only qualifiers absent from every round are added; they keep round 0 and no class.
        if (standings_.try_emplace(competitor).second)
            participants_.Add(competitor);
    }
    // The comparator's values, read once per sort.
    for (int p = 1; p <= participants_.Count(); ++p) {
        const int competitor = participants_.Get(p);
        Standing& standing = standings_[competitor];
        // Those met in a round came in by their bib; the qualifiers only are
        // looked up.
        if (standing.bib == 0)
            standing.bib = competitors_->FieldInt(competitor, competitors_->NumberField());
        // Every participant's qualifying rank is copied here so that the comparator does no
        // lookups.
        standing.qualifRank = QualifRankOf(competitor);
    }
}

int TEventParallelClassification::QualifRankOf(int competitor) {
    if (!qualifying_)
        return 0;
    // The cache lives until Reset, so each competitor's qualifying rank, 0 included, is asked for
    // once per Load.
    const auto [entry, added] = qualifRanks_.try_emplace(competitor, 0);
    if (added)
        entry->second = qualifying_->GetQualifRank(competitor);
    return entry->second;
}

TEventParallelClassification::Standing* TEventParallelClassification::Enter(int bib, int round,
                                                                            bool reachedFinal) {
    const int competitor = competitors_->FindByNumber(bib);
    if (competitor == 0)
        return nullptr;
    // Rounds are read in ascending order, so a competitor met in several rounds ends with the
    // standing of the last one.
    auto [entry, added] = standings_.try_emplace(competitor);
    if (added)
        participants_.Add(competitor);
    Standing& standing = entry->second;
    standing.bib = bib;
    // Example: with 5 rounds, duel or heat 1 of round 5 gives round 6. Its competitors then rank
    // above the rest of round 5.
    standing.round = reachedFinal ? round + 1 : round;
    // Class and time are reset so that values from an earlier round never carry over.
    standing.hasClass = true;
    standing.finalClass = 0;
    standing.totalTime = 0;
    return &standing;
}

void TEventParallelClassification::ReadParallelRounds() {
    for (int r = firstRound_; r <= roundCount_; ++r) {
        TQXManageParallel* round = GetManageParallel(r);
        if (!round)
            continue;
        const bool last = r == roundCount_;
        ForEachStart(*round, round->GetDuelCount(), round->GetLaneCount(), [&](int duel, int bib) {
            Standing* standing = Enter(bib, r, last && duel == 1);
            if (!standing)
                return;
            // The total time is kept in every round; the final class decides only in the last.
            standing->totalTime = round->GetTotalTime(bib, round->GetRunNumber());
            standing->finalClass =
                FinalClass(kParallelStatusClasses, statusMode_, round->GetStatus(bib), last,
                           [&] { return round->GetDuelResult(bib); });
        });
    }
}

void TEventParallelClassification::ReadCrossRounds() {
    for (int r = firstRound_; r <= roundCount_; ++r) {
        TQXManageSkicross* round = GetManageSkicross(r);
        if (!round)
            continue;
        const bool last = r == roundCount_;
        // The lanes per heat come from GetNumberBySerie. With usePlaces_, heat places decide in
        // every round.
        ForEachStart(*round, round->GetHeatCount(), round->GetNumberBySerie(),
                     [&](int heat, int bib) {
                         Standing* standing = Enter(bib, r, last && heat == 1);
                         if (!standing)
                             return;
                         standing->finalClass =
                             FinalClass(kCrossStatusClasses, statusMode_, round->GetStatus(bib),
                                        usePlaces_ || last, [&] { return round->GetPlace(bib); });
                     });
    }
}

const TEventParallelClassification::Standing&
TEventParallelClassification::StandingOf(int competitor) const {
    // Unknown competitors read an all-zero standing, as if out in the qualification.
    static const Standing none;
    const auto found = standings_.find(competitor);
    return found != standings_.end() ? found->second : none;
}

void TEventParallelClassification::FillCandidates(TQXListUnique<int>& candidates) {
    // The candidates are exactly the participants, in ReadStandings order.
    candidates.Assign(participants_);
}

bool TEventParallelClassification::IsBetter(int a, int b) {
    const Standing& sa = StandingOf(a);
    const Standing& sb = StandingOf(b);
    // Reaching a later round wins outright.
    if (sa.round != sb.round)
        return sa.round > sb.round;
    if (sa.round == 0) {
        // Example: qualifying ranks 3 and 0 compare as 3 against INT_MAX, so rank 3 comes first.
        // Equal orders go to the larger bib.
        const int qa = QualifOrder(sa.qualifRank), qb = QualifOrder(sb.qualifRank);
        return qa != qb ? qa < qb : sa.bib > sb.bib;
    }
    // A smaller class wins: 0 (undecided) comes before place 1, and places come before any status
    // class of 1000 or more.
    if (sa.hasClass && sb.hasClass && sa.finalClass != sb.finalClass)
        return sa.finalClass < sb.finalClass;
    if (totalTimeTieBreak_) {
        // A competitor with a total time comes before one without.
        if ((sa.totalTime != 0) != (sb.totalTime != 0))
            return sa.totalTime != 0;
        if (sa.totalTime != sb.totalTime)
            return sa.totalTime < sb.totalTime;
    }
    if (qualifRankTieBreak_ && qualifying_) {
        // Only a positive rank can win here. When either rank is 0, the pair falls through to the
        // bib.
        if (sa.qualifRank > 0 && sa.qualifRank < sb.qualifRank)
            return true;
        if (sb.qualifRank > 0 && sb.qualifRank < sa.qualifRank)
            return false;
    }
    // The last resort is the larger bib.
    return sa.bib > sb.bib;
}

// This follows IsBetter's steps minus the final bib step, so competitors who differ only by bib
// share a place.
bool TEventParallelClassification::IsEqual(int a, int b) {
    const Standing& sa = StandingOf(a);
    const Standing& sb = StandingOf(b);
    if (sa.round != sb.round)
        return false;
    if (sa.round == 0)
        return QualifOrder(sa.qualifRank) == QualifOrder(sb.qualifRank);
    if (sa.hasClass && sb.hasClass && sa.finalClass != sb.finalClass)
        return false;
    if (totalTimeTieBreak_ && sa.totalTime != sb.totalTime)
        return false;
    if (qualifRankTieBreak_ && qualifying_ && sa.qualifRank != sb.qualifRank)
        return false;
    return true;
}

void TEventParallelClassification::AddCurrentHeat(THeatClassification* ranking) {
    // Unlike the base, this ranking never counts the current heat as a heat.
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
    // The selection is sorted on the number field, so the appended competitors come in bib order.
    // `out` is neither deduplicated nor sorted here.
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

int TEventParallelClassification::KeyOfBib(int bib) const {
    // Bib 0 and key 0 map to 0 without a lookup.
    return competitors_ && bib != 0 ? competitors_->FindByNumber(bib) : 0;
}

int TEventParallelClassification::BibOfKey(int competitor) const {
    return competitors_ && competitor != 0 ? competitors_->NumberOf(competitor) : 0;
}
