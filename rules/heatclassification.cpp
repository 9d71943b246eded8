/*
 * Implements the heat rankings so that each one's comparator (IsRanked, IsBetter, IsEqual) and its
 * sort key (GetSortKey) take the same steps in the same order: status, the ranking value,
 * intermediates where they apply, then a tail of extra list, points and bib. Methods read the
 * heat's time-info table through GetTimeInfos on each call, and most answer false or 0 when there
 * is none. THeatClassification holds the shared state (context, equal-ranks flag, points
 * tie-break, extra list with optional ownership) and the status key and comparator tail used by
 * the time and value rankings; the intermediate ranking ends on the bib alone. The value rankings
 * take their stored value, penalty decimals and ranking condition from three hooks.
 */
#include "rules/heatclassification.h"

#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "event/parameters.h"
#include "rules/competitorpoints.h"
#include "rules/rankingkeys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

// A time of 0 is no time: in a key it goes behind every time.
constexpr int64_t kNoTime = std::numeric_limits<int64_t>::max();

// A total of time and penalty is within ±2^32; none goes behind all.
constexpr int64_t kNoTotal = int64_t{1} << 33;

// In an ascending key, intermediates 41200 and 0 give 41200 and the int64 maximum, so the bib
// without a time follows.
int64_t TimeKey(int64_t time) { return time != 0 ? time : kNoTime; }

// The rule of two times of which 0 means none, asked in this order: the
// lower of two times first, then a time before none. 1 when a ranks first,
// -1 when b does, 0 when neither decides.
int CompareTimes(int64_t a, int64_t b) {
    // Traced: (41200, 0) returns 1 at the third test and (0, 41200) returns -1 at the fourth;
    // (41200, 41200) and (0, 0) return 0, so the caller moves on to the next intermediate.
    if (a != 0 && a < b)
        return 1;
    if (b != 0 && b < a)
        return -1;
    if (a != 0 && b == 0)
        return 1;
    if (b != 0 && a == 0)
        return -1;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// THeatClassification

THeatClassification::THeatClassification() = default;

THeatClassification::~THeatClassification() = default;

void THeatClassification::FillCandidates(TQXListUnique<int>& candidates) {
    TQXClassification::FillCandidates(candidates);
    if (!extraList_)
        return;
    // Positions run from 1 to Count(); empty entries (bib 0) are skipped.
    for (int p = 1; p <= extraList_->Count(); ++p)
        if (const int bib = extraList_->Get(p); bib != 0)
            candidates.Add(bib);
}

void THeatClassification::Refresh() {
    // The scope is built before the base pass and lives until it returns, so every PointsOf call
    // made by the comparators and keys during the pass falls inside it; Update does the same for
    // one bib.
    TCompetitorPointsScope points(context_, true);
    TQXClassification::Refresh();
}

void THeatClassification::Update(int bib) {
    TCompetitorPointsScope points(context_);
    TQXClassification::Update(bib);
}

void THeatClassification::SetParameters(TParameters* context) {
    // Each call sets equal ranks back to allowed; a null context turns the points tie-break off.
    equalAllowed_ = true;
    context_ = context;
    pointsTieBreak_ = context && context->IsCrossQualifDiscipline(context->GetDiscipline());
}

// The list given again keeps living; its ownership follows the new flag.
void THeatClassification::SetExtraList(TQXListUnique<int>* list, bool owned) {
    // Without the release, a reset with the same pointer would delete the list and leave
    // extraList_ dangling.
    if (ownedExtraList_.get() == list)
        static_cast<void>(ownedExtraList_.release());
    // A previously owned list that differs from the new one is deleted here; a list passed with
    // owned false is never deleted by this object.
    ownedExtraList_.reset(owned ? list : nullptr);
    extraList_ = list;
}

int THeatClassification::CountFinishers() {
    if (!extraList_)
        return Count();
    // Scans from the end for the last valid entry, as listed DNF competitors follow the valid
    // ones: entries valid, valid, listed DNF give 2; no valid entry gives 0.
    for (int p = Count(); p >= 1; --p)
        if (GetStatus(Item(p)) == 0)
            return p;
    return 0;
}

void THeatClassification::BibsWithStatus(int status, TQXList2<int>& out) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos) {
        out.Clear();
        return;
    }
    timeInfos->BibsWithStatus(status, out);
    // Walking from the end keeps the positions still to visit unchanged by Delete.
    if (extraList_ && status == timeInfos->StatusCodeDnf())
        for (int p = out.Count(); p >= 1; --p)
            if (extraList_->PositionOf(out.Get(p)) != 0)
                out.Delete(p);
}

int THeatClassification::GetStatus(int bib) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    return timeInfos ? timeInfos->StatusOf(bib) : 0;
}

TParameters* THeatClassification::Context() { return context_ ? context_ : GetParameters(); }

// Uses context_ itself, not Context(), so without a set context the program's parameters are not
// consulted for points.
int THeatClassification::PointsOf(int bib) { return CompetitorPointsOf(context_, bib); }

int THeatClassification::ExtraPositionOf(int bib) const {
    return extraList_ ? extraList_->PositionOf(bib) : 0;
}

bool THeatClassification::IsListedStatus(int status) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    return extraList_ && timeInfos && status == timeInfos->StatusCodeDnf();
}

void THeatClassification::AddStatusKey(int bib, int status, bool points, TQXSortKey& key) {
    // Status leads with a second value of 0 and no tie, then the list position for listed DNF
    // only, the points when asked and the bib, the same order TailIsBetter follows.
    AddLeadingPair(key, status, 0, false);
    if (IsListedStatus(status))
        key.Add(ExtraPositionOf(bib));
    if (points)
        key.AddHigherFirst(PointsOf(bib));
    key.AddHigherFirst(bib);
}

// The comparators' last steps, for two bibs of the same status: the extra
// list for listed DNF competitors, the points when asked, the higher bib.
bool THeatClassification::TailIsBetter(int a, int b, int status, bool points) {
    // The lower list position ranks first: positions 2 and 5 put the bib at 2 ahead.
    if (IsListedStatus(status)) {
        const int xa = ExtraPositionOf(a);
        const int xb = ExtraPositionOf(b);
        if (xa != xb)
            return xa < xb;
    }
    if (points) {
        const int pa = PointsOf(a);
        const int pb = PointsOf(b);
        if (pa != pb)
            return pa > pb;
    }
    return a > b;
}

// ---------------------------------------------------------------------------
// THeatTimeClassification

THeatTimeClassification::THeatTimeClassification() = default;

THeatTimeClassification::~THeatTimeClassification() = default;

// Read through Context(), so without a set context the program's parameters give the count.
void THeatTimeClassification::LoadInterNumber() { interCount_ = Context()->GetInterNumber(); }

int THeatTimeClassification::LatestInter() const {
    // A count of 12 gives InterCount and a negative one 0, so the loops from here down to 1 stay
    // within the table's intermediates and the InterCount-sized array.
    return std::clamp(interCount_, 0, TQXDbTimeInfos::InterCount);
}

int64_t THeatTimeClassification::HeatTotalOf(int bib) {
    // Reads the table without a null test; every caller has checked it first.
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    const int time = timeInfos->TimeOf(bib);
    // Summed in 64 bits: time 61230 with penalty 2000 gives 63230; a time of 0 gives 0 whatever
    // the penalty.
    return time != 0 ? static_cast<int64_t>(time) + timeInfos->PenaltyOf(bib) : 0;
}

bool THeatTimeClassification::IsRanked(int bib) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos)
        return false;
    const int status = timeInfos->StatusOf(bib);
    // A listed DNF competitor is ranked only while present in the extra list.
    if (IsListedStatus(status))
        return ExtraPositionOf(bib) != 0;
    if (status >= 1)
        return false;
    // A valid competitor is ranked from any positive intermediate or a positive finish time; with
    // an intermediate count of 0 only the finish time counts.
    for (int n = LatestInter(); n >= 1; --n)
        if (timeInfos->InterOf(bib, n) > 0)
            return true;
    return timeInfos->TimeOf(bib) > 0;
}

bool THeatTimeClassification::IsBetter(int a, int b) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos)
        return false;
    const int sa = timeInfos->StatusOf(a);
    const int sb = timeInfos->StatusOf(b);
    // Lower status first, so 0 precedes 1 DNS and 2 DNF.
    if (sa != sb)
        return sa < sb;
    if (sa == 0) {
        const int64_t ta = HeatTotalOf(a);
        const int64_t tb = HeatTotalOf(b);
        // The lower nonzero total wins; when one of them is 0, neither test decides here.
        if (ta != 0 && ta < tb)
            return true;
        if (tb != 0 && tb < ta)
            return false;
        // Without intermediates, equal totals or a total against none go to the tail. With them,
        // CompareTimes puts a total before none, then the latest intermediate decides: a at
        // intermediate 3 in 40100 and b only at 2 gives CompareTimes(40100, 0) = 1, so a ranks
        // first.
        if (interCount_ > 0) {
            if (const int decided = CompareTimes(ta, tb))
                return decided > 0;
            for (int n = LatestInter(); n >= 1; --n)
                if (const int decided =
                        CompareTimes(timeInfos->InterOf(a, n), timeInfos->InterOf(b, n)))
                    return decided > 0;
        }
    }
    // Reached with one status and nothing decided: the extra list for listed DNF, the points when
    // the tie-break is on, the higher bib.
    return TailIsBetter(a, b, sa, GetPointsTieBreak());
}

bool THeatTimeClassification::IsEqual(int a, int b) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    // Only two valid competitors can share a rank.
    if (!GetEqualAllowed() || !timeInfos || timeInfos->StatusOf(a) != 0 ||
        timeInfos->StatusOf(b) != 0)
        return false;
    const int64_t total = HeatTotalOf(a);
    // A total of 0 shares nothing, so two competitors still on course never tie.
    if (total == 0 || total != HeatTotalOf(b))
        return false;
    // With the points tie-break, equal totals share a rank only on equal points, as the points
    // step of IsBetter would otherwise order them.
    return !GetPointsTieBreak() || PointsOf(a) == PointsOf(b);
}

// Status, then (status 0) the total and the intermediates from the latest
// down, a missing one behind every time; the points; the bib. Only a valid
// competitor with a total shares a rank.
bool THeatTimeClassification::GetSortKey(int bib, TQXSortKey& key) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos)
        return false;
    const int status = timeInfos->StatusOf(bib);
    // A listed DNF competitor gets the status key only while in the extra list, as in IsRanked.
    if (IsListedStatus(status)) {
        if (ExtraPositionOf(bib) == 0)
            return false;
        AddStatusKey(bib, status, GetPointsTieBreak(), key);
        return true;
    }
    if (status >= 1)
        return false;
    const int latest = LatestInter();
    std::array<int, TQXDbTimeInfos::InterCount> inters{};
    bool reached = false;
    // The intermediates are read once, from the latest down, and serve both the ranked test and
    // the keys.
    for (int n = latest; n >= 1; --n) {
        inters[static_cast<size_t>(n - 1)] = timeInfos->InterOf(bib, n);
        reached = reached || inters[static_cast<size_t>(n - 1)] > 0;
    }
    const int time = timeInfos->TimeOf(bib);
    // Same condition as IsRanked: no positive intermediate and no positive finish time leaves the
    // bib unranked.
    if (!reached && time <= 0)
        return false;
    // Status 1 and above returned earlier, so only a status below 0 takes the status key here.
    if (status != 0) {
        AddStatusKey(bib, status, GetPointsTieBreak(), key);
        return true;
    }
    const int64_t total = time != 0 ? static_cast<int64_t>(time) + timeInfos->PenaltyOf(bib) : 0;
    const bool ties = GetEqualAllowed() && total != 0;
    // A bib without a total gets kNoTotal, above every real total, so it follows all finishers as
    // CompareTimes orders it; only a nonzero total carries the tie flag.
    AddLeadingPair(key, 0, total != 0 ? total : kNoTotal, ties);
    // Intermediate keys only with an intermediate count, as IsBetter consults intermediates only
    // then.
    if (interCount_ > 0)
        for (int n = latest; n >= 1; --n)
            key.Add(TimeKey(inters[static_cast<size_t>(n - 1)]));
    if (GetPointsTieBreak())
        key.AddHigherFirst(PointsOf(bib), ties);
    key.AddHigherFirst(bib);
    return true;
}

// The final rankings ask it for every competitor of every heat: each value
// is read once.
int THeatTimeClassification::GetTime(int bib) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    // A status above 0 or no positive finish time gives 0, and the penalty is then not counted.
    if (!timeInfos || bib == 0 || timeInfos->StatusOf(bib) > 0)
        return 0;
    const int time = timeInfos->TimeOf(bib);
    if (time <= 0)
        return 0;
    return SaturateToInt32(static_cast<int64_t>(time) + timeInfos->PenaltyOf(bib));
}

int THeatTimeClassification::GetGap(int bib, bool& byInter) {
    byInter = false;
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos)
        return 0;
    // The leader is the first entry; a leader without time gives a gap equal to the bib's own
    // time.
    const int leader = Item(1);
    if (const int time = GetTime(bib); time != 0)
        return SaturateToInt32(static_cast<int64_t>(time) - GetTime(leader));
    if (interCount_ <= 0)
        return 0;
    // Set before the search, so it stays true even when no intermediate is found and 0 is
    // returned.
    byInter = true;
    // The latest intermediate the bib reached against the leader's at the same one: 45300 against
    // 44800 gives 500.
    for (int n = LatestInter(); n >= 1; --n)
        if (const int inter = timeInfos->InterOf(bib, n); inter != 0)
            return SaturateToInt32(static_cast<int64_t>(inter) - timeInfos->InterOf(leader, n));
    return 0;
}

// ---------------------------------------------------------------------------
// THeatInterTimeClassification

THeatInterTimeClassification::THeatInterTimeClassification(int inter) : inter_(inter) {}

THeatInterTimeClassification::~THeatInterTimeClassification() = default;

int THeatInterTimeClassification::LatestEarlierInter() const {
    // Intermediate 1 gives 0, so no earlier intermediate is read.
    return std::clamp(inter_ - 1, 0, TQXDbTimeInfos::InterCount);
}

bool THeatInterTimeClassification::IsRanked(int bib) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    // Only a status above 0 excludes; the extra list plays no part in this ranking.
    if (!timeInfos || timeInfos->StatusOf(bib) > 0)
        return false;
    if (includeEarlier_)
        for (int n = LatestEarlierInter(); n >= 1; --n)
            if (timeInfos->InterOf(bib, n) > 0)
                return true;
    return timeInfos->InterOf(bib, inter_) > 0;
}

bool THeatInterTimeClassification::IsBetter(int a, int b) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos)
        return false;
    const int ia = timeInfos->InterOf(a, inter_);
    const int ib = timeInfos->InterOf(b, inter_);
    // Lower time at N first; with earlier intermediates, a time at N before none and then the
    // latest earlier intermediate decide; the higher bib ends it, with no points or extra-list
    // step.
    if (ia != 0 && ia < ib)
        return true;
    if (ib != 0 && ib < ia)
        return false;
    if (includeEarlier_) {
        if (const int decided = CompareTimes(ia, ib))
            return decided > 0;
        for (int n = LatestEarlierInter(); n >= 1; --n)
            if (const int decided =
                    CompareTimes(timeInfos->InterOf(a, n), timeInfos->InterOf(b, n)))
                return decided > 0;
    }
    return a > b;
}

bool THeatInterTimeClassification::IsEqual(int a, int b) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!GetEqualAllowed() || !timeInfos)
        return false;
    const int inter = timeInfos->InterOf(a, inter_);
    // Equal nonzero times at N share a rank; status is not checked here, as competitors with a
    // status above 0 are not ranked.
    return inter != 0 && inter == timeInfos->InterOf(b, inter_);
}

// The time at N, then (with the earlier ones) the earlier intermediates from
// the latest down, a missing one behind every time; the bib.
bool THeatInterTimeClassification::GetSortKey(int bib, TQXSortKey& key) {
    if (!IsRanked(bib))
        return false;
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    const int inter = timeInfos->InterOf(bib, inter_);
    // The tie flag only on a real time at N, as in IsEqual.
    key.Add(TimeKey(inter), GetEqualAllowed() && inter != 0);
    if (includeEarlier_)
        for (int n = LatestEarlierInter(); n >= 1; --n)
            key.Add(TimeKey(timeInfos->InterOf(bib, n)));
    key.AddHigherFirst(bib);
    return true;
}

int THeatInterTimeClassification::GetTime(int bib) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos || bib == 0)
        return 0;
    // A negative stored intermediate gives 0.
    return std::max(timeInfos->InterOf(bib, inter_), 0);
}

int THeatInterTimeClassification::GetGap(int bib, bool& byInter) {
    byInter = false;
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos)
        return 0;
    const int leader = Item(1);
    if (const int time = GetTime(bib); time != 0)
        return SaturateToInt32(static_cast<int64_t>(time) - GetTime(leader));
    if (!includeEarlier_)
        return 0;
    // Without a time at N, the gap is taken at the latest earlier intermediate the bib reached.
    byInter = true;
    for (int n = LatestEarlierInter(); n >= 1; --n)
        if (const int inter = timeInfos->InterOf(bib, n); inter != 0)
            return SaturateToInt32(static_cast<int64_t>(inter) - timeInfos->InterOf(leader, n));
    return 0;
}

// ---------------------------------------------------------------------------
// THeatValueClassification

THeatValueClassification::THeatValueClassification() = default;

THeatValueClassification::~THeatValueClassification() = default;

int THeatValueClassification::ValueOf(int bib) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos || bib == 0 || timeInfos->StatusOf(bib) > 0)
        return 0;
    const int value = StoredValue(*timeInfos, bib);
    // A stored value below 1 is returned as is, with no penalty applied.
    if (value < 1)
        return value;
    // With a cut penalty of 250, a stored value of 1000 gives 750.
    return SaturateToInt32(
        static_cast<int64_t>(value) -
        TruncateMsToDecimals(timeInfos->PenaltyOf(bib), PenaltyDecimals(*timeInfos)));
}

bool THeatValueClassification::IsRanked(int bib) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos)
        return false;
    const int status = timeInfos->StatusOf(bib);
    if (IsListedStatus(status))
        return ExtraPositionOf(bib) != 0;
    return status < 1 && HasRankingValue(*timeInfos, bib);
}

bool THeatValueClassification::IsBetter(int a, int b) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!timeInfos)
        return false;
    const int sa = timeInfos->StatusOf(a);
    const int sb = timeInfos->StatusOf(b);
    if (sa != sb)
        return sa < sb;
    if (sa == 0) {
        const int va = ValueOf(a);
        const int vb = ValueOf(b);
        // The higher value ranks first among valid competitors.
        if (va != vb)
            return va > vb;
    }
    return TailIsBetter(a, b, sa, false);
}

bool THeatValueClassification::IsEqual(int a, int b) {
    TQXDbTimeInfos* timeInfos = GetTimeInfos();
    if (!GetEqualAllowed() || !timeInfos || timeInfos->StatusOf(a) != 0 ||
        timeInfos->StatusOf(b) != 0)
        return false;
    return ValueOf(a) == ValueOf(b);
}

// Status, then (status 0) the value, the higher first; the bib.
bool THeatValueClassification::GetSortKey(int bib, TQXSortKey& key) {
    if (!IsRanked(bib))
        return false;
    const int status = GetTimeInfos()->StatusOf(bib);
    if (status != 0) {
        AddStatusKey(bib, status, false, key);
        return true;
    }
    // Negated so an ascending key puts the higher value first: 1500 and 1420 give -1500 ahead of
    // -1420.
    AddLeadingPair(key, 0, -static_cast<int64_t>(ValueOf(bib)), GetEqualAllowed());
    key.AddHigherFirst(bib);
    return true;
}

int THeatValueClassification::GetGap(int bib, bool& byInter) {
    byInter = false;
    const int value = ValueOf(bib);
    // Leader 1500 and bib 1420 give 80; a bib with value 0 gives 0 rather than the leader's whole
    // value.
    return value == 0 ? 0 : SaturateToInt32(static_cast<int64_t>(ValueOf(Item(1))) - value);
}

// ---------------------------------------------------------------------------
// THeatSpeedClassification

THeatSpeedClassification::THeatSpeedClassification() = default;

THeatSpeedClassification::~THeatSpeedClassification() = default;

int THeatSpeedClassification::StoredValue(TQXDbTimeInfos& timeInfos, int bib) {
    return timeInfos.SpeedOf(bib, 1);
}

int THeatSpeedClassification::PenaltyDecimals(TQXDbTimeInfos& timeInfos) {
    return timeInfos.SpeedPrecision();
}

bool THeatSpeedClassification::HasRankingValue(TQXDbTimeInfos& timeInfos, int bib) {
    return timeInfos.SpeedOf(bib, 1) > 0;
}

// ---------------------------------------------------------------------------
// TRunScoreClassification

TRunScoreClassification::TRunScoreClassification(int run) : run_(run) {}

TRunScoreClassification::~TRunScoreClassification() = default;

int TRunScoreClassification::StoredValue(TQXDbTimeInfos& timeInfos, int bib) {
    return timeInfos.RunScoreOf(bib, run_);
}

int TRunScoreClassification::PenaltyDecimals(TQXDbTimeInfos& /*timeInfos*/) {
    // The decimals come from the event context, not the table.
    return Context()->GetAvgSpeedAccuracy();
}

bool TRunScoreClassification::HasRankingValue(TQXDbTimeInfos& timeInfos, int bib) {
    // Run 1's score decides whether a bib is ranked, while StoredValue reads run_.
    return timeInfos.RunScoreOf(bib, 1) > 0;
}
