#pragma once
// The final rankings of the timed events: each competitor's heat values over
// the used heats (heat times, or heat speeds) combine into one total by the
// event's final-ranking type, which also decides who is ranked; the ranked
// competitors are ordered by heats counted and total, then by the tie-break
// mode, then (times, cross qualifications) by points, then by the higher
// bib. TEventTimeClassification is the final ranking of every event that is
// not a knock-out event; TEventSpeedClassification differs where a higher
// speed is better. Over one used heat both are the heat ranking itself.
//
// Totals are worked out in 64 bits and brought back to the 32-bit range of
// a race time. The tie-break that goes heat by heat can be cyclic (three
// competitors each beating the next), so only the literal sort of the base
// defines its order: a ranking in that mode sorts literally; every other has
// sort keys that say what its comparator says.
//
// Qt-free.

#include "rules/eventclassification.h"

#include <cstdint>
#include <vector>

class TEventTotalClassification : public TEventClassification {
public:
    ~TEventTotalClassification() override;

    bool IsRanked(int bib) override;
    bool IsBetter(int a, int b) override;
    bool IsEqual(int a, int b) override;
    bool HasSortKeys() override;
    bool GetSortKey(int bib, TQXSortKey& key) override;
    // Type 0: the sum of the heats' penalties; 0 for the other types.
    int GetAddedTime(int bib) override;
    bool IsHeatCounted(int heat, int bib) override;
    bool HasStarted(int bib) override;
    int CountFinishers() override;

    // The heats with a value and the total of the bib; `countedHeats`, when
    // given, receives the heat indexes that make the total, the best first.
    // Without the current heat, the current heat (while it counts) is left
    // out.
    virtual void ComputeTotal(int bib, int& heatsCounted, int& total, TQXList2<int>* countedHeats,
                              bool withCurrentHeat);
    // 1 when a ranks first, -1 when b does, 0 for a tie: heats counted and
    // total by type, then the tie-break mode.
    virtual int Compare(int a, int b);

protected:
    // higherFirst: a higher heat value is better (speeds).
    explicit TEventTotalClassification(bool higherFirst);
    // The bib's value in the heat at the index; 0 for none.
    virtual int HeatValue(int index, int bib) = 0;
    // The total of ComputeTotal with the current heat.
    int TotalWithCurrentHeat(int bib);

private:
    // The values of the used heats: value[k] for heat index k.
    struct HeatValues {
        int count = 0;
        std::array<int, MaxHeats + 1> value{};
    };
    struct Total {
        int heats = 0;
        int total = 0;
    };

    void ReadHeatValues(int bib, HeatValues& values);
    Total TotalOf(const HeatValues& values, int skippedIndex, TQXList2<int>* countedHeats);
    bool IsRankedBy(const HeatValues& values);
    int CompareBy(int a, int b, const HeatValues& va, const HeatValues& vb);
    // The positive heat values in the tie-break mode's order.
    std::vector<int> TieBreakValues(const HeatValues& values);
    // Lower first; speeds: higher first, except the gaps of types 4 and 5.
    bool HigherTotalFirst() const;
    int CompareTotals(int64_t a, int64_t b) const;
    // The heats-counted rule of the type: how many heats at most weigh.
    int CountedHeatsWeight(int heats) const;

    bool higherFirst_;
};

class TEventTimeClassification : public TEventTotalClassification {
public:
    TEventTimeClassification();
    ~TEventTimeClassification() override;

    // The total over the used heats.
    int GetTime(int bib) override;
    bool IsTimeRanking() override;
    // Type 8: the ranking shows no time.
    bool GetAuxFlagB() override;
    // Type 0, or type 6 with the current heat third: the total of the
    // counted heats before the current one.
    int GetPreviousHeatsTime(int bib) override;

protected:
    int HeatValue(int index, int bib) override { return GetHeatTime(index, bib); }
};

class TEventSpeedClassification : public TEventTotalClassification {
public:
    TEventSpeedClassification();
    ~TEventSpeedClassification() override;

    int GetTime(int /*bib*/) override { return 0; }
    bool IsTimeRanking() override { return false; }
    bool IsSpeedRanking() override { return true; }
    // The total over the used heats.
    int GetSpeed(int bib) override;

protected:
    int HeatValue(int index, int bib) override { return GetHeatSpeed(index, bib); }
};
