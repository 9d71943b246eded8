#pragma once
// The rankings of one heat, from that heat's time-info table: by finish time
// (THeatTimeClassification), by the time at one intermediate
// (THeatInterTimeClassification), by speed (THeatSpeedClassification) or by
// the judges' score of a run (TRunScoreClassification). The event rankings
// keep one per used heat; the display ranks the heat on course with one.
//
// THeatClassification adds to the ranking base what every heat ranking
// shares: the event context, the points tie-break of the cross
// qualifications (DISCIPLINE 41 and 141, higher points first between equal
// times), an optional extra list of bibs that ranks listed DNF competitors
// behind the valid ones in list order, the count of finishers, the bibs of a
// status and the gap to the leader.
//
// Statuses are the table's codes (0 valid, 1 DNS, 2 DNF, 3 DSQ, 4 DIC),
// lower first; times, penalties and intermediates are milliseconds cut to
// the table's precision, 0 meaning none. Every comparator ends with the bib,
// the higher bib first, and each ranking's sort key (see qxsortkey.h) says
// the same as its comparator, so that both sorts of the base give one order.
//
// Qt-free.

#include "Common/Qxlib/classification/qxclassification.h"

#include <memory>

class TParameters;

class THeatClassification : public TQXClassification {
public:
    THeatClassification();
    ~THeatClassification() override;

    // Every bib with a row, then the extra list's bibs that have none.
    void FillCandidates(TQXListUnique<int>& candidates) override;
    // Both read the competitors' points once for the whole pass.
    void Refresh() override;
    void Update(int bib) override;

    // Equal ranks allowed again, the context kept (not owned), the points
    // tie-break on for the cross qualifications.
    virtual void SetParameters(TParameters* context);
    // The list replaces the current one, which is deleted first when it was
    // owned; an owned list is deleted with the ranking.
    virtual void SetExtraList(TQXListUnique<int>* list, bool owned);
    virtual TQXListUnique<int>* GetExtraList() { return extraList_; }
    // The ranked count; with an extra list, the position of the last valid
    // entry (the listed DNF competitors at the end do not count).
    virtual int CountFinishers();
    // The bibs of the status in ascending order (emptied first); for DNF,
    // without those of the extra list.
    virtual void BibsWithStatus(int status, TQXList2<int>& out);
    // The status of the bib in the table; 0 without one.
    virtual int GetStatus(int bib);
    // How far the bib is behind the leader (the first entry of the view
    // while the filter is on); `byInter` tells a gap measured at an
    // intermediate.
    virtual int GetGap(int bib, bool& byInter) = 0;

    bool GetEqualAllowed() const { return equalAllowed_; }
    bool GetPointsTieBreak() const { return pointsTieBreak_; }
    TParameters* GetContext() const { return context_; }

protected:
    // The set context, else the program's.
    TParameters* Context();
    int PointsOf(int bib);
    // The bib's position in the extra list, 0 when absent or without one.
    int ExtraPositionOf(int bib) const;
    // The DNF status with an extra list: ranked by the list.
    bool IsListedStatus(int status);
    // The key of a bib ranked by status and extra list only (a status other
    // than 0): no tie values, as such bibs share no rank.
    void AddStatusKey(int bib, int status, bool points, TQXSortKey& key);
    // The comparators' last steps for two bibs of one status.
    bool TailIsBetter(int a, int b, int status, bool points);

private:
    bool equalAllowed_ = true;
    bool pointsTieBreak_ = false;
    TParameters* context_ = nullptr;
    TQXListUnique<int>* extraList_ = nullptr;
    std::unique_ptr<TQXListUnique<int>> ownedExtraList_;
};

// By total = time + penalty (a penalty without a time does not count), then,
// with intermediates, the competitors still on course by their latest
// intermediate; equal totals share a rank.
class THeatTimeClassification : public THeatClassification {
public:
    THeatTimeClassification();
    ~THeatTimeClassification() override;

    bool IsRanked(int bib) override;
    bool IsBetter(int a, int b) override;
    bool IsEqual(int a, int b) override;
    int GetTime(int bib) override;
    int GetGap(int bib, bool& byInter) override;
    bool HasSortKeys() override { return true; }
    bool GetSortKey(int bib, TQXSortKey& key) override;

    // The intermediate count becomes the event's INTER_NUMBER.
    void LoadInterNumber();
    void SetInterCount(int count) { interCount_ = count; }
    int GetInterCount() const { return interCount_; }

private:
    int64_t HeatTotalOf(int bib);
    // The last intermediate that can hold a time: the intermediate count,
    // at most nine. The comparators walk from it down to 1.
    int LatestInter() const;

    int interCount_ = 0;
};

// By the time at intermediate N; with the earlier intermediates included,
// those who have not reached N yet follow by the latest one they reached.
class THeatInterTimeClassification : public THeatClassification {
public:
    explicit THeatInterTimeClassification(int inter);
    ~THeatInterTimeClassification() override;

    bool IsRanked(int bib) override;
    bool IsBetter(int a, int b) override;
    bool IsEqual(int a, int b) override;
    int GetTime(int bib) override;
    int GetAddedTime(int /*bib*/) override { return 0; }
    int GetGap(int bib, bool& byInter) override;
    bool HasSortKeys() override { return true; }
    bool GetSortKey(int bib, TQXSortKey& key) override;

    void IncludeEarlierInters() { includeEarlier_ = true; }
    bool GetIncludeEarlier() const { return includeEarlier_; }
    int GetInter() const { return inter_; }

private:
    // The last earlier intermediate that can hold a time: N - 1, at most
    // nine.
    int LatestEarlierInter() const;

    int inter_;
    bool includeEarlier_ = false;
};

// A ranking by one value, the higher first (speed, score): a valid
// competitor's stored value less the penalty cut to a number of decimals.
// Ranked when valid and the ranking's condition holds; ordered by status,
// then by the value among the valid ones, who share a rank on one value.
class THeatValueClassification : public THeatClassification {
public:
    ~THeatValueClassification() override;

    bool IsRanked(int bib) override;
    bool IsBetter(int a, int b) override;
    bool IsEqual(int a, int b) override;
    int GetTime(int /*bib*/) override { return 0; }
    bool IsTimeRanking() override { return false; }
    // The leader's value less the bib's; 0 for a bib without a value.
    int GetGap(int bib, bool& byInter) override;
    bool HasSortKeys() override { return true; }
    bool GetSortKey(int bib, TQXSortKey& key) override;

protected:
    THeatValueClassification();
    // The value less the penalty; 0 for bib 0 or an invalid competitor, the
    // stored value itself when below 1.
    int ValueOf(int bib);
    // The bib's stored value, and the decimals its penalty is cut to.
    virtual int StoredValue(TQXDbTimeInfos& timeInfos, int bib) = 0;
    virtual int PenaltyDecimals(TQXDbTimeInfos& timeInfos) = 0;
    // The condition of a valid competitor to be ranked.
    virtual bool HasRankingValue(TQXDbTimeInfos& timeInfos, int bib) = 0;
};

// By speed 1 less the penalty cut to the speed decimals.
class THeatSpeedClassification : public THeatValueClassification {
public:
    THeatSpeedClassification();
    ~THeatSpeedClassification() override;

    bool IsSpeedRanking() override { return true; }
    int GetSpeed(int bib) override { return ValueOf(bib); }

protected:
    int StoredValue(TQXDbTimeInfos& timeInfos, int bib) override;
    int PenaltyDecimals(TQXDbTimeInfos& timeInfos) override;
    bool HasRankingValue(TQXDbTimeInfos& timeInfos, int bib) override;
};

// By the judges' score of run R less the penalty cut to the event's average
// speed decimals. Only competitors scored in run 1 are ranked, whatever the
// run.
class TRunScoreClassification : public THeatValueClassification {
public:
    explicit TRunScoreClassification(int run);
    ~TRunScoreClassification() override;

    bool IsScoreRanking() override { return true; }
    int GetScore(int bib) override { return ValueOf(bib); }

    int GetRun() const { return run_; }

protected:
    int StoredValue(TQXDbTimeInfos& timeInfos, int bib) override;
    int PenaltyDecimals(TQXDbTimeInfos& timeInfos) override;
    bool HasRankingValue(TQXDbTimeInfos& timeInfos, int bib) override;

private:
    int run_;
};
