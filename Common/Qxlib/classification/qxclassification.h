#pragma once
// The ranking base. Every ranking of the system (heat, intermediate, event,
// knock-out and qualifying rankings) is a list of integers (bibs, or record
// keys for the knock-out ranking) kept in ranked order by a comparator that
// the concrete ranking supplies: which candidates exist, which of them are
// ranked, which of two ranks first, which two share a rank.
//
// TQXCustomClassification holds the ranked list, sorts it, answers positions
// and ranks with ties, and offers a filtered view restricted to a selection
// of bibs. TQXClassification binds a ranking to the time-info table of a heat
// and ranks by time plus penalty by default.
//
// Two sorts, one order. The literal sort passes over the list exchanging
// neighbours until a pass exchanges nothing, asking IsBetter at every step;
// it defines the order of any comparator, even one that is not transitive,
// and stays the production sort of the rankings that have such a comparator.
// The keyed sort asks each candidate's key once per refresh (GetSortKey, see
// qxsortkey.h) and sorts the keys stably; for a comparator that is a strict
// total order (every comparator of the system ends with the bib) both give
// the same order, the keyed one in n log n instead of up to n^2 comparator
// calls that each read the time tables. A ranking that overrides IsRanked,
// IsBetter or IsEqual therefore overrides GetSortKey to match them, or
// answers false to HasSortKeys.
//
// Ranks and ranks within a group are worked out when first asked after a
// change and kept until the next one, for the positions up to the one asked:
// the display asks for a page of them every 100 ms.
//
// Qt-free; it reads the time-info and competitor tables of the database layer.

#include "Common/Qxlib/classification/qxsortkey.h"
#include "Common/Qxlib/containers/qxlistunique.h"
#include "platform/core/text.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TQXDbCompetitors;
class TQXDbTimeInfos;
class TQXCustomClassification;

// A sum of times worked out in 64 bits, brought back to the 32-bit range of
// a race time: beyond it the answer stays at the nearest end instead of
// wrapping.
int32_t SaturateToInt32(int64_t value);

// The rank of a bib among the ranked competitors whose record has the same
// text in the field (category, sex): one more than the number of them ranked
// strictly better, so that members tied overall share their rank in the
// group. 0 when the bib is not in the ranking (its filtered view while the
// filter is on), its field is empty, or a table or ranking is missing.
int GetRankInGroup(int bib, int field, TQXDbCompetitors* competitors,
                   TQXCustomClassification* ranking);

class TQXCustomClassification {
public:
    TQXCustomClassification();
    virtual ~TQXCustomClassification();
    TQXCustomClassification(const TQXCustomClassification&) = delete;
    TQXCustomClassification& operator=(const TQXCustomClassification&) = delete;

    // The comparator.
    // Fills the list (in place) with the bibs that may be ranked.
    virtual void FillCandidates(TQXListUnique<int>& candidates) = 0;
    virtual bool IsRanked(int bib) = 0;
    // True when a ranks strictly before b.
    virtual bool IsBetter(int a, int b) = 0;
    // True when a and b share a rank.
    virtual bool IsEqual(int a, int b) = 0;
    // The number of places a ranked bib is moved back after the sort.
    virtual int GetMoveBack(int bib) = 0;

    // The ranking time in milliseconds; 0 here.
    virtual int GetTime(int /*bib*/) { return 0; }
    // Empties the ranked list and the view; selection and filter stay.
    virtual void Clear();
    // Places one bib again: removes it, and puts it back in order when it is
    // ranked. The other entries are not looked at again.
    virtual void Update(int bib);
    // Fills the candidates, keeps the ranked ones and sorts them.
    virtual void Refresh();
    // Switches the filter on and restricts the ranking to these bibs, in the
    // order given (a bib given twice counts once).
    virtual void SetSelection(const TQXList2<int>& bibs);
    virtual void SetSelection(const TQXListUnique<int>& bibs);
    // Switches the filter off; the selection is kept.
    virtual void FilterOff();

    // The keyed sort. A ranking answers true to HasSortKeys when GetSortKey
    // matches its comparator; GetSortKey answers IsRanked and, for a ranked
    // bib, fills the key (given empty): a lower key ranks first, and two
    // ranked bibs share a rank exactly when their keys tie.
    virtual bool HasSortKeys() { return false; }
    virtual bool GetSortKey(int bib, TQXSortKey& key);

    // Whether the entries are record keys (C_IDX) instead of bibs, as in the
    // knock-out ranking: callers map a bib to its record before they ask,
    // and the group of an entry is read from its record directly.
    virtual bool HoldsRecordKeys() { return false; }

    // Chooses the literal sort even where keys exist (false by default).
    void SetLiteralSort(bool literal) { literalSort_ = literal; }
    bool GetLiteralSort() const { return literalSort_; }

    // Readers of the ranking: the filtered view while the filter is on, else
    // the ranked list. Positions are 1-based; 0 means none.
    int Count() const;
    int Item(int position) const;
    int Rank(int position);
    int IndexOf(int bib) const;
    int RankOf(int bib);
    // The position in the ranked list whatever the filter.
    int IndexOfUnfiltered(int bib) const;
    // The number of ranked entries whatever the filter.
    int CountUnfiltered() const { return ranked_.Count(); }
    bool IsFilterOn() const { return filterOn_; }

private:
    friend int GetRankInGroup(int, int, TQXDbCompetitors*, TQXCustomClassification*);

    // Puts a bib behind every entry it does not beat.
    void InsertSorted(int bib);
    // Moves a ranked bib back by its GetMoveBack; true when it moved.
    bool ApplyMoveBack(int bib);
    // Rebuilds the filtered view from the ranked list (nothing while the
    // filter is off).
    void RebuildView();

    bool UsesKeys() { return !literalSort_ && HasSortKeys(); }
    void RefreshByKeys();
    void RefreshLiteral();
    void SortLiteral();
    void UpdateByKey(int bib);
    void UpdateLiteral(int bib);
    void MoveEntry(int from, int to);
    void MoveBackAll();
    // Switches the filter on; true when the bibs are the selection already
    // and the view is current, so that nothing is to be rebuilt.
    bool KeepsSelection(const TQXList2<int>& bibs);
    // Notes that the ranked list changed: with the filter on the view
    // follows it, with the filter off the view falls behind.
    void ListChanged(bool viewConcerned);
    void Changed() { ++generation_; }

    // The list the readers work on.
    const TQXListUnique<int>& Current() const { return filterOn_ ? view_ : ranked_; }
    bool SharesRankWithPrevious(int position);
    void ExtendRanks(int position);
    int GroupRank(int bib, int field, TQXDbCompetitors* competitors);
    struct GroupRanks;
    int GroupOf(GroupRanks& cache, int bib);

    bool filterOn_ = false;
    bool literalSort_ = false;
    TQXListUnique<int> ranked_;
    TQXListUnique<int> selection_;
    TQXListUnique<int> view_;
    // The view holds the ranked list filtered by the selection as it is now;
    // false once the ranked list changed while the filter was off.
    bool viewCurrent_ = true;

    // While keysInOrder_, keys_[p - 1] is the key of the ranked entry at p
    // and the ranked list is in key order (a keyed refresh, then keyed
    // updates). A literal sort or a move-back ends it until the next keyed
    // refresh.
    std::vector<TQXSortKey> keys_;
    bool keysInOrder_ = true;
    // The keyed refresh's buffers, kept for their room.
    struct Scratch {
        struct Entry {
            int64_t lead; // the key's first value
            uint32_t index;
        };
        std::vector<int> bibs;
        std::vector<TQXSortKey> keys;
        std::vector<Entry> order;
    };
    Scratch scratch_;

    // Ranks and group ranks of the current list, for positions 1 up to the
    // highest one asked since the last change.
    uint64_t generation_ = 0;
    uint64_t ranksGeneration_ = 0;
    std::vector<int> ranks_; // ranks_[p]; ranks_[0] unused
    struct GroupState {
        int members = 0;
        int lastRank = 0;
        int membersAtLastRank = 0;
    };
    struct GroupRanks {
        TQXDbCompetitors* competitors = nullptr;
        int field = 0;
        int tableVersion = 0;
        uint64_t generation = 0;
        std::unordered_map<int, int> groupOf;             // bib -> group number
        std::unordered_map<WideString, int> groupNumbers; // field text -> group number
        std::vector<int> ranks;                           // ranks[p]; ranks[0] unused
        std::vector<GroupState> states;                   // per group number
    };
    std::vector<std::unique_ptr<GroupRanks>> groupRanks_;
};

// A ranking bound to the time-info table of a heat. By default it ranks the
// bibs that have a row, a status of 0 (or below) and a positive time, by
// total = time + added time (the penalty) - correction, the lower total
// first and the lower bib first among equal totals; equal totals share a
// rank. Every answer is false or 0 while no table is set.
class TQXClassification : public TQXCustomClassification {
public:
    TQXClassification();
    ~TQXClassification() override;

    void FillCandidates(TQXListUnique<int>& candidates) override;
    bool IsRanked(int bib) override;
    bool IsBetter(int a, int b) override;
    bool IsEqual(int a, int b) override;
    int GetMoveBack(int /*bib*/) override { return 0; }
    int GetTime(int bib) override;
    bool HasSortKeys() override { return true; }
    bool GetSortKey(int bib, TQXSortKey& key) override;

    // The time-info table is not owned.
    virtual void SetTimeInfos(TQXDbTimeInfos* timeInfos) { timeInfos_ = timeInfos; }
    virtual TQXDbTimeInfos* GetTimeInfos() { return timeInfos_; }
    virtual bool IsTimeRanking() { return true; }
    virtual int GetTimeAt(int position) { return GetTime(Item(position)); }
    virtual int GetAuxValueA() { return 0; }
    virtual int GetAuxValueB() { return 0; }
    // Stored and answered; nothing decides on these two flags.
    virtual void SetUserFlag(bool value) { userFlag_ = value; }
    virtual bool GetUserFlag() { return userFlag_; }
    virtual void SetUseCorrection(bool value) { useCorrection_ = value; }
    virtual bool GetUseCorrection() { return useCorrection_; }
    // The time of the counted heats before the current one; 0 here.
    virtual int GetPreviousHeatsTime(int /*bib*/) { return 0; }
    virtual bool GetContextFlag() { return contextFlag_; }
    virtual void SetContextFlag(bool value) { contextFlag_ = value; }
    virtual bool IsSpeedRanking() { return false; }
    virtual int GetSpeedAt(int position) { return GetSpeed(Item(position)); }
    virtual int GetSpeed(int /*bib*/) { return 0; }
    virtual bool IsScoreRanking() { return false; }
    virtual int GetScoreAt(int position) { return GetScore(Item(position)); }
    virtual int GetScore(int /*bib*/) { return 0; }
    // The penalty of the bib, cut to the table's time precision.
    virtual int GetAddedTime(int bib);
    // The table's correction of the bib while the correction is in use.
    virtual int GetCorrection(int bib);
    virtual bool GetAuxFlagA() { return false; }
    virtual long double GetAuxRealAt(int position) { return GetAuxReal(Item(position)); }
    virtual long double GetAuxReal(int /*bib*/) { return 0; }
    virtual bool GetAuxFlagB() { return false; }
    virtual long double GetAuxRealBAt(int position) { return GetAuxRealB(Item(position)); }
    virtual long double GetAuxRealB(int /*bib*/) { return 0; }
    virtual int GetAuxIntAt(int position) { return GetAuxInt(Item(position)); }
    virtual int GetAuxInt(int /*bib*/) { return 0; }
    virtual int GetAuxValueC() { return 0; }

protected:
    // Time + added time - correction, in 64 bits so that no sum wraps; the
    // second form with the time already read.
    int64_t TotalOf(int bib);
    int64_t TotalOf(int bib, int time);

private:
    TQXDbTimeInfos* timeInfos_ = nullptr;
    bool userFlag_ = false;
    bool contextFlag_ = false;
    bool useCorrection_ = true;
};
