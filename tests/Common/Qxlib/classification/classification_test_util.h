#pragma once
// Fixtures of the ranking-base tests: a ranking over values the test sets,
// and a heat's time-info table in an event database, written by the timing
// program through a second connection, beside a competitor table.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "tests/support/db_fixtures.h"
#include "tests/Common/Qxlib/db/test_records.h"
#include "tests/support/ranking_paths.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// A bib is ranked when it has a positive value; the lower value ranks first,
// then (unless bibsBreakTies is off) the lower bib; equal values share a
// rank. Calls to the comparator are counted.
class ValueRanking : public TQXCustomClassification {
public:
    std::vector<int> candidates;
    std::map<int, int> values;
    std::map<int, int> moveBack;
    bool keys = true;
    bool bibsBreakTies = true;
    int betterCalls = 0;
    int keyCalls = 0;

    void FillCandidates(TQXListUnique<int>& list) override {
        list.Clear();
        for (int bib : candidates)
            list.Add(bib);
    }
    bool IsRanked(int bib) override { return Value(bib) > 0; }
    bool IsBetter(int a, int b) override {
        ++betterCalls;
        if (Value(a) != Value(b))
            return Value(a) < Value(b);
        return bibsBreakTies && a < b;
    }
    bool IsEqual(int a, int b) override { return Value(a) == Value(b); }
    int GetMoveBack(int bib) override {
        auto it = moveBack.find(bib);
        return it == moveBack.end() ? 0 : it->second;
    }
    bool HasSortKeys() override { return keys; }
    bool GetSortKey(int bib, TQXSortKey& key) override {
        ++keyCalls;
        if (!IsRanked(bib))
            return false;
        key.Add(Value(bib), true);
        if (bibsBreakTies)
            key.Add(bib);
        return true;
    }

    int Value(int bib) const {
        auto it = values.find(bib);
        return it == values.end() ? 0 : it->second;
    }
};

// The heat table "TTIMEINFOS_HEAT1" of an event database: `infos` is the
// display's, `timing` the timing program's on the second connection. The
// competitor table holds one record per bib written with AddCompetitor.
class HeatTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        infos.SetDb(&db);
        timing.SetDb(&other);
        ASSERT_TRUE(timing.CreateTable());
        competitors.checkUnique = false;
        competitors.SetDb(&db);
        ASSERT_TRUE(competitors.CreateTable());
        competitors.SetCacheMode(true, true);
    }

    // The timing program stores the rows; the display loads them.
    void Write(const std::vector<TestHeatRow>& rows) {
        WriteHeat(timing, rows);
        infos.Load();
    }
    // A record with the bib, and group texts in the name and first-name
    // fields (empty for none).
    void AddCompetitor(int bib, const WideString& group, const WideString& second = u"") {
        competitors.AddRecord(Person(bib, group, second), 0);
    }
    // Records for rows, grouped by their group ("G1", "G2" ...) and by the
    // parity of the bib ("odd", "even").
    void AddCompetitors(const std::vector<TestHeatRow>& rows) {
        TQXDbTransactionGuard guard;
        guard.BeginDb(&db);
        for (const TestHeatRow& row : rows)
            AddCompetitor(row.bib,
                          row.group ? u"G" + platform::AsciiToWide(std::to_string(row.group))
                                    : WideString(),
                          row.bib % 2 ? u"odd" : u"even");
        guard.Commit();
    }

    TQXDbTimeInfos infos{false, "TTIMEINFOS_HEAT1"};
    TQXDbTimeInfos timing{false, "TTIMEINFOS_HEAT1"};
    TestRecords competitors;
};

// A heat row with a status, a time and a penalty.
inline TestHeatRow Row(int bib, int status, int time, int penalty = 0) {
    TestHeatRow row;
    row.bib = bib;
    row.status = status;
    row.time = time;
    row.penalty = penalty;
    return row;
}
