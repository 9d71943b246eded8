#pragma once
// TEventParallelClassification: the final ranking of a parallel event
// (DISCIPLINE 15) or a cross event (24, 42, 142). Places do not come from
// adding times but from how far each competitor got in the knock-out rounds,
// how the deciding duel or heat ended, and, for those eliminated in the
// qualifying event, from the qualification.
//
// Its entries are competitor record keys (C_IDX of the event's competitor
// table), not bibs: every entry, every comparator argument and every list it
// fills holds a record key. A caller that holds a bib maps it first
// (KeyOfBib) before RankOf, IndexOf, SetSelection or a rank within a group.
//
// Load reads everything from the event at that moment: one round manager
// per round, the qualifying ranking (asked for once: the round managers get
// the same one), and for each competitor the last round whose start list
// holds it, its final class (the duel result or heat place that decides,
// or 1000 + a status class) and its total time. Refresh only sorts them
// again; the owner builds and loads a new ranking to follow the rounds.
//
// The comparator is not a strict weak order (a competitor without a
// qualifying rank is ordered against the others by the bib alone, which can
// close a cycle), so the ranking is sorted by the base's literal pass that
// exchanges neighbours until nothing moves, which defines the order of any
// comparator; every value it compares is read at Load, so a pass costs no
// table reads.
//
// Qt-free.

#include "rules/eventclassification.h"

#include <array>
#include <memory>
#include <unordered_map>

class TExternQualifClassification;
class TQXDbCompetitors;
class TQXManageParallel;
class TQXManageSkicross;

class TEventParallelClassification : public TEventClassification {
public:
    // The round arrays hold rounds 1 to 9; more rounds are not read.
    static constexpr int MaxRounds = 9;
    // A final class above this is a status class.
    static constexpr int StatusClassBase = 1000;

    TEventParallelClassification();
    ~TEventParallelClassification() override;

    // The participants.
    void FillCandidates(TQXListUnique<int>& candidates) override;
    bool IsRanked(int /*competitor*/) override { return true; }
    bool IsBetter(int a, int b) override;
    bool IsEqual(int a, int b) override;
    bool HasSortKeys() override { return false; }
    bool HoldsRecordKeys() override { return true; }
    int GetPreviousHeatsTime(int /*competitor*/) override { return 0; }
    // Builds the round managers, the participants and their standings from
    // `context`'s event; the heat count is not used.
    void Load(int heatCount, TParameters* context) override;
    // Only takes the current heat's table as the ranking's own.
    void AddCurrentHeat(THeatClassification* ranking) override;
    bool IsKnockOutRanking() override { return true; }
    bool IsHeatCounted(int /*heat*/, int /*competitor*/) override { return false; }
    // Ranked, or out of the qualification with a status above DNS.
    bool HasStarted(int competitor) override;
    int CountFinishers() override { return Count(); }
    // Appends, in bib order, the competitors not ranked whose status in the
    // qualification is `status`; nothing without a qualifying ranking.
    void BibsWithStatus(int status, TQXList2<int>& out) override;

    // The competitor's standing; 0 for one that has none.
    int GetTotalTime(int competitor) const;
    int GetRoundReached(int competitor) const;
    int GetFinalClass(int competitor) const;

    int GetRoundCount() const { return roundCount_; }
    const TQXList2<int>& GetParticipants() const { return participants_; }
    TExternQualifClassification* GetQualifying() const { return qualifying_.get(); }
    // The round's manager; null outside 1..round count or of the other kind.
    TQXManageParallel* GetManageParallel(int round) const;
    TQXManageSkicross* GetManageSkicross(int round) const;

    // The record key of a bib of the event; 0 for none.
    int KeyOfBib(int bib) const;
    // The bib of a record key; 0 for none.
    int BibOfKey(int competitor) const;

private:
    // What the comparator reads of a participant, gathered at Load.
    struct Standing {
        int round = 0; // the round reached
        bool hasClass = false;
        int finalClass = 0;
        int totalTime = 0;  // 0: none
        int qualifRank = 0; // 0: none
        int bib = 0;
    };

    void Reset();
    // Enters the competitor of a bib met in a round's start list, its
    // standing that of this round; null for a bib without a record.
    Standing* Enter(int bib, int round, bool reachedFinal);
    void LoadParallelRounds();
    void LoadCrossRounds();
    // An empty standing for a competitor without one.
    const Standing& StandingOf(int competitor) const;

    TParameters* eventContext_ = nullptr;
    TQXDbCompetitors* competitors_ = nullptr;
    TQXList2<int> participants_;
    int roundCount_ = 0;
    bool totalTimeTieBreak_ = false;
    bool qualifRankTieBreak_ = false;
    bool usePlaces_ = false;
    std::unique_ptr<TExternQualifClassification> qualifying_;
    std::array<std::unique_ptr<TQXManageParallel>, MaxRounds + 1> parallelRounds_;
    std::array<std::unique_ptr<TQXManageSkicross>, MaxRounds + 1> crossRounds_;
    std::unordered_map<int, Standing> standings_;
};
