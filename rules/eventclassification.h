#pragma once
// TEventClassification: the base of the final rankings, which combine the
// heats of an event into one ranking. It decides from the event settings
// which heats count (FINAL_RANKING_USE_HEAT followed by the heat number),
// opens each counted heat's time-info table, builds and refreshes a heat
// ranking for each, takes the ranking of the heat on course from its caller
// (AddCurrentHeat), and answers the per-heat values, the statuses over heats
// and the bibs of a status. How the heats are combined belongs to the
// concrete rankings (eventtimeclassification.h; the knock-out ranking of the
// parallel and cross events derives from this class too).
//
// The used heats are numbered by their position among them, the heat index
// (1 to 10), which every per-heat operation takes; IsHeatCounted takes a
// heat number. At most ten heats count: further used heats are ignored.
//
// The heats that Load opened are owned here; the current heat's ranking and
// table stay its caller's. The ranking's own time-info table is the current
// heat's.
//
// Qt-free.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/containers/qxlist2.h"

#include <array>
#include <memory>

class TParameters;
class TQXDbStartList;
class THeatClassification;

class TEventClassification : public TQXClassification {
public:
    static constexpr int MaxHeats = 10;

    // Final-ranking types (FINAL_RANKING_TYPE).
    static constexpr int TypeSum = 0;                // the sum of every heat
    static constexpr int TypeBest = 1;               // the best heat
    static constexpr int TypeTwoBest = 2;            // the sum of the two best
    static constexpr int TypeThreeBest = 3;          // the sum of the three best
    static constexpr int TypeSmallestGap = 4;        // the smallest gap between two heats
    static constexpr int TypeLargestGap = 5;         // the largest gap between two heats
    static constexpr int TypeBestOfTwoPlusThird = 6; // best of heats 1 and 2, plus heat 3
    static constexpr int TypeBestOfTwoTwice = 7;     // best of heats 1 and 2, plus best of 3 and 4
    static constexpr int TypeNone = 8;               // nobody ranked over several heats

    // Tie-break modes, after the total.
    static constexpr int TieBreakNone = 0;
    static constexpr int TieBreakBestTimes = 1;  // heat times from the best, then points
    static constexpr int TieBreakWorstTimes = 2; // heat times from the worst
    static constexpr int TieBreakHeatByHeat = 3; // heat 1, then heat 2 ...

    // BibsWithStatus: the competitors ranked in the first heat and missing
    // from the second heat's start list (type 0 over two heats).
    static constexpr int StatusMissingFromSecondHeat = 99;

    TEventClassification();
    ~TEventClassification() override;

    // The union of the heats' candidates, in heat order.
    void FillCandidates(TQXListUnique<int>& candidates) override;
    // Both read the competitors' points once for the whole pass.
    void Refresh() override;
    void Update(int bib) override;

    // Reads the settings and opens the used heats among 1 to heatCount; the
    // heat after them is the current heat. The event ranking itself is not
    // refreshed.
    virtual void Load(int heatCount, TParameters* context);
    // The ranking of the current heat (not owned): its table becomes this
    // ranking's; it counts as a heat when the settings use the current heat.
    virtual void AddCurrentHeat(THeatClassification* ranking);
    // The table and ranking at a heat index; null outside 1..10 or unused.
    virtual TQXDbTimeInfos* GetHeatTimeInfos(int index);
    virtual THeatClassification* GetHeatRanking(int index);
    virtual bool IsKnockOutRanking() { return false; }
    // The heat ranking's answer at the heat index; 0 without one.
    virtual int GetHeatStatus(int index, int bib);
    virtual int GetHeatTime(int index, int bib);
    virtual int GetHeatSpeed(int index, int bib);
    virtual int GetHeatScore(int index, int bib);
    virtual int GetHeatAddedTime(int index, int bib);
    // 0 for a ranked bib (in the view while the filter is on); else its
    // highest status over the used heats.
    virtual int GetStatus(int bib);
    virtual bool IsHeatCounted(int heat, int bib) = 0;
    virtual bool HasStarted(int bib) = 0;
    virtual int CountFinishers() = 0;
    // Appends to `out` (not emptied first) the bibs of the status over the
    // used heats, each once, then sorts it; see StatusMissingFromSecondHeat.
    virtual void BibsWithStatus(int status, TQXList2<int>& out);

    int GetHeatCount() const { return count_; }
    // The heat number at a heat index; 0 outside.
    int GetUsedHeat(int index) const { return usedHeats_.Get(index); }
    // The heat index of a heat number; 0 when the heat is not used.
    int IndexOfHeat(int heat) const { return heat == 0 ? 0 : usedHeats_.LastIndexOf(heat); }
    int GetCurrentIndex() const { return currentIndex_; }
    int GetCurrentHeat() const { return currentHeat_; }
    bool GetUseCurrentHeat() const { return useCurrentHeat_; }
    int GetFinalRankingType() const { return finalRankingType_; }
    int GetTieBreakMode() const { return tieBreakMode_; }
    bool GetPointsTieBreak() const { return pointsTieBreak_; }
    bool GetOneTimeSuffices() const { return oneTimeSuffices_; }
    bool GetEqualAllowed() const { return equalAllowed_; }
    TParameters* GetContext() const { return context_; }
    TQXDbStartList* GetSecondHeatStartList() const { return secondHeatStartList_.get(); }

protected:
    // The heat index of the current heat while it counts among the used
    // heats; 0 when it does not.
    int CountedCurrentIndex() const;
    // The ranking of the only used heat; null unless exactly one is used.
    THeatClassification* SingleHeatRanking();
    int PointsOf(int bib);
    // For rankings that choose another tie-break than the event's.
    void SetTieBreakMode(int mode) { tieBreakMode_ = mode; }

private:
    void ReleaseHeats();
    // The answer of the heat ranking at the index; 0 without one.
    int AskHeatRanking(int index, int (THeatClassification::*reader)(int), int bib);

    TQXList2<int> usedHeats_;
    std::array<std::unique_ptr<TQXDbTimeInfos>, MaxHeats + 1> ownedTimeInfos_;
    std::array<std::unique_ptr<THeatClassification>, MaxHeats + 1> ownedRankings_;
    std::array<TQXDbTimeInfos*, MaxHeats + 1> heatTimeInfos_{};
    std::array<THeatClassification*, MaxHeats + 1> heatRankings_{};
    int count_ = 0;
    int currentIndex_ = 0;
    int currentHeat_ = 0;
    bool useCurrentHeat_ = false;
    int finalRankingType_ = TypeSum;
    int tieBreakMode_ = TieBreakNone;
    bool pointsTieBreak_ = false;
    bool oneTimeSuffices_ = false;
    bool equalAllowed_ = false;
    TParameters* context_ = nullptr;
    std::unique_ptr<TQXDbStartList> secondHeatStartList_;
};
