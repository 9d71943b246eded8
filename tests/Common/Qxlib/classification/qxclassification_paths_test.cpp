// The keyed sort against the literal one on random heats: same order, ranks
// and group ranks, filtered or not, after a refresh and after updates.

#include "tests/Common/Qxlib/classification/classification_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The default time ranking with its candidates in a shuffled order, so that
// the order of the candidates cannot stand in for the sort.
class ShuffledTimeRanking : public TQXClassification {
public:
    explicit ShuffledTimeRanking(uint32_t seed) : random_(seed) {}
    void FillCandidates(TQXListUnique<int>& candidates) override {
        TQXClassification::FillCandidates(candidates);
        ShuffleCandidates(candidates, random_);
    }

private:
    std::mt19937 random_;
};

struct PathCase {
    const char* name;
    RandomHeatOptions heat;
    int timePrecision = 5;
    bool shuffled = false;
};

const PathCase kCases[] = {
    {"ManyTies", {.competitors = 300, .timeSpread = 200, .penaltyPercent = 30, .penaltyMax = 100}},
    {"Statuses",
     {.competitors = 300,
      .dnsPercent = 10,
      .dnfPercent = 10,
      .dsqPercent = 5,
      .noTimePercent = 10,
      .penaltyPercent = 20}},
    {"TenthsMakeTies", {.competitors = 300, .timeSpread = 3000, .timeStep = 1}, 3},
    {"ShuffledCandidates",
     {.competitors = 300, .timeSpread = 500, .dnfPercent = 5, .penaltyPercent = 10},
     5,
     true},
    {"Small", {.competitors = 6, .timeSpread = 30, .dnsPercent = 20, .penaltyPercent = 50}},
    {"NobodyRanked", {.competitors = 20, .dnsPercent = 100}},
    {"Groups", {.competitors = 200, .timeSpread = 300, .noTimePercent = 5, .groups = 4}},
    {"GivenBibs",
     {.timeSpread = 100, .penaltyPercent = 20, .groups = 2, .bibs = {3,  1,  4,  15, 9,  2,  6,
                                                                     5,  35, 8,  97, 93, 23, 84,
                                                                     62, 64, 33, 83, 27, 95}}},
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class SortPathsTest : public HeatTest, public ::testing::WithParamInterface<PathCase> {};

INSTANTIATE_TEST_SUITE_P(RandomHeats, SortPathsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The probe: every bib of the heat plus one without a row, both group
// fields, and a random third of the bibs as the selection.
RankingProbe ProbeOf(const std::vector<TestHeatRow>& rows, TQXDbCompetitors* competitors,
                     uint32_t seed) {
    return RandomProbe(BibsOf(rows), competitors, {kName, kFirst}, seed);
}

} // namespace

TEST_P(SortPathsTest, RefreshGivesTheSameRankingOnBothSorts) {
    const PathCase& c = GetParam();
    infos.SetTimePrecision(c.timePrecision);
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<TestHeatRow> rows = MakeRandomHeat(seed, c.heat);
        timing.DeleteAll();
        competitors.DeleteAll();
        Write(rows);
        AddCompetitors(rows);
        const RankingProbe probe = ProbeOf(rows, &competitors, seed);
        ShuffledTimeRanking shuffled(seed);
        TQXClassification plain;
        TQXClassification& ranking = c.shuffled ? shuffled : plain;
        ranking.SetTimeInfos(&infos);
        const RankingReadout keyed = ExpectSortPathsAgree(ranking, probe);
        // Each ranked bib has a time; an unranked one does not count.
        for (int p = 1; p <= ranking.Count(); ++p)
            EXPECT_GT(ranking.GetTimeAt(p), 0);
        EXPECT_LE(keyed.items.size(), rows.size());
    }
}

// Live lines change one bib at a time in memory; each change is followed by
// an update of that bib on both sorts.
TEST_P(SortPathsTest, UpdatesGiveTheSameRankingOnBothSorts) {
    const PathCase& c = GetParam();
    infos.SetTimePrecision(c.timePrecision);
    const uint32_t seed = 7;
    const std::vector<TestHeatRow> rows = MakeRandomHeat(seed, c.heat);
    Write(rows);
    AddCompetitors(rows);
    infos.SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    const RankingProbe probe = ProbeOf(rows, &competitors, seed);

    std::mt19937 random(seed);
    const RandomHeatOptions& o = c.heat;
    std::vector<std::function<int()>> changes;
    for (int k = 0; k < 40; ++k) {
        changes.push_back([&, k] {
            const int bib = k % 9 == 8 ? 200000 + k // a bib the heat did not have
                                       : rows[random() % rows.size()].bib;
            const int what = static_cast<int>(random() % 4);
            const int time = o.baseTime + o.timeStep * static_cast<int>(random() % 40);
            if (what == 0)
                infos.SetValues(bib, {{TQXDbTimeInfos::FieldTime, std::to_string(time)}});
            else if (what == 1)
                infos.SetValues(bib, {{TQXDbTimeInfos::FieldStatus, std::to_string(random() % 4)}});
            else if (what == 2)
                infos.SetValues(bib, {{TQXDbTimeInfos::FieldPenalty, std::to_string(o.timeStep)}});
            else
                infos.SetValues(bib, {{TQXDbTimeInfos::FieldTime, "0"}});
            return bib;
        });
    }
    TQXClassification keyed;
    TQXClassification literal;
    keyed.SetTimeInfos(&infos);
    literal.SetTimeInfos(&infos);
    ExpectUpdatesAgree(keyed, literal, probe, changes);
    // After all the updates, a refresh finds the ranking the updates built.
    const RankingReadout updated = ReadRanking(keyed, probe);
    keyed.Refresh();
    ExpectSameReadout(updated, ReadRanking(keyed, probe), "refreshed after the updates");
}
