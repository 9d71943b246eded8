/*
 * Ranks competitors of a multi-heat event by folding each bib's per-heat values into a total
 * chosen by the final-ranking type, then ordering by weighted heat count, total, tie-break mode,
 * points and bib. ReadHeatValues fills a HeatValues array indexed by heat, and TotalOf turns it
 * into a Total and, when asked, into the list of counted heat indexes. IsRankedBy, CompareBy and
 * GetSortKey all build on that pair, so the comparator and the sort keys agree. With a single used
 * heat, IsRanked, IsBetter, IsEqual, HasSortKeys and GetSortKey hand over to that heat's own
 * ranking. The only state is higherFirst_, fixed by the subclass: false for times and true for
 * speeds; it flips most comparisons, but gap totals still rank lower first.
 */
#include "rules/eventtimeclassification.h"

#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "rules/heatclassification.h"
#include "rules/rankingkeys.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <utility>

namespace {

// Closes a list of tie-break values in a key: after equal values, the longer
// list ranks first, and any list before an empty one.
constexpr int64_t kEndOfList = std::numeric_limits<int64_t>::max();

// Turns a "first ranks first" test into the 1 or -1 result of the comparators; each caller settles
// the tie (0) before calling.
int Sign(bool aFirst) { return aFirst ? 1 : -1; }

} // namespace

// ---------------------------------------------------------------------------
// TEventTotalClassification

TEventTotalClassification::TEventTotalClassification(bool higherFirst)
    : higherFirst_(higherFirst) {}

TEventTotalClassification::~TEventTotalClassification() = default;

void TEventTotalClassification::ReadHeatValues(int bib, HeatValues& values) {
    // Slots 1 to count are filled and slot 0 stays unused, so value[k] always belongs to heat
    // index k.
    values.count = GetHeatCount();
    for (int index = 1; index <= values.count; ++index)
        values.value[static_cast<size_t>(index)] = HeatValue(index, bib);
}

// Types 0 to 3 keep the best values met so far, a later equal value leaving
// the earlier one in place; types 4 and 5 the closest or farthest pair;
// types 6 and 7 the best of heats 1 and 2 plus heat 3, or plus the best of
// heats 3 and 4, counting the heats that remain once one is left out.
TEventTotalClassification::Total TEventTotalClassification::TotalOf(const HeatValues& values,
                                                                    int skippedIndex,
                                                                    TQXList2<int>* countedHeats) {
    Total out;
    const int type = GetFinalRankingType();
    const int n = values.count;
    auto value = [&values](int index) { return values.value[static_cast<size_t>(index)]; };
    switch (type) {
    case TypeSum:
    case TypeBest:
    case TypeTwoBest:
    case TypeThreeBest: {
        std::array<int64_t, 3> best{};
        // The type numbers 1 to 3 double as the number of best slots kept; a sum keeps no slot and
        // only accumulates into best[0].
        const int slots = type == TypeSum ? 0 : type;
        // For times a held 0 is an empty slot that any value fills; for speeds the starting 0 is
        // beaten by any positive value.
        auto replaces = [this](int64_t t, int64_t held) {
            return higherFirst_ ? t > held : (t < held || held == 0);
        };
        for (int k = 1; k <= n; ++k) {
            const int t = value(k);
            // Heats without a value, and the left-out heat, are skipped entirely; out.heats counts
            // every other heat, even one that misses the best slots.
            if (k == skippedIndex || t == 0)
                continue;
            ++out.heats;
            if (type == TypeSum)
                best[0] += t;
            for (int s = 0; s < slots; ++s) {
                if (!replaces(t, best[static_cast<size_t>(s)]))
                    continue;
                for (int m = slots - 1; m > s; --m)
                    best[static_cast<size_t>(m)] = best[static_cast<size_t>(m - 1)];
                best[static_cast<size_t>(s)] = t;
                // Each accepted value is inserted at its slot's position, so displaced heats stay
                // further back: with times 50, 48, 47 in TwoBest the list goes [1], then [2,1],
                // then [3,2,1], and only its first two positions count.
                if (countedHeats)
                    countedHeats->Insert(s + 1, k);
                break;
            }
        }
        // Unused slots hold 0, so with fewer values than slots the total is the sum of those
        // present; the sum is taken in 64 bits before being brought back to 32.
        out.total = SaturateToInt32(best[0] + best[1] + best[2]);
        break;
    }
    case TypeSmallestGap:
    case TypeLargestGap: {
        std::array<int, MaxHeats> times{};
        std::array<int, MaxHeats> indexes{};
        int m = 0;
        for (int k = 1; k <= n; ++k) {
            if (k == skippedIndex || value(k) == 0)
                continue;
            times[static_cast<size_t>(m)] = value(k);
            indexes[static_cast<size_t>(m)] = k;
            ++m;
        }
        out.heats = m;
        // Fewer than two values leave the total at 0, and IsRankedBy refuses such a bib for these
        // types.
        if (m < 2)
            break;
        auto gap = [&times](int i, int j) {
            return std::llabs(static_cast<int64_t>(times[static_cast<size_t>(j)]) -
                              times[static_cast<size_t>(i)]);
        };
        // The search starts from the first pair and replaces only on a strict improvement, so the
        // earliest pair wins among equal gaps: times 50, 53, 51 give gaps 3, 1 and 2, and the
        // smallest gap picks heats 1 and 3 with total 1.
        int64_t chosen = gap(0, 1);
        std::pair<int, int> pair{0, 1};
        for (int i = 0; i < m; ++i) {
            for (int j = i + 1; j < m; ++j) {
                const int64_t d = gap(i, j);
                if (type == TypeSmallestGap ? d < chosen : d > chosen) {
                    chosen = d;
                    pair = {i, j};
                }
            }
        }
        out.total = SaturateToInt32(chosen);
        if (countedHeats) {
            // The list is rebuilt so that it holds exactly the chosen pair.
            countedHeats->Clear();
            countedHeats->Add(indexes[static_cast<size_t>(pair.first)]);
            countedHeats->Add(indexes[static_cast<size_t>(pair.second)]);
        }
        break;
    }
    case TypeBestOfTwoPlusThird:
    case TypeBestOfTwoTwice: {
        // (value, heat index); the speeds never leave the current heat out.
        using Entry = std::pair<int, int>;
        // Index 0 matches no heat, so for speeds every heat stays in the sequence.
        const int skip = higherFirst_ ? 0 : skippedIndex;
        std::array<Entry, MaxHeats> sequence{};
        int m = 0;
        // Zero values are kept, but the left-out heat is removed, so later heats move forward one
        // place: leaving out heat 2 of three makes heats 1 and 3 the first pair and leaves no
        // third position.
        for (int k = 1; k <= n; ++k)
            if (k != skip)
                sequence[static_cast<size_t>(m++)] = {value(k), k};
        // Positions past the end read as an empty entry, which part and the third-position check
        // then ignore.
        auto at = [&](int i) { return i < m ? sequence[static_cast<size_t>(i)] : Entry{0, 0}; };
        int64_t total = 0;
        auto count = [&](const Entry& chosen) {
            ++out.heats;
            total += chosen.first;
            if (countedHeats)
                countedHeats->Add(chosen.second);
        };
        // The better of two heats; on equal values the second.
        auto part = [&](const Entry& a, const Entry& b) {
            if (a.first == 0 && b.first == 0)
                return;
            // Speeds take the higher value, where 0 loses to any positive one; times treat 0 as
            // missing, so a single present time is taken as it is.
            if (higherFirst_)
                count(a.first > b.first ? a : b);
            else if (a.first != 0 && b.first != 0)
                count(a.first < b.first ? a : b);
            else
                count(a.first != 0 ? a : b);
        };
        // Both types start with the better of the first two positions; type 6 then adds the third
        // position as it is, type 7 the better of the third and fourth.
        part(at(0), at(1));
        if (type == TypeBestOfTwoPlusThird) {
            if (at(2).first != 0)
                count(at(2));
        } else {
            part(at(2), at(3));
        }
        out.total = SaturateToInt32(total);
        break;
    }
    default:
        break;
    }
    return out;
}

void TEventTotalClassification::ComputeTotal(int bib, int& heatsCounted, int& total,
                                             TQXList2<int>* countedHeats, bool withCurrentHeat) {
    HeatValues values;
    ReadHeatValues(bib, values);
    // Index 0 leaves nothing out; otherwise CountedCurrentIndex names the heat to drop, which for
    // types 6 and 7 with times also shifts the heats after it.
    const Total t = TotalOf(values, withCurrentHeat ? 0 : CountedCurrentIndex(), countedHeats);
    heatsCounted = t.heats;
    total = t.total;
}

int TEventTotalClassification::TotalWithCurrentHeat(int bib) {
    int heats = 0;
    int total = 0;
    ComputeTotal(bib, heats, total, nullptr, true);
    return total;
}

bool TEventTotalClassification::IsRankedBy(const HeatValues& values) {
    const int n = values.count;
    // Indexes past count read as missing, so the checks below may ask for heats 3 and 4 whatever
    // the heat count.
    auto has = [&values, n](int index) {
        return index <= n && values.value[static_cast<size_t>(index)] != 0;
    };
    int m = 0;
    for (int k = 1; k <= n; ++k)
        if (has(k))
            ++m;
    // A bib with no value at all is never ranked, whatever the type.
    if (m == 0)
        return false;
    switch (GetFinalRankingType()) {
    case TypeSum:
        // Every heat needs a value unless one time suffices: with three heats and two times the
        // bib is ranked only under that option.
        return GetOneTimeSuffices() || m == n;
    case TypeBest:
        return true;
    case TypeTwoBest:
        // With a single heat one value is enough; with more heats two are needed.
        return m >= std::min(n, 2);
    case TypeThreeBest:
        return m >= std::min(n, 3);
    case TypeSmallestGap:
    case TypeLargestGap:
        return m >= 2;
    case TypeBestOfTwoPlusThird:
        // With up to two heats any value ranks; otherwise one of heats 1 and 2 is needed plus heat
        // 3, or for type 7 plus one of heats 3 and 4.
        return n <= 2 || ((has(1) || has(2)) && has(3));
    case TypeBestOfTwoTwice:
        return n <= 2 || ((has(1) || has(2)) && (has(3) || has(4)));
    default:
        return false;
    }
}

bool TEventTotalClassification::IsRanked(int bib) {
    // A single used heat ranks exactly as its own heat ranking does; without one the bib is
    // unranked.
    if (GetHeatCount() == 1) {
        THeatClassification* single = SingleHeatRanking();
        return single && single->IsRanked(bib);
    }
    HeatValues values;
    ReadHeatValues(bib, values);
    return IsRankedBy(values);
}

int TEventTotalClassification::CountedHeatsWeight(int heats) const {
    // Types 1, 4 and 5 weigh 0, so the heat count never separates their bibs; capped types treat
    // three values in TwoBest the same as two.
    switch (GetFinalRankingType()) {
    case TypeSum:
    case TypeBestOfTwoPlusThird:
    case TypeBestOfTwoTwice:
        return heats;
    case TypeTwoBest:
        return std::min(heats, 2);
    case TypeThreeBest:
        return std::min(heats, 3);
    default:
        return 0;
    }
}

bool TEventTotalClassification::HigherTotalFirst() const {
    const int type = GetFinalRankingType();
    // Gap totals rank lower first for times and speeds alike, whatever higherFirst_ says.
    return higherFirst_ && type != TypeSmallestGap && type != TypeLargestGap;
}

int TEventTotalClassification::CompareTotals(int64_t a, int64_t b) const {
    if (a == b)
        return 0;
    return Sign(HigherTotalFirst() ? a > b : a < b);
}

std::vector<int> TEventTotalClassification::TieBreakValues(const HeatValues& values) {
    std::vector<int> list;
    for (int k = 1; k <= values.count; ++k)
        if (values.value[static_cast<size_t>(k)] > 0)
            list.push_back(values.value[static_cast<size_t>(k)]);
    // Times: the best (lowest) first in mode 1; speeds: the best (highest).
    const bool ascending = (GetTieBreakMode() == TieBreakBestTimes) != higherFirst_;
    if (ascending)
        std::sort(list.begin(), list.end());
    else
        std::sort(list.begin(), list.end(), std::greater<int>());
    return list;
}

// Two competitors without a positive heat value tie on the lists and go on
// to what follows them.
int TEventTotalClassification::CompareBy(int a, int b, const HeatValues& va, const HeatValues& vb) {
    const int type = GetFinalRankingType();
    // Types 0 to 7 compare totals with no heat left out; any other type goes straight to the
    // tie-break.
    if (type >= TypeSum && type < TypeNone) {
        const Total ta = TotalOf(va, 0, nullptr);
        const Total tb = TotalOf(vb, 0, nullptr);
        const int wa = CountedHeatsWeight(ta.heats);
        const int wb = CountedHeatsWeight(tb.heats);
        // More weighted heats rank first: in a sum, a bib with three times beats one with two
        // whatever the totals.
        if (wa != wb)
            return Sign(wa > wb);
        if (const int decided = CompareTotals(ta.total, tb.total))
            return decided;
    }
    const int mode = GetTieBreakMode();
    if (mode == TieBreakBestTimes || mode == TieBreakWorstTimes) {
        const std::vector<int> la = TieBreakValues(va);
        const std::vector<int> lb = TieBreakValues(vb);
        // A bib with no positive value ranks after any bib that has one.
        if (lb.empty() != la.empty())
            return Sign(lb.empty());
        // Speeds compare only the front value; lb cannot be empty here, since both lists'
        // emptiness matches and la has values.
        if (higherFirst_) {
            if (!la.empty() && la.front() != lb.front())
                return Sign(la.front() > lb.front());
            return 0;
        }
        // Times compare value by value with the lower first, then the longer list first: [50, 52]
        // beats [50].
        for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
            if (la[i] != lb[i])
                return Sign(la[i] < lb[i]);
        if (la.size() != lb.size())
            return Sign(la.size() > lb.size());
        // Only times reach this point; points decide here only in mode best, while IsBetter
        // applies them in the other modes.
        if (mode == TieBreakBestTimes && GetPointsTieBreak()) {
            const int pa = PointsOf(a);
            const int pb = PointsOf(b);
            if (pa != pb)
                return Sign(pa > pb);
        }
        return 0;
    }
    if (mode == TieBreakHeatByHeat) {
        for (int k = 1; k <= va.count; ++k) {
            const int ha = va.value[static_cast<size_t>(k)];
            const int hb = vb.value[static_cast<size_t>(k)];
            if (higherFirst_) {
                if (ha != hb)
                    return Sign(ha > hb);
            } else {
                // For times a heat decides only when both bibs have a value that differs: 0
                // against 48 is skipped, not lost, which is how the order can become cyclic.
                if (ha != 0 && ha < hb)
                    return 1;
                if (hb != 0 && hb < ha)
                    return -1;
            }
        }
    }
    return 0;
}

int TEventTotalClassification::Compare(int a, int b) {
    HeatValues va;
    HeatValues vb;
    ReadHeatValues(a, va);
    ReadHeatValues(b, vb);
    return CompareBy(a, b, va, vb);
}

bool TEventTotalClassification::IsBetter(int a, int b) {
    if (GetHeatCount() == 1) {
        THeatClassification* single = SingleHeatRanking();
        return single && single->IsBetter(a, b);
    }
    // A Compare tie falls to points (times only) and then to the higher bib, so in a multi-heat
    // ranking two different bibs never tie here.
    if (const int decided = Compare(a, b))
        return decided > 0;
    if (!higherFirst_ && GetPointsTieBreak()) {
        const int pa = PointsOf(a);
        const int pb = PointsOf(b);
        if (pa != pb)
            return pa > pb;
    }
    return a > b;
}

bool TEventTotalClassification::IsEqual(int a, int b) {
    // With ties disallowed no two bibs are equal, even when Compare returns 0.
    if (!GetEqualAllowed())
        return false;
    if (GetHeatCount() == 1) {
        THeatClassification* single = SingleHeatRanking();
        return single && single->IsEqual(a, b);
    }
    return Compare(a, b) == 0;
}

bool TEventTotalClassification::HasSortKeys() {
    if (GetHeatCount() == 1) {
        THeatClassification* single = SingleHeatRanking();
        // Without a heat ranking sort keys are still reported.
        return !single || single->HasSortKeys();
    }
    // Heat-by-heat comparison can be cyclic, so no key can stand for it and the base sorts
    // literally instead.
    return GetTieBreakMode() != TieBreakHeatByHeat;
}

// The heats counted as they weigh and the total; the tie-break values, each
// list closed so that the longer one ranks first; the points; the bib. Every
// value that Compare reads is a tie value.
bool TEventTotalClassification::GetSortKey(int bib, TQXSortKey& key) {
    const bool ties = GetEqualAllowed();
    if (GetHeatCount() == 1) {
        THeatClassification* single = SingleHeatRanking();
        if (!single)
            return false;
        // When ties count, the heat's key is taken whole.
        if (ties)
            return single->GetSortKey(bib, key);
        TQXSortKey heat;
        if (!single->GetSortKey(bib, heat))
            return false;
        // Otherwise the values are copied one by one without passing the ties flag.
        for (int i = 0; i < heat.Size(); ++i)
            key.Add(heat.Value(i));
        return true;
    }
    HeatValues values;
    ReadHeatValues(bib, values);
    // Unranked bibs get no key, matching IsRanked.
    if (!IsRankedBy(values))
        return false;
    const int type = GetFinalRankingType();
    if (type >= TypeSum && type < TypeNone) {
        const Total t = TotalOf(values, 0, nullptr);
        // Negating turns higher-first totals into ascending keys; the weight is negated too so
        // that more heats sort first, as in CompareBy.
        const int64_t total = HigherTotalFirst() ? -int64_t{t.total} : t.total;
        AddLeadingPair(key, -CountedHeatsWeight(t.heats), total, ties);
    }
    const int mode = GetTieBreakMode();
    const bool pointsInTieBreak = mode == TieBreakBestTimes && GetPointsTieBreak() && !higherFirst_;
    if (mode == TieBreakBestTimes || mode == TieBreakWorstTimes) {
        const std::vector<int> list = TieBreakValues(values);
        if (higherFirst_) {
            // Flag 0 for a list with values puts it ahead of an empty list (flag 1); after that
            // only the front value counts, as in CompareBy.
            key.Add(list.empty() ? 1 : 0, ties);
            if (!list.empty())
                key.AddHigherFirst(list.front(), ties);
        } else {
            for (int value : list)
                key.Add(value, ties);
            // kEndOfList exceeds any heat value, so [50, 52, max] sorts before [50, max], and an
            // empty list [max] sorts after every other.
            key.Add(kEndOfList, ties);
            if (pointsInTieBreak)
                key.AddHigherFirst(PointsOf(bib), ties);
        }
    }
    // Outside mode best, points follow IsBetter's step and carry no tie flag, since Compare
    // ignores them there.
    if (!higherFirst_ && GetPointsTieBreak() && !pointsInTieBreak)
        key.AddHigherFirst(PointsOf(bib));
    // The bib comes last, higher first, just as IsBetter ends.
    key.AddHigherFirst(bib);
    return true;
}

int TEventTotalClassification::GetAddedTime(int bib) {
    if (GetFinalRankingType() != TypeSum)
        return 0;
    int64_t sum = 0;
    // The penalties of all used heats, the current one included, add up in 64 bits before
    // saturation.
    for (int index = 1; index <= GetHeatCount(); ++index)
        sum += GetHeatAddedTime(index, bib);
    return SaturateToInt32(sum);
}

bool TEventTotalClassification::IsHeatCounted(int heat, int bib) {
    const int index = IndexOfHeat(heat);
    // A heat outside the used heats is never counted.
    if (index == 0)
        return false;
    // first is how many leading positions of the counted list count, since that list can also hold
    // displaced heats further back.
    int first = 0;
    switch (GetFinalRankingType()) {
    case TypeSum:
        // In a sum every used heat counts, with or without a value.
        return true;
    case TypeBest:
        first = 1;
        break;
    case TypeTwoBest:
        first = 2;
        break;
    case TypeThreeBest:
        first = 3;
        break;
    case TypeSmallestGap:
    case TypeLargestGap:
    case TypeBestOfTwoPlusThird:
    case TypeBestOfTwoTwice:
        first = 2;
        break;
    default:
        return false;
    }
    TQXList2<int> counted;
    int heats = 0;
    int total = 0;
    ComputeTotal(bib, heats, total, &counted, true);
    for (int p = 1; p <= std::min(first, counted.Count()); ++p)
        if (counted.Get(p) == index)
            return true;
    return false;
}

bool TEventTotalClassification::HasStarted(int bib) {
    auto started = [this, bib](int index) {
        TQXDbTimeInfos* timeInfos = GetHeatTimeInfos(index);
        if (!timeInfos)
            return false;
        const int status = timeInfos->StatusOf(bib);
        // A bib has started when its status is not DNS and it has either some status or a time.
        return status != timeInfos->StatusCodeDns() && (status != 0 || timeInfos->TimeOf(bib) != 0);
    };
    if (started(1))
        return true;
    const int type = GetFinalRankingType();
    // Types 6 and 7 also accept a start in heat 2.
    return (type == TypeBestOfTwoPlusThird || type == TypeBestOfTwoTwice) && started(2);
}

int TEventTotalClassification::CountFinishers() {
    THeatClassification* single = SingleHeatRanking();
    // Without a heat ranking or its extra list, every ranked entry counts as a finisher.
    if (!single || !single->GetExtraList())
        return Count();
    TQXDbTimeInfos* timeInfos = GetHeatTimeInfos(1);
    // Scans backwards and returns the last position whose heat-1 status is 0; without heat-1
    // infos, or with no such entry, the result is 0.
    for (int p = Count(); p >= 1; --p)
        if (timeInfos && timeInfos->StatusOf(Item(p)) == 0)
            return p;
    return 0;
}

// ---------------------------------------------------------------------------
// TEventTimeClassification

TEventTimeClassification::TEventTimeClassification() : TEventTotalClassification(false) {}

TEventTimeClassification::~TEventTimeClassification() = default;

int TEventTimeClassification::GetTime(int bib) { return TotalWithCurrentHeat(bib); }

bool TEventTimeClassification::IsTimeRanking() { return GetFinalRankingType() != TypeNone; }

bool TEventTimeClassification::GetAuxFlagB() { return GetFinalRankingType() == TypeNone; }

int TEventTimeClassification::GetPreviousHeatsTime(int bib) {
    const int type = GetFinalRankingType();
    // Only a sum, or type 6 while the current heat is the third, has a previous-heats time; type 6
    // then drops heat 3 from the sequence.
    if (type != TypeSum && !(type == TypeBestOfTwoPlusThird && GetCurrentIndex() == 3))
        return 0;
    int heats = 0;
    int total = 0;
    ComputeTotal(bib, heats, total, nullptr, false);
    return total;
}

// ---------------------------------------------------------------------------
// TEventSpeedClassification

TEventSpeedClassification::TEventSpeedClassification() : TEventTotalClassification(true) {}

TEventSpeedClassification::~TEventSpeedClassification() = default;

int TEventSpeedClassification::GetSpeed(int bib) { return TotalWithCurrentHeat(bib); }
