#pragma once
// TQXManageParallel: one knock-out round of a parallel event (DISCIPLINE 15),
// in which two competitors race side by side on two lanes. Each pairing is a
// duel; the winner goes on to the next round. The manager answers what the
// display and the final ranking ask about the round: a bib's duel and
// opponent, who won and by how much, the result cell's text and the lanes'
// colours.
//
// It measures nothing: the timing program writes the round's start list and
// its run tables into the event database, and the mediator writes the live
// lines into the run tables it gets from here. Duel d stands on start-list
// lines 2d - 1 (lane 1) and 2d (lane 2); a line with bib 0 is an empty place.
// Statuses are read from run 1's table only.
//
// While a ranking is set (ranked mode) the round is read as a ranking: a
// bib's result is its rank there. The display never sets one.
//
// The manager keeps at most 9 rounds' worth of duels (the level is held to
// 9) and reads runs 1 to 3 at most, the tables that its factory hands over;
// a run without a table reads as no time. Qt-free.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxownedholder.h"
#include "platform/core/color.h"
#include "platform/core/text.h"

#include <array>

class TQXClassification;
class TQXDbCompetitors;
class TQXDbParameters;
class TQXDbStartList;
class TQXDbTimeInfos;

class TQXManageParallel {
public:
    static constexpr int MaxLevel = 9;
    static constexpr int MaxRun = 9;
    // The runs that a duel's result counts at most.
    static constexpr int MaxCountedRun = 3;

    TQXManageParallel();
    virtual ~TQXManageParallel();
    TQXManageParallel(const TQXManageParallel&) = delete;
    TQXManageParallel& operator=(const TQXManageParallel&) = delete;

    // A level above MaxLevel is held to it.
    virtual void SetLevel(int level);
    virtual void SetInterNumber(int n) { interNumber_ = n; }
    virtual void SetDbParameters(TQXDbParameters* parameters) { parameters_ = parameters; }
    virtual void SetDbCompetitors(TQXDbCompetitors* competitors) { competitors_ = competitors; }
    // Deletes the previous list when it was owned.
    virtual void SetStartList(TQXDbStartList* startList, bool owned);
    // Runs 1 to 9; other runs are ignored. Deletes the run's previous table
    // when it was owned.
    virtual void SetRunTimeInfos(int run, TQXDbTimeInfos* timeInfos, bool owned);
    // Not owned; ranked mode while it is set.
    virtual void SetClassification(TQXClassification* classification) {
        classification_ = classification;
    }
    // Reads the round's settings from the parameters table (PARALLEL_*).
    virtual void LoadParameters();

    virtual TQXDbParameters* GetDbParameters() { return parameters_; }
    virtual TQXDbCompetitors* GetDbCompetitors() { return competitors_; }
    virtual TQXDbStartList* GetStartList() { return startList_.Get(); }
    // Null for a run outside 1..9.
    virtual TQXDbTimeInfos* GetRunTimeInfos(int run);
    virtual TQXClassification* GetClassification() { return classification_; }
    // The registered start-list editor on the round's list, in pairs; its
    // modal result, 0 while none is registered.
    virtual int EditStartList();
    virtual TColor GetLane1Color();
    virtual TColor GetLane2Color();
    virtual int GetLevel() { return level_; }
    virtual int GetInterNumber() { return interNumber_; }
    virtual int GetRunNumber() { return runNumber_; }
    virtual int GetDuelCount() { return duelCount_; }
    virtual int GetLaneCount() { return 2; }
    virtual int GetMaxGapRun1() { return maxGapRun1_; }
    // The bib's duel; 0 when the bib is not in the start list.
    virtual int GetDuelOf(int bib);
    // 0 undecided, 1 won, 2 lost; in ranked mode the bib's rank.
    virtual int GetDuelResult(int bib);
    // The bib's status in run 1.
    virtual int GetStatus(int bib);
    // 0 for a duel below 1, a lane other than 1 or 2, or an empty or absent
    // line.
    virtual int GetBibAt(int duel, int lane);
    // The bib of lane 1 when its result is `result`, else that of lane 2
    // when its result is; 0 otherwise and in ranked mode.
    virtual int GetDuelBibWithResult(int duel, int result);
    // The result cell: the winner text, "+" and the gap, the status text,
    // or in ranked mode the rank in parentheses.
    virtual WideString GetResultText(int bib);
    // C_DATA1 of the bib in a run; 0 in ranked mode.
    virtual int GetRunData1(int bib, int run);
    virtual int GetRunTime(int bib, int run);
    virtual int GetRunData2(int bib, int run);
    virtual int GetRunInter(int bib, int run, int n);
    virtual int GetRunSpeed(int bib, int run, int n);
    // How far the bib is behind its opponent; 0 for the winner.
    virtual int GetGap(int bib);
    // The sum of the bib's times of runs 1..runs, runs beyond the counted
    // ones not read; 0 as soon as one is 0.
    virtual int GetTotalTime(int bib, int runs);
    // Writes the bib onto the lane of the duel, appending empty lines up to
    // it; a database error leaves the list as it was.
    virtual void SetBibAt(int duel, int lane, int bib);
    // Exchanges the bibs of the duel's two lanes; a database error leaves
    // the list as it was.
    virtual void SwapLanes(int duel);
    // Every bib that won its duel, in start-list order; empty in ranked mode.
    virtual void GetWinners(TQXList2<int>& out);

    // The bib racing the bib in its duel; 0 for none.
    int GetOpponent(int bib);

private:
    struct Totals {
        int bib = 0;
        int opponent = 0;
    };

    bool IsRanked() const { return classification_ != nullptr; }
    TQXDbTimeInfos* Table(int run) const;
    // The runs that the duel's totals read.
    int CountedRuns() const;
    // Times of both over the counted runs; with `pairedOnly` a run counts
    // only when both have a time.
    Totals TimeTotals(int bib, int opponent, bool pairedOnly);
    Totals Data1Totals(int bib, int opponent);
    WideString WinnerText() const;
    WideString GapText(int gap) const;

    int level_ = 0;
    int interNumber_ = 0;
    int runNumber_ = 1;
    int duelCount_ = 0;
    int maxGapRun1_ = 0;
    bool lane1Red_ = true;
    TQXDbParameters* parameters_ = nullptr;
    TQXDbCompetitors* competitors_ = nullptr;
    TQXOwnedHolder<TQXDbStartList> startList_;
    // Index 0 is not used.
    std::array<TQXOwnedHolder<TQXDbTimeInfos>, MaxRun + 1> runs_;
    TQXClassification* classification_ = nullptr;
};
