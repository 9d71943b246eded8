#pragma once
// The differential check of a ranking's two sorts, and random heats to run it
// on. The literal sort defines a ranking's order; the keyed sort must give
// the same order, the same ranks and the same ranks within groups, filtered
// or not. A ranking's test brings its own data and a probe (the bibs to ask
// about, the group fields, a selection) and calls ExpectSortPathsAgree on
// one ranking, or ExpectUpdatesAgree on two rankings over the same data.

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

// One competitor's row of a heat.
struct TestHeatRow {
    int bib = 0;
    int status = 0;
    int time = 0;
    int penalty = 0;
    std::array<int, TQXDbTimeInfos::InterCount> inters{};
    int group = 0; // 1.., 0 for none
};

struct RandomHeatOptions {
    int competitors = 100;
    // Times are baseTime plus a multiple of timeStep below timeSpread: a
    // narrow spread gives many ties.
    int baseTime = 60000;
    int timeSpread = 2000;
    int timeStep = 10;
    int dnsPercent = 0;
    int dnfPercent = 0;
    int dsqPercent = 0;
    int noTimePercent = 0; // status 0 and no time
    int penaltyPercent = 0;
    int penaltyMax = 2000;
    int inters = 0;         // intermediates 1..inters may have a time
    int interPercent = 100; // the share of competitors with each one
    int groups = 0;         // groups 1..groups; a few competitors have none
    // The bibs of the heat, for several heats of one event; none: distinct
    // bibs drawn between 1 and three times the count.
    std::vector<int> bibs = {};
};

// The rows come in random order.
inline std::vector<TestHeatRow> MakeRandomHeat(uint32_t seed, const RandomHeatOptions& o) {
    std::mt19937 random(seed);
    auto percent = [&random](int share) { return static_cast<int>(random() % 100) < share; };
    auto below = [&random](int bound) {
        return bound > 0 ? static_cast<int>(random() % bound) : 0;
    };
    std::vector<int> bibs = o.bibs;
    if (bibs.empty())
        for (int k = 1; k <= o.competitors * 3; ++k)
            bibs.push_back(k);
    std::shuffle(bibs.begin(), bibs.end(), random);
    const int count = o.bibs.empty() ? o.competitors : static_cast<int>(bibs.size());
    std::vector<TestHeatRow> rows;
    const int steps = std::max(1, o.timeSpread / std::max(1, o.timeStep));
    for (int k = 0; k < count; ++k) {
        TestHeatRow row;
        row.bib = bibs[static_cast<size_t>(k)];
        if (percent(o.dnsPercent))
            row.status = 1;
        else if (percent(o.dnfPercent))
            row.status = 2;
        else if (percent(o.dsqPercent))
            row.status = 3;
        if (row.status != 1 && !percent(o.noTimePercent))
            row.time = o.baseTime + o.timeStep * below(steps);
        if (percent(o.penaltyPercent))
            row.penalty = o.timeStep * below(o.penaltyMax / std::max(1, o.timeStep) + 1);
        for (int n = 1; n <= o.inters; ++n)
            if (percent(o.interPercent))
                row.inters[static_cast<size_t>(n - 1)] = n * 15000 + o.timeStep * below(steps);
        if (o.groups > 0 && !percent(10))
            row.group = 1 + below(o.groups);
        rows.push_back(row);
    }
    return rows;
}

// Writes the rows through a time-info table: bound to a second connection it
// stands for the timing program, in cache-only mode for the live feed. A
// database write runs in one transaction.
inline void WriteHeat(TQXDbTimeInfos& table, const std::vector<TestHeatRow>& rows) {
    TQXDbTransactionGuard guard;
    if (table.GetDb() && table.StorageMode() != TQXDbCustomTimeInfos::ModeCacheOnly)
        guard.BeginDb(table.GetDb());
    for (const TestHeatRow& row : rows) {
        TQXDbCustomTimeInfos::TQXFieldValues values{
            {TQXDbTimeInfos::FieldStatus, std::to_string(row.status)},
            {TQXDbTimeInfos::FieldTime, std::to_string(row.time)},
            {TQXDbTimeInfos::FieldPenalty, std::to_string(row.penalty)}};
        for (int n = 1; n <= TQXDbTimeInfos::InterCount; ++n)
            values[TQXDbTimeInfos::FieldFirstInter + n - 1] =
                std::to_string(row.inters[static_cast<size_t>(n - 1)]);
        table.AddRow(row.bib);
        table.SetValues(row.bib, values);
    }
    guard.Commit();
}

inline std::vector<int> BibsOf(const std::vector<TestHeatRow>& rows) {
    std::vector<int> bibs;
    for (const TestHeatRow& row : rows)
        bibs.push_back(row.bib);
    return bibs;
}

inline TQXList2<int> ListOf(std::initializer_list<int> values) {
    TQXList2<int> list;
    for (int v : values)
        list.Add(v);
    return list;
}

// The entries and ranks of positions 1 to Count.
inline std::vector<int> ItemsOf(TQXCustomClassification& ranking) {
    std::vector<int> out;
    for (int p = 1; p <= ranking.Count(); ++p)
        out.push_back(ranking.Item(p));
    return out;
}

inline std::vector<int> RanksOf(TQXCustomClassification& ranking) {
    std::vector<int> out;
    for (int p = 1; p <= ranking.Count(); ++p)
        out.push_back(ranking.Rank(p));
    return out;
}

// Puts a ranking's candidates in a random order, so that their order cannot
// stand in for the sort (a ranking's FillCandidates override calls it).
inline void ShuffleCandidates(TQXListUnique<int>& candidates, std::mt19937& random) {
    std::vector<int> bibs;
    for (int p = 1; p <= candidates.Count(); ++p)
        bibs.push_back(candidates.Get(p));
    std::shuffle(bibs.begin(), bibs.end(), random);
    candidates.Clear();
    for (int bib : bibs)
        candidates.Add(bib);
}

// What to ask a ranking about.
struct RankingProbe {
    std::vector<int> bibs; // ranked or not, in the order they are asked
    TQXDbCompetitors* competitors = nullptr;
    std::vector<int> groupFields;
    std::vector<int> selection; // none: the filter is not tried
};

// A probe of the bibs plus one that no heat has, the group fields, and a
// random third of the bibs (at least one) as the selection.
inline RankingProbe RandomProbe(std::vector<int> bibs, TQXDbCompetitors* competitors,
                                std::vector<int> groupFields, uint32_t seed) {
    RankingProbe probe;
    probe.bibs = std::move(bibs);
    probe.bibs.push_back(100000);
    probe.competitors = competitors;
    probe.groupFields = std::move(groupFields);
    std::mt19937 random(seed);
    for (int bib : probe.bibs)
        if (random() % 3 == 0)
            probe.selection.push_back(bib);
    if (probe.selection.empty())
        probe.selection.push_back(probe.bibs.front());
    return probe;
}

// Everything the display reads of a ranking.
struct RankingReadout {
    std::vector<int> items;                   // Item of positions 1..Count
    std::vector<int> ranks;                   // Rank of positions 1..Count
    std::vector<int> positions;               // IndexOf of each probe bib
    std::vector<int> unfiltered;              // IndexOfUnfiltered of each probe bib
    std::vector<int> rankOf;                  // RankOf of each probe bib
    std::vector<std::vector<int>> groupRanks; // per group field, per probe bib
};

inline RankingReadout ReadRanking(TQXCustomClassification& ranking, const RankingProbe& probe) {
    RankingReadout out;
    for (int p = 1; p <= ranking.Count(); ++p) {
        out.items.push_back(ranking.Item(p));
        out.ranks.push_back(ranking.Rank(p));
    }
    for (int bib : probe.bibs) {
        out.positions.push_back(ranking.IndexOf(bib));
        out.unfiltered.push_back(ranking.IndexOfUnfiltered(bib));
        out.rankOf.push_back(ranking.RankOf(bib));
    }
    for (int field : probe.groupFields) {
        std::vector<int> groupRanks;
        for (int bib : probe.bibs)
            groupRanks.push_back(GetRankInGroup(bib, field, probe.competitors, &ranking));
        out.groupRanks.push_back(groupRanks);
    }
    return out;
}

inline void ExpectSameReadout(const RankingReadout& keyed, const RankingReadout& literal,
                              const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(keyed.items, literal.items);
    EXPECT_EQ(keyed.ranks, literal.ranks);
    EXPECT_EQ(keyed.positions, literal.positions);
    EXPECT_EQ(keyed.unfiltered, literal.unfiltered);
    EXPECT_EQ(keyed.rankOf, literal.rankOf);
    EXPECT_EQ(keyed.groupRanks, literal.groupRanks);
}

// Refreshes the ranking on the keyed sort, then on the literal one, reading
// it each time without and with the probe's selection. The ranking is left
// on the sort it had, refreshed on the literal one, with the filter off.
// Answers the keyed sort's unfiltered readout for further checks.
inline RankingReadout ExpectSortPathsAgree(TQXCustomClassification& ranking,
                                           const RankingProbe& probe) {
    EXPECT_TRUE(ranking.HasSortKeys()) << "without keys both runs take the literal sort";
    const bool wasLiteral = ranking.GetLiteralSort();
    RankingReadout plain[2];
    RankingReadout filtered[2];
    for (int literal = 0; literal < 2; ++literal) {
        ranking.FilterOff();
        ranking.SetLiteralSort(literal != 0);
        ranking.Refresh();
        plain[literal] = ReadRanking(ranking, probe);
        if (!probe.selection.empty()) {
            TQXList2<int> selection;
            for (int bib : probe.selection)
                selection.Add(bib);
            ranking.SetSelection(selection);
            filtered[literal] = ReadRanking(ranking, probe);
            ranking.FilterOff();
        }
    }
    ranking.SetLiteralSort(wasLiteral);
    ExpectSameReadout(plain[0], plain[1], "filter off");
    if (!probe.selection.empty())
        ExpectSameReadout(filtered[0], filtered[1], "filter on");
    return plain[0];
}

// Two rankings over the same data: `keyed` on the keyed sort, `literal` on
// the literal one. Both are refreshed (and restricted to the probe's
// selection, when it has one); then each change alters the data of one bib
// and answers it, both rankings Update that bib, and their readouts must
// agree after every change.
inline void ExpectUpdatesAgree(TQXCustomClassification& keyed, TQXCustomClassification& literal,
                               const RankingProbe& probe,
                               const std::vector<std::function<int()>>& changes) {
    keyed.SetLiteralSort(false);
    literal.SetLiteralSort(true);
    for (TQXCustomClassification* ranking : {&keyed, &literal}) {
        ranking->Refresh();
        if (!probe.selection.empty()) {
            TQXList2<int> selection;
            for (int bib : probe.selection)
                selection.Add(bib);
            ranking->SetSelection(selection);
        }
    }
    ExpectSameReadout(ReadRanking(keyed, probe), ReadRanking(literal, probe), "refreshed");
    for (size_t k = 0; k < changes.size(); ++k) {
        const int bib = changes[k]();
        keyed.Update(bib);
        literal.Update(bib);
        ExpectSameReadout(ReadRanking(keyed, probe), ReadRanking(literal, probe),
                          "after change " + std::to_string(k + 1) + " of bib " +
                              std::to_string(bib));
    }
}
