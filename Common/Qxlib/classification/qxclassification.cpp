#include "Common/Qxlib/classification/qxclassification.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "Common/Qxlib/utils/qxlibparameters.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A literal sort whose comparator is a strict weak order is done after at
// most Count passes. One that is not (a cyclic tie-break, a comparator that
// answers true both ways) may exchange for ever; it stops at the first
// arrangement met a second time, and in any case once this many further
// comparisons were spent.
constexpr int64_t kLiteralSortSpareComparisons = 50'000'000;

} // namespace

int32_t SaturateToInt32(int64_t value) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, lo, hi));
}

// ---------------------------------------------------------------------------
// TQXCustomClassification

TQXCustomClassification::TQXCustomClassification() = default;

TQXCustomClassification::~TQXCustomClassification() = default;

bool TQXCustomClassification::GetSortKey(int bib, TQXSortKey& /*key*/) { return IsRanked(bib); }

void TQXCustomClassification::Clear() {
    ranked_.Clear();
    view_.Clear();
    keys_.clear();
    keysInOrder_ = true;
    viewCurrent_ = true;
    Changed();
}

void TQXCustomClassification::Refresh() {
    if (UsesKeys())
        RefreshByKeys();
    else
        RefreshLiteral();
    MoveBackAll();
    ListChanged(true);
}

// Each candidate is read once: its key decides whether it is ranked and
// where. The candidates' order survives among equal keys, as it does in the
// literal sort: the candidate's index ends the comparison, so an unstable
// sort in place gives the stable order. The sort compares the first key
// value held beside the index before it reads the whole key, and the
// buffers keep their room from one refresh to the next.
void TQXCustomClassification::RefreshByKeys() {
    FillCandidates(ranked_);
    const int count = ranked_.Count();
    Scratch& s = scratch_;
    s.bibs.clear();
    s.keys.clear();
    s.order.clear();
    TQXSortKey key;
    for (int p = 1; p <= count; ++p) {
        const int bib = ranked_.Get(p);
        key.Clear();
        if (GetSortKey(bib, key)) {
            const uint32_t index = static_cast<uint32_t>(s.bibs.size());
            s.order.push_back({key.Size() > 0 ? key.Value(0) : INT64_MIN, index});
            s.bibs.push_back(bib);
            s.keys.push_back(key);
        }
    }
    std::sort(s.order.begin(), s.order.end(),
              [&s](const Scratch::Entry& a, const Scratch::Entry& b) {
                  if (a.lead != b.lead)
                      return a.lead < b.lead;
                  if (s.keys[a.index] < s.keys[b.index])
                      return true;
                  if (s.keys[b.index] < s.keys[a.index])
                      return false;
                  return a.index < b.index;
              });
    TQXList2<int> sorted;
    keys_.clear();
    for (const Scratch::Entry& entry : s.order) {
        sorted.Add(s.bibs[entry.index]);
        keys_.push_back(s.keys[entry.index]);
    }
    ranked_.Assign(sorted);
    keysInOrder_ = true;
}

void TQXCustomClassification::RefreshLiteral() {
    FillCandidates(ranked_);
    keys_.clear();
    keysInOrder_ = false;
    // The unranked go in one pass; deleting them one by one would renumber
    // the rest each time.
    TQXList2<int> kept;
    for (int p = 1; p <= ranked_.Count(); ++p)
        if (IsRanked(ranked_.Get(p)))
            kept.Add(ranked_.Get(p));
    if (kept.Count() != ranked_.Count())
        ranked_.Assign(kept);
    SortLiteral();
}

// Passes over the list exchanging neighbours where the later one is better,
// until a pass exchanges nothing. Neighbours of which neither is better keep
// their order.
void TQXCustomClassification::SortLiteral() {
    const int count = ranked_.Count();
    if (count < 2)
        return;
    const int64_t maxPasses = count + 1 + kLiteralSortSpareComparisons / count;
    auto arrangement = [this] {
        std::vector<int> bibs(static_cast<size_t>(ranked_.Count()));
        for (int p = 1; p <= ranked_.Count(); ++p)
            bibs[static_cast<size_t>(p - 1)] = ranked_.Get(p);
        return bibs;
    };
    // Brent's cycle search over the arrangements after each pass: once one
    // comes back, the passes would go round for ever.
    std::vector<int> seen = arrangement();
    int64_t power = 1;
    int64_t length = 0;
    for (int64_t pass = 1;; ++pass) {
        bool exchanged = false;
        for (int i = 1; i < ranked_.Count(); ++i) {
            if (IsBetter(ranked_.Get(i + 1), ranked_.Get(i))) {
                ranked_.Exchange(i, i + 1);
                exchanged = true;
            }
        }
        if (!exchanged || pass >= maxPasses)
            return;
        if (arrangement() == seen)
            return;
        if (++length == power) {
            seen = arrangement();
            power *= 2;
            length = 0;
        }
    }
}

void TQXCustomClassification::MoveBackAll() {
    for (int p = ranked_.Count(); p >= 1; --p)
        ApplyMoveBack(ranked_.Get(p));
}

bool TQXCustomClassification::ApplyMoveBack(int bib) {
    int places = GetMoveBack(bib);
    const int position = ranked_.PositionOf(bib);
    if (places == 0 || position == 0)
        return false;
    ranked_.Delete(position);
    places = GetMoveBack(bib);
    // A move that would land before the first position lands on it: the bib
    // is never lost.
    if (position + places > ranked_.Count())
        ranked_.Add(bib);
    else
        ranked_.Insert(std::max(1, position + places), bib);
    keys_.clear();
    keysInOrder_ = false;
    return true;
}

void TQXCustomClassification::Update(int bib) {
    if (UsesKeys() && keysInOrder_ && keys_.size() == static_cast<size_t>(ranked_.Count()))
        UpdateByKey(bib);
    else
        UpdateLiteral(bib);
}

void TQXCustomClassification::UpdateLiteral(int bib) {
    keys_.clear();
    keysInOrder_ = false;
    bool moved = false;
    const bool ranked = IsRanked(bib);
    if (const int position = ranked_.PositionOf(bib)) {
        ranked_.Delete(position);
        moved = true;
    }
    if (ranked) {
        InsertSorted(bib);
        moved = true;
    }
    if (ApplyMoveBack(bib))
        moved = true;
    if (moved)
        ListChanged(selection_.PositionOf(bib) != 0);
}

void TQXCustomClassification::InsertSorted(int bib) {
    for (int p = 1; p <= ranked_.Count(); ++p) {
        if (IsBetter(bib, ranked_.Get(p))) {
            ranked_.Insert(p, bib);
            return;
        }
    }
    ranked_.Add(bib);
}

// The list is in key order, so the bib's place is found by halving: behind
// every entry whose key is not above its own, as InsertSorted puts it.
void TQXCustomClassification::UpdateByKey(int bib) {
    TQXSortKey key;
    const bool ranked = GetSortKey(bib, key);
    const int position = ranked_.PositionOf(bib);
    bool moved = false;
    bool rekeyed = false;
    if (!ranked) {
        if (position != 0) {
            ranked_.Delete(position);
            keys_.erase(keys_.begin() + (position - 1));
            moved = true;
        }
    } else {
        int before =
            static_cast<int>(std::upper_bound(keys_.begin(), keys_.end(), key) - keys_.begin());
        if (position == 0) {
            ranked_.Insert(before + 1, bib);
            keys_.insert(keys_.begin() + before, key);
            moved = true;
        } else {
            // Its own old key is among those counted when it is not above the
            // new one.
            if (position - 1 < before)
                --before;
            rekeyed = !(keys_[static_cast<size_t>(position - 1)] == key);
            keys_[static_cast<size_t>(position - 1)] = key;
            if (before + 1 != position) {
                MoveEntry(position, before + 1);
                moved = true;
            }
        }
    }
    if (ApplyMoveBack(bib))
        moved = true;
    if (moved)
        ListChanged(selection_.PositionOf(bib) != 0);
    else if (rekeyed)
        Changed();
}

// Moves the entry at `from` to `to` (the others keep their order) by
// exchanging neighbours, which renumbers only the entries in between; the
// keys follow.
void TQXCustomClassification::MoveEntry(int from, int to) {
    if (from < to) {
        for (int p = from; p < to; ++p)
            ranked_.Exchange(p, p + 1);
        std::rotate(keys_.begin() + (from - 1), keys_.begin() + from, keys_.begin() + to);
    } else {
        for (int p = from; p > to; --p)
            ranked_.Exchange(p, p - 1);
        std::rotate(keys_.begin() + (to - 1), keys_.begin() + (from - 1), keys_.begin() + from);
    }
}

void TQXCustomClassification::ListChanged(bool viewConcerned) {
    if (!filterOn_)
        viewCurrent_ = false;
    else if (viewConcerned)
        RebuildView();
    Changed();
}

void TQXCustomClassification::RebuildView() {
    if (!filterOn_)
        return;
    TQXList2<int> entries;
    for (int p = 1; p <= ranked_.Count(); ++p)
        if (selection_.PositionOf(ranked_.Get(p)) != 0)
            entries.Add(ranked_.Get(p));
    view_.Assign(entries);
    viewCurrent_ = true;
    Changed();
}

void TQXCustomClassification::SetSelection(const TQXList2<int>& bibs) {
    if (KeepsSelection(bibs))
        return;
    selection_.Assign(bibs);
    RebuildView();
}

void TQXCustomClassification::SetSelection(const TQXListUnique<int>& bibs) {
    if (KeepsSelection(bibs))
        return;
    selection_.CopyFrom(bibs);
    RebuildView();
}

// The same selection given again rebuilds nothing, unless the ranked list
// changed while the filter was off: the view then no longer matches it.
bool TQXCustomClassification::KeepsSelection(const TQXList2<int>& bibs) {
    const bool wasOn = filterOn_;
    filterOn_ = true;
    if (!viewCurrent_ || selection_ != bibs)
        return false;
    if (!wasOn)
        Changed();
    return true;
}

void TQXCustomClassification::FilterOff() {
    if (!filterOn_)
        return;
    filterOn_ = false;
    Changed();
}

// ---------------------------------------------------------------------------
// Readers

int TQXCustomClassification::Count() const { return Current().Count(); }

int TQXCustomClassification::Item(int position) const { return Current().Get(position); }

int TQXCustomClassification::IndexOf(int bib) const { return Current().PositionOf(bib); }

int TQXCustomClassification::IndexOfUnfiltered(int bib) const { return ranked_.PositionOf(bib); }

int TQXCustomClassification::RankOf(int bib) { return Rank(IndexOf(bib)); }

// A run of tied neighbours shares the rank of its first entry (1, 2, 2, 4).
int TQXCustomClassification::Rank(int position) {
    if (position < 1 || position > Count())
        return 0;
    ExtendRanks(position);
    return ranks_[static_cast<size_t>(position)];
}

void TQXCustomClassification::ExtendRanks(int position) {
    if (ranksGeneration_ != generation_ || ranks_.empty()) {
        ranks_.assign(1, 0);
        ranksGeneration_ = generation_;
    }
    for (int p = static_cast<int>(ranks_.size()); p <= position; ++p)
        ranks_.push_back(p > 1 && SharesRankWithPrevious(p) ? ranks_[static_cast<size_t>(p - 1)]
                                                            : p);
}

bool TQXCustomClassification::SharesRankWithPrevious(int position) {
    const TQXListUnique<int>& list = Current();
    if (keysInOrder_ && keys_.size() == static_cast<size_t>(ranked_.Count())) {
        const int a = filterOn_ ? ranked_.PositionOf(list.Get(position)) : position;
        const int b = filterOn_ ? ranked_.PositionOf(list.Get(position - 1)) : position - 1;
        if (a != 0 && b != 0)
            return keys_[static_cast<size_t>(a - 1)].Ties(keys_[static_cast<size_t>(b - 1)]);
    }
    return IsEqual(list.Get(position), list.Get(position - 1));
}

// Group members met walking down the list: a member's rank in its group is
// one more than the members before it, less those tied with it (ranks never
// decrease down the list, so these are the last ones met).
//
// The group of a bib is read from the competitor table once: while the table
// keeps its records in memory its answers change only with its change
// counter, so the groups read stay good across refreshes until the counter
// moves; a table that reads the database every time is read again after
// every change of the ranking.
int TQXCustomClassification::GroupRank(int bib, int field, TQXDbCompetitors* competitors) {
    const int position = IndexOf(bib);
    if (position == 0)
        return 0;
    GroupRanks* cache = nullptr;
    for (auto& entry : groupRanks_)
        if (entry->competitors == competitors && entry->field == field)
            cache = entry.get();
    if (!cache) {
        groupRanks_.push_back(std::make_unique<GroupRanks>());
        cache = groupRanks_.back().get();
        cache->competitors = competitors;
        cache->field = field;
    }
    const int tableVersion = competitors->LastUpdateValue();
    const bool rankingChanged = cache->ranks.empty() || cache->generation != generation_;
    if (cache->tableVersion != tableVersion || (rankingChanged && !competitors->CacheOn())) {
        cache->groupOf.clear();
        cache->groupNumbers.clear();
    }
    if (rankingChanged || cache->tableVersion != tableVersion) {
        cache->ranks.assign(1, 0);
        cache->states.clear();
        cache->generation = generation_;
        cache->tableVersion = tableVersion;
    }
    for (int p = static_cast<int>(cache->ranks.size()); p <= position; ++p) {
        const int group = GroupOf(*cache, Item(p));
        if (group == 0) {
            cache->ranks.push_back(0);
            continue;
        }
        if (cache->states.size() <= static_cast<size_t>(group))
            cache->states.resize(static_cast<size_t>(group) + 1);
        const int rank = Rank(p);
        GroupState& state = cache->states[static_cast<size_t>(group)];
        const int tiedBefore = state.lastRank == rank ? state.membersAtLastRank : 0;
        cache->ranks.push_back(state.members - tiedBefore + 1);
        ++state.members;
        if (state.lastRank == rank) {
            ++state.membersAtLastRank;
        } else {
            state.lastRank = rank;
            state.membersAtLastRank = 1;
        }
    }
    return cache->ranks[static_cast<size_t>(position)];
}

// The number of the entry's group: its competitor's text in the field, each
// text numbered from 1 as first met; 0 for no record or an empty text.
int TQXCustomClassification::GroupOf(GroupRanks& cache, int bib) {
    auto found = cache.groupOf.find(bib);
    if (found != cache.groupOf.end())
        return found->second;
    const int key = HoldsRecordKeys() ? bib : cache.competitors->FindByNumber(bib);
    const WideString text =
        key != 0 ? cache.competitors->FieldText(key, cache.field) : WideString();
    int group = 0;
    if (!text.empty()) {
        const int next = static_cast<int>(cache.groupNumbers.size()) + 1;
        group = cache.groupNumbers.emplace(text, next).first->second;
    }
    cache.groupOf.emplace(bib, group);
    return group;
}

int GetRankInGroup(int bib, int field, TQXDbCompetitors* competitors,
                   TQXCustomClassification* ranking) {
    if (!competitors || !ranking)
        return 0;
    return ranking->GroupRank(bib, field, competitors);
}

// ---------------------------------------------------------------------------
// TQXClassification

TQXClassification::TQXClassification() {
    if (TQXParameters* parameters = GetQXParameters())
        contextFlag_ = parameters->GetDefaultRankingFlag();
}

TQXClassification::~TQXClassification() = default;

void TQXClassification::FillCandidates(TQXListUnique<int>& candidates) {
    if (timeInfos_)
        timeInfos_->FillBibs(candidates);
    else
        candidates.Clear();
}

bool TQXClassification::IsRanked(int bib) {
    return timeInfos_ && timeInfos_->StatusOf(bib) <= 0 && timeInfos_->TimeOf(bib) > 0;
}

int64_t TQXClassification::TotalOf(int bib) {
    return timeInfos_ ? TotalOf(bib, timeInfos_->TimeOf(bib)) : 0;
}

int64_t TQXClassification::TotalOf(int bib, int time) {
    return static_cast<int64_t>(time) + GetAddedTime(bib) - GetCorrection(bib);
}

bool TQXClassification::IsBetter(int a, int b) {
    if (!timeInfos_)
        return false;
    const int64_t totalA = TotalOf(a);
    const int64_t totalB = TotalOf(b);
    if (totalA != totalB)
        return totalA < totalB;
    return a < b;
}

bool TQXClassification::IsEqual(int a, int b) { return timeInfos_ && TotalOf(a) == TotalOf(b); }

// IsRanked and the total from one read of the status and the time.
bool TQXClassification::GetSortKey(int bib, TQXSortKey& key) {
    if (!timeInfos_ || timeInfos_->StatusOf(bib) > 0)
        return false;
    const int time = timeInfos_->TimeOf(bib);
    if (time <= 0)
        return false;
    key.Add(TotalOf(bib, time), true);
    key.Add(bib);
    return true;
}

int TQXClassification::GetTime(int bib) {
    if (!timeInfos_ || bib == 0 || timeInfos_->TimeOf(bib) <= 0)
        return 0;
    return SaturateToInt32(TotalOf(bib));
}

int TQXClassification::GetAddedTime(int bib) { return timeInfos_ ? timeInfos_->PenaltyOf(bib) : 0; }

int TQXClassification::GetCorrection(int bib) {
    return timeInfos_ && useCorrection_ ? timeInfos_->CorrectionOf(bib) : 0;
}
