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
// Load opens one round manager per round (at most the nine rounds counted
// back from the final, so the final is always read) and the qualifying
// ranking, asked for once: the round managers get the same one. Each
// refresh reads the standings again from the rounds' tables as memory holds
// them (the last round whose start list holds a competitor, its final class
// and total time), so the ranking follows the rounds as their tables
// change: ReloadRounds reads again the tables that the timing program
// wrote, and a round shared with the display (ShareRound) brings the live
// lines' values, all without asking anything again.
//
// Final classes: 0 while a deciding duel or heat has no result (both
// finalists of an undecided final share first place); the duel result or
// the heat place where it decides (the last round, or every cross round
// with SKICROSS_FINAL_RANKING_USEPLACES); a competitor with a status comes
// after every competitor placed in such a round, by its status class
// (1000 + class) when the event's setting gives one, else at 1000. The
// competitors eliminated in the qualifying event follow every round,
// ordered by their qualifying rank (equal ranks share a place).
//
// The comparator is not a strict weak order (with the qualifying-rank
// tie-break, a competitor of a round without a qualifying rank is ordered
// against the others by the bib alone, which can close a cycle), so the
// ranking is sorted by the base's literal pass that exchanges neighbours
// until nothing moves, which defines the order of any comparator; every
// value it compares is read before the pass, so a pass costs no table
// reads.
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
    // The round arrays hold 9 rounds, counted back from the final.
    static constexpr int MaxRounds = 9;
    // A final class from this on is a status: 1000 without a status class,
    // 1000 + the class otherwise.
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
    // Builds the round managers and the qualifying ranking from `context`'s
    // event, then reads the standings; the heat count is not used.
    void Load(int heatCount, TParameters* context) override;
    // Reads the standings from the rounds as their tables stand, then sorts.
    void Refresh() override;
    // A result of one competitor moves its opponents too: a whole refresh.
    void Update(int competitor) override;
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

    // The round of heat `heat` is read through the given manager (not owned;
    // null gives the ranking's own back) instead of the ranking's own: the
    // display's manager of the round on course, whose tables the live lines
    // write in memory and the display reloads itself. The manager must
    // outlive the ranking or be unshared first.
    void ShareRound(int heat, TQXManageParallel* manager);
    void ShareRound(int heat, TQXManageSkicross* manager);
    // Reads again the ranking settings and the tables of its own rounds
    // (start lists, runs, heat results) that changed in the database, and
    // builds the rounds again when their number changed; true when anything
    // changed (the next refresh then reads the new standings). Asks nothing.
    bool ReloadRounds();

    // The competitor's standing; 0 for one that has none.
    int GetTotalTime(int competitor) const;
    int GetRoundReached(int competitor) const;
    int GetFinalClass(int competitor) const;

    // The number of the last round (the final): the event's knock-out round
    // count; rounds before the ninth counted back from it are not read.
    int GetRoundCount() const { return roundCount_; }
    const TQXList2<int>& GetParticipants() const { return participants_; }
    TExternQualifClassification* GetQualifying() const { return qualifying_.get(); }
    // The manager read for the round of heat `round`; null for a round not
    // read or of the other kind.
    TQXManageParallel* GetManageParallel(int round) const;
    TQXManageSkicross* GetManageSkicross(int round) const;

    // The record key of a bib of the event; 0 for none.
    int KeyOfBib(int bib) const;
    // The bib of a record key; 0 for none.
    int BibOfKey(int competitor) const;

private:
    // What the comparator reads of a participant, gathered before a sort.
    struct Standing {
        int round = 0; // the round reached; 0 out in the qualification
        bool hasClass = false;
        int finalClass = 0;
        int totalTime = 0;  // 0: none
        int qualifRank = 0; // 0: none
        int bib = 0;
    };

    void Reset();
    void ReadSettings();
    // The managers of the rounds counted back from the final.
    void MakeRounds();
    // The slot of a round in the arrays; 0 for a round not read.
    int SlotOf(int round) const;
    void ReadStandings();
    // Enters the competitor of a bib met in a round's start list, its
    // standing that of this round; null for a bib without a record.
    Standing* Enter(int bib, int round, bool reachedFinal);
    void ReadParallelRounds();
    void ReadCrossRounds();
    int QualifRankOf(int competitor);
    // An empty standing for a competitor without one.
    const Standing& StandingOf(int competitor) const;

    TParameters* eventContext_ = nullptr;
    TQXDbCompetitors* competitors_ = nullptr;
    bool parallel_ = false;
    bool cross_ = false;
    TQXList2<int> participants_;
    int roundCount_ = 0;
    int firstRound_ = 1;
    bool totalTimeTieBreak_ = false;
    bool qualifRankTieBreak_ = false;
    bool usePlaces_ = false;
    int statusMode_ = 0;
    std::unique_ptr<TExternQualifClassification> qualifying_;
    // Slot s holds round firstRound_ + s - 1; slot 0 stays empty.
    std::array<std::unique_ptr<TQXManageParallel>, MaxRounds + 1> parallelRounds_;
    std::array<std::unique_ptr<TQXManageSkicross>, MaxRounds + 1> crossRounds_;
    int sharedRound_ = 0;
    TQXManageParallel* sharedParallel_ = nullptr;
    TQXManageSkicross* sharedCross_ = nullptr;
    // The codex's competitors of the qualifying ranking, in its order.
    TQXList2<int> qualifiers_;
    std::unordered_map<int, int> qualifRanks_;
    std::unordered_map<int, Standing> standings_;
};
