// Each ranking's sort keys against its comparator on random races: the keyed
// and the literal sort of the ranking base must give the same order, ranks
// and ranks by group, filtered or not, after a refresh and after live
// updates. Heats have ties, statuses, penalties, intermediates, points and
// shuffled candidates; the heats of one event share their bibs.

#include "tests/rules/race_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A ranking whose candidates come in a shuffled order, so that their order
// cannot stand in for the sort.
template <typename Ranking> class Shuffled : public Ranking {
public:
    // The seed comes first and every further argument goes to the ranking's own constructor; for
    // example, Shuffled<THeatInterTimeClassification>(seed, 3) hands 3 to the base.
    template <typename... Args>
    explicit Shuffled(uint32_t seed, Args&&... args)
        : Ranking(std::forward<Args>(args)...), random_(seed) {}
    void FillCandidates(TQXListUnique<int>& candidates) override {
        // The base fills the candidates before they are mixed, so the sort under test cannot lean
        // on the order the base produced.
        Ranking::FillCandidates(candidates);
        ShuffleCandidates(candidates, random_);
    }

private:
    // The engine lives as long as the ranking, so each fill gets a new order, but two rankings
    // built with the same seed get the same series of orders.
    std::mt19937 random_;
};

// A final ranking in a tie-break mode of the test's choice.
class ModeRanking : public Shuffled<TEventTimeClassification> {
public:
    using Shuffled::Shuffled;
    using TEventClassification::SetTieBreakMode;
};

// Holds the heat-case and final-case fixtures' shared helpers: extra columns written by the timing
// connection, competitors rebuilt from bibs, and probes over both group fields.
class PathsTest : public RaceTest {
protected:
    // Speeds and judges' scores beside the rows: few distinct values, so
    // that they tie; some competitors without a run 1 score.
    void WriteSpeedsAndScores(int heat, const std::vector<TestHeatRow>& rows, uint32_t seed) {
        // Seeded by the caller, so a heat's speeds and scores are reproducible for the same seed.
        std::mt19937 random(seed);
        TQXDbTimeInfos timing(false, HeatTable(heat));
        timing.SetDb(&other);
        // The values are written inside one transaction on the timing program's connection, which
        // commits once after the last row.
        TQXDbTransactionGuard guard;
        guard.BeginDb(&other);
        for (const TestHeatRow& row : rows) {
            // About one row in five gets no run 1 score (0); the rest get one of 20 scores from
            // 7000 to 7950 in steps of 50, so scores tie often.
            const int run1 = random() % 5 == 0 ? 0 : 7000 + 50 * static_cast<int>(random() % 20);
            // Speeds take one of 30 values from 90000 to 92900; the second run's score uses the
            // same 20 values as run 1.
            timing.SetValues(row.bib,
                             {{TQXDbTimeInfos::FieldFirstSpeed,
                               std::to_string(90000 + 100 * static_cast<int>(random() % 30))},
                              {TDbTimeInfos::FieldRun1, std::to_string(run1)},
                              {TDbTimeInfos::FieldRun1 + 1,
                               std::to_string(7000 + 50 * static_cast<int>(random() % 20))}});
        }
        guard.Commit();
    }

    // One competitor per bib, with points among a few values and the row's
    // group; the table is emptied first.
    void AddCompetitorsOf(const std::vector<int>& bibs, const std::map<int, int>& groups,
                          uint32_t seed) {
        // Emptying first keeps competitors of an earlier seed from showing up in this seed's
        // probe.
        Competitors().DeleteAll();
        std::mt19937 random(seed);
        std::vector<std::pair<int, int>> points;
        for (int bib : bibs)
            points.emplace_back(bib, 100 * static_cast<int>(random() % 4));
        // A bib whose group is 0, or which has no group in the map, gets an empty group text.
        AddCompetitors(points, groups);
    }

    // Every bib plus one without a row, both group fields, a random third
    // as the selection.
    RankingProbe ProbeOf(std::vector<int> bibs, uint32_t seed) {
        return RandomProbe(std::move(bibs), &Competitors(), {kGroupField, kParityField}, seed);
    }
};

// Maps each bib to its row's group; a later row with the same bib overwrites the earlier one.
std::map<int, int> GroupsOf(const std::vector<TestHeatRow>& rows) {
    std::map<int, int> groups;
    for (const TestHeatRow& row : rows)
        groups[row.bib] = row.group;
    return groups;
}

// ---------------------------------------------------------------------------
// Heat rankings

enum class Kind { Time, Inter, InterEarlier, Speed, Score };

// A heat ranking case: the ranking kind, the discipline the event opens with, and the options of
// the random heat.
struct HeatCase {
    const char* name;
    Kind kind;
    const char* discipline;
    RandomHeatOptions heat;
    // Used only by Kind::Time, through SetInterCount.
    int inters = 0; // the time ranking's intermediate count
    // When set, the ranking also gets the list from ExtraListOf.
    bool extraList = false;
    // Matters only for Kind::Time; the other kinds are always built shuffled.
    bool shuffled = false;
    // Passed as TIME_ACCURACY; the default "5" matches the thousandths that OpenRace sets.
    const char* timeAccuracy = "5";
};

// Options left out of a designated initializer keep their defaults; the trailing positional values
// fill inters, extraList, shuffled and timeAccuracy in that order, so TimeOnCourse has 3
// intermediates and a shuffled ranking.
const HeatCase kHeatCases[] = {
    {"TimeTiesAndStatuses",
     Kind::Time,
     "2",
     {.competitors = 250,
      .timeSpread = 300,
      .dnsPercent = 5,
      .dnfPercent = 10,
      .dsqPercent = 5,
      .noTimePercent = 10,
      .penaltyPercent = 30,
      .penaltyMax = 200,
      .groups = 4}},
    {"TimeOnCourse",
     Kind::Time,
     "2",
     {.competitors = 250,
      .timeSpread = 400,
      .dnfPercent = 5,
      .noTimePercent = 40,
      .penaltyPercent = 10,
      .inters = 3,
      .interPercent = 60,
      .groups = 3},
     3,
     false,
     true},
    {"TimePointsTieBreak",
     Kind::Time,
     "141",
     {.competitors = 200, .timeSpread = 100, .dnfPercent = 5, .penaltyPercent = 20, .groups = 2},
     0,
     false,
     true},
    {"TimePointsOnCourse",
     Kind::Time,
     "41",
     {.competitors = 200,
      .timeSpread = 100,
      .noTimePercent = 30,
      .inters = 2,
      .interPercent = 70,
      .groups = 2},
     2},
    {"TimeExtraList",
     Kind::Time,
     "2",
     {.competitors = 150, .timeSpread = 300, .dnsPercent = 5, .dnfPercent = 20, .groups = 3},
     0,
     true,
     true},
    {"TimeTenths",
     Kind::Time,
     "2",
     {.competitors = 200, .timeSpread = 3000, .timeStep = 1, .groups = 2},
     0,
     false,
     false,
     "3"},
    {"Inter",
     Kind::Inter,
     "2",
     {.competitors = 200, .timeSpread = 200, .dnfPercent = 10, .inters = 3, .interPercent = 70},
     0,
     false,
     true},
    {"InterEarlier",
     Kind::InterEarlier,
     "2",
     {.competitors = 200,
      .timeSpread = 200,
      .dnfPercent = 10,
      .inters = 4,
      .interPercent = 60,
      .groups = 2},
     0,
     false,
     true},
    {"Speed",
     Kind::Speed,
     "2",
     {.competitors = 150, .dnsPercent = 10, .dnfPercent = 10, .penaltyPercent = 20, .groups = 2},
     0,
     true,
     true},
    {"Score",
     Kind::Score,
     "84",
     {.competitors = 150, .dnsPercent = 10, .dsqPercent = 10, .penaltyPercent = 20, .groups = 2},
     0,
     false,
     true},
    {"Small",
     Kind::Time,
     "141",
     {.competitors = 7, .timeSpread = 30, .dnsPercent = 20, .penaltyPercent = 50},
     0,
     false,
     true},
};

// gtest uses this overload to print a case by its name instead of dumping the struct's bytes.
void PrintTo(const HeatCase& c, std::ostream* out) { *out << c.name; }

class HeatPathsTest : public PathsTest, public ::testing::WithParamInterface<HeatCase> {
protected:
    // `run`: the score ranking's run.
    std::unique_ptr<THeatClassification> MakeRanking(const HeatCase& c, uint32_t seed, int run) {
        std::unique_ptr<THeatClassification> ranking;
        switch (c.kind) {
        case Kind::Time:
            // With shuffled false, the plain time ranking keeps the candidate order from its base.
            ranking = c.shuffled ? std::unique_ptr<THeatClassification>(
                                       new Shuffled<THeatTimeClassification>(seed))
                                 : std::make_unique<THeatTimeClassification>();
            // Both branches build a THeatTimeClassification, so the cast reaches its intermediate
            // count setter.
            static_cast<THeatTimeClassification&>(*ranking).SetInterCount(c.inters);
            break;
        case Kind::Inter:
        case Kind::InterEarlier: {
            // The 3 goes to THeatInterTimeClassification's constructor after the seed.
            auto inter = std::make_unique<Shuffled<THeatInterTimeClassification>>(seed, 3);
            // The two intermediate kinds differ only in this call.
            if (c.kind == Kind::InterEarlier)
                inter->IncludeEarlierInters();
            ranking = std::move(inter);
            break;
        }
        case Kind::Speed:
            ranking = std::make_unique<Shuffled<THeatSpeedClassification>>(seed);
            break;
        case Kind::Score:
            ranking = std::make_unique<Shuffled<TRunScoreClassification>>(seed, run);
            break;
        }
        // Settings are read from the context after construction, so the event has to be open
        // before MakeRanking is called.
        ranking->SetParameters(&Context());
        return ranking;
    }

    // Some DNF competitors, one DNS, one bib without a row, in random order.
    static TQXListUnique<int>* ExtraListOf(const std::vector<TestHeatRow>& rows, uint32_t seed) {
        std::mt19937 random(seed);
        std::vector<int> bibs{999999};
        bool dns = false;
        for (const TestHeatRow& row : rows) {
            // Status 2 rows, the DNF ones, are kept when random() % 3 is not 0, which is about two
            // in three.
            if (row.status == 2 && random() % 3 != 0)
                bibs.push_back(row.bib);
            // The dns flag lets in only the first status 1 (DNS) row.
            if (row.status == 1 && !dns) {
                bibs.push_back(row.bib);
                dns = true;
            }
        }
        // The same engine shuffles the list, so the list's content and order both follow from the
        // seed.
        std::shuffle(bibs.begin(), bibs.end(), random);
        // Each call allocates a new list, so two rankings never share one.
        auto* list = new TQXListUnique<int>;
        for (int bib : bibs)
            list->Add(bib);
        return list;
    }
};

// Each instantiated test takes its case's name, so case names must stay unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RandomHeats, HeatPathsTest, ::testing::ValuesIn(kHeatCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_P(HeatPathsTest, RefreshGivesTheSameRankingOnBothSorts) {
    const HeatCase& c = GetParam();
    // The case's time accuracy overrides the thousandths of OpenRace.
    OpenRace(c.discipline, {{"TIME_ACCURACY", c.timeAccuracy}, {"AVG_SPEED_ACCURACY", "1"}});
    // Each seed writes its own heat number (heat = seed), so earlier seeds' tables stay in place
    // while each ranking reads only its own heat.
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const int heat = static_cast<int>(seed);
        const std::vector<TestHeatRow> rows = MakeRandomHeat(seed, c.heat);
        WriteHeatRows(heat, rows);
        if (c.kind == Kind::Speed || c.kind == Kind::Score)
            WriteSpeedsAndScores(heat, rows, seed);
        AddCompetitorsOf(BibsOf(rows), GroupsOf(rows), seed);
        std::unique_ptr<TDbTimeInfos> infos = OpenHeat(heat);
        // The score run alternates: seeds 1 and 3 rank run 2, and seed 2 ranks run 1.
        std::unique_ptr<THeatClassification> ranking = MakeRanking(c, seed, 1 + heat % 2);
        ranking->SetTimeInfos(infos.get());
        if (c.extraList)
            ranking->SetExtraList(ExtraListOf(rows, seed), true);
        const RankingReadout keyed = ExpectSortPathsAgree(*ranking, ProbeOf(BibsOf(rows), seed));
        // Each row yields at most one item, and the extra list adds at most one more: the bib that
        // has no row. The other bibs of the extra list already have rows.
        EXPECT_LE(keyed.items.size(), rows.size() + (c.extraList ? 1 : 0));
    }
}

// Live lines change the heat in memory one bib at a time; both sorts place
// the bib again.
TEST_P(HeatPathsTest, UpdatesGiveTheSameRankingOnBothSorts) {
    const HeatCase& c = GetParam();
    OpenRace(c.discipline, {{"TIME_ACCURACY", c.timeAccuracy}, {"AVG_SPEED_ACCURACY", "1"}});
    const uint32_t seed = 11;
    const std::vector<TestHeatRow> rows = MakeRandomHeat(seed, c.heat);
    WriteHeatRows(1, rows);
    if (c.kind == Kind::Speed || c.kind == Kind::Score)
        WriteSpeedsAndScores(1, rows, seed);
    AddCompetitorsOf(BibsOf(rows), GroupsOf(rows), seed);
    std::unique_ptr<TDbTimeInfos> infos = OpenHeat(1);
    // The updates below go through the table both rankings read, with the storage mode set on it.
    infos->SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    // Both rankings are built with the same seed, so their shuffled candidates come in the same
    // order.
    std::unique_ptr<THeatClassification> keyed = MakeRanking(c, seed, 2);
    std::unique_ptr<THeatClassification> literal = MakeRanking(c, seed, 2);
    // Both rankings share one table, so every change is seen by both of them.
    for (THeatClassification* ranking : {keyed.get(), literal.get()}) {
        ranking->SetTimeInfos(infos.get());
        if (c.extraList)
            ranking->SetExtraList(ExtraListOf(rows, seed), true);
    }

    // All the lambdas share this one engine by reference, so the bibs and values depend on the
    // order in which the changes run.
    std::mt19937 random(seed);
    const RandomHeatOptions& o = c.heat;
    std::vector<std::function<int()>> changes;
    for (int k = 0; k < 40; ++k) {
        changes.push_back([&, k] {
            // Changes k = 8, 17, 26 and 35 use bibs 200008, 200017, 200026 and 200035, which are
            // not taken from the rows; every other change picks a random row's bib.
            const int bib = k % 9 == 8 ? 200000 + k : rows[random() % rows.size()].bib;
            // A time of baseTime plus 0 to 39 time steps, close enough to other times to tie.
            const std::string time =
                std::to_string(o.baseTime + o.timeStep * static_cast<int>(random() % 40));
            // There are six kinds of change; the last one clears the time.
            switch (random() % 6) {
            case 0:
                infos->SetValues(bib, {{TQXDbTimeInfos::FieldTime, time}});
                break;
            case 1:
                // Statuses 0 to 3.
                infos->SetValues(bib,
                                 {{TQXDbTimeInfos::FieldStatus, std::to_string(random() % 4)}});
                break;
            case 2:
                infos->SetValues(bib, {{TQXDbTimeInfos::FieldPenalty, std::to_string(o.timeStep)}});
                break;
            case 3:
                // Only the second intermediate changes, to one of 30 values from 30000 to 30290.
                infos->SetValues(bib, {{TQXDbTimeInfos::FieldFirstInter + 1,
                                        std::to_string(30000 + 10 * (random() % 30))}});
                break;
            case 4:
                infos->SetValues(bib,
                                 {{TQXDbTimeInfos::FieldFirstSpeed,
                                   std::to_string(90000 + 100 * (random() % 30))},
                                  {TDbTimeInfos::FieldRun1, std::to_string(random() % 2 * 7000)}});
                break;
            default:
                infos->SetValues(bib, {{TQXDbTimeInfos::FieldTime, "0"}});
                break;
            }
            // The returned bib tells ExpectUpdatesAgree which bib to place again.
            return bib;
        });
    }
    ExpectUpdatesAgree(*keyed, *literal, ProbeOf(BibsOf(rows), seed), changes);
    // Compares the ranking after incremental updates with a full refresh of the same data, so
    // placing bibs one at a time must match a rebuild.
    const RankingReadout updated = ReadRanking(*keyed, ProbeOf(BibsOf(rows), seed));
    keyed->Refresh();
    ExpectSameReadout(updated, ReadRanking(*keyed, ProbeOf(BibsOf(rows), seed)),
                      "refreshed after the updates");
}

// ---------------------------------------------------------------------------
// Final rankings

namespace {

// A final ranking case: the discipline, the final ranking type and tie-break mode, how many heats,
// and the options of the random heats.
struct EventCase {
    const char* name;
    const char* discipline;
    int type;
    int mode; // -1: the event's own
    // The last heat becomes the current heat; the earlier ones are loaded.
    int heats;
    RandomHeatOptions heat;
};

// Narrow spreads so that totals tie and the tie-breaks decide.
const RandomHeatOptions kTies{.competitors = 120,
                              .timeSpread = 60,
                              .dnsPercent = 5,
                              .dnfPercent = 5,
                              .noTimePercent = 10,
                              .penaltyPercent = 10,
                              .penaltyMax = 30,
                              .groups = 3};

const EventCase kEventCases[] = {
    {"SumTwoHeats", "2", 0, -1, 2, kTies},
    {"SumThreeHeatsCross", "141", 0, -1, 3, kTies},
    {"BestCross", "41", 1, -1, 2, kTies},
    {"BestWorstTimes", "2", 1, 2, 3, kTies},
    {"TwoBestThreeHeats", "2", 2, -1, 3, kTies},
    {"TwoBestBestTimes", "2", 2, 1, 3, kTies},
    {"ThreeBestFourHeats", "141", 3, -1, 4, kTies},
    {"SmallestGap", "2", 4, 1, 3, kTies},
    {"LargestGapCross", "141", 5, -1, 3, kTies},
    {"BestOfTwoPlusThird", "2", 6, 2, 3, kTies},
    {"BestOfTwoTwice", "141", 7, -1, 4, kTies},
    {"NoneOverTwoHeats", "2", 8, 1, 2, kTies},
    {"OneHeatCross", "141", 0, -1, 1, kTies},
    {"LargeSpreadCross",
     "141",
     0,
     -1,
     2,
     {.competitors = 300, .timeSpread = 2000, .dnfPercent = 5, .noTimePercent = 5, .groups = 4}},
};

void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

class EventPathsTest : public PathsTest, public ::testing::WithParamInterface<EventCase> {
protected:
    // The final rankings read the context, so they are reset before PathsTest tears it down.
    void TearDown() override {
        for (auto& ranking : rankings)
            ranking.reset();
        PathsTest::TearDown();
    }

    // The heats of one event: every heat has most of the competitors of the
    // first, in another order; each heat is stored by the timing program.
    std::vector<int> WriteEvent(const EventCase& c, uint32_t seed) {
        // Marking four heats as used covers every case, since no case has more than four heats.
        OpenRace(c.discipline, {{"FINAL_RANKING_TYPE", std::to_string(c.type).c_str()},
                                {"FINAL_RANKING_USE_HEAT1", "1"},
                                {"FINAL_RANKING_USE_HEAT2", "1"},
                                {"FINAL_RANKING_USE_HEAT3", "1"},
                                {"FINAL_RANKING_USE_HEAT4", "1"}});
        const std::vector<TestHeatRow> first = MakeRandomHeat(seed, c.heat);
        std::vector<int> bibs = BibsOf(first);
        WriteHeatRows(1, first);
        // This engine only picks bibs; each heat's rows come from MakeRandomHeat with a seed of
        // their own.
        std::mt19937 random(seed);
        for (int heat = 2; heat <= c.heats; ++heat) {
            RandomHeatOptions options = c.heat;
            options.bibs.clear();
            for (int bib : bibs)
                if (random() % 10 != 0)
                    options.bibs.push_back(bib);
            // For example, seed 2 gives heat 3 the seed 23, so heats differ from one another but
            // repeat from run to run.
            WriteHeatRows(heat, MakeRandomHeat(seed * 10 + static_cast<uint32_t>(heat), options));
        }
        // Groups come from the first heat, which holds every bib of the event.
        AddCompetitorsOf(bibs, GroupsOf(first), seed);
        return bibs;
    }

    // A final ranking over every heat, the last of them as the current heat.
    ModeRanking& MakeRanking(const EventCase& c, uint32_t seed, THeatClassification* current) {
        // The vector owns the rankings; the seed makes rankings from the same seed shuffle alike.
        rankings.push_back(std::make_unique<ModeRanking>(seed));
        ModeRanking& ranking = *rankings.back();
        // Loads heats 1 to heats - 1; adding the current heat then brings the count to c.heats.
        // For example, 3 heats loads 2 and adds heat 3.
        ranking.Load(c.heats - 1, &Context());
        // The default of -1 keeps the event's own tie-break mode.
        if (c.mode >= 0)
            ranking.SetTieBreakMode(c.mode);
        ranking.AddCurrentHeat(current);
        return ranking;
    }

    // Heap-allocated, so the references MakeRanking returns stay valid as more rankings are added.
    std::vector<std::unique_ptr<ModeRanking>> rankings;
};

INSTANTIATE_TEST_SUITE_P(RandomEvents, EventPathsTest, ::testing::ValuesIn(kEventCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_P(EventPathsTest, RefreshGivesTheSameRankingOnBothSorts) {
    const EventCase& c = GetParam();
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<int> bibs = WriteEvent(c, seed);
        std::unique_ptr<TDbTimeInfos> heatInfos = OpenHeat(c.heats);
        std::unique_ptr<THeatClassification> heat(Context().CreateHeatClassification(c.heats));
        heat->SetTimeInfos(heatInfos.get());
        ModeRanking& ranking = MakeRanking(c, seed, heat.get());
        ASSERT_EQ(ranking.GetHeatCount(), c.heats);
        ExpectSortPathsAgree(ranking, ProbeOf(bibs, seed));
        // The rankings go first, then the heat ranking and its table, then the event, so the next
        // seed's WriteEvent opens a new event.
        rankings.clear();
        heat.reset();
        heatInfos.reset();
        ForgetEvent();
    }
}

// The current heat changes in memory; both sorts place the bib again.
TEST_P(EventPathsTest, UpdatesGiveTheSameRankingOnBothSorts) {
    const EventCase& c = GetParam();
    const uint32_t seed = 5;
    const std::vector<int> bibs = WriteEvent(c, seed);
    std::unique_ptr<TDbTimeInfos> heatInfos = OpenHeat(c.heats);
    // Changes to the current heat go to its table with the storage mode set on it, and both final
    // rankings read that table through the shared heat ranking.
    heatInfos->SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    std::unique_ptr<THeatClassification> heat(Context().CreateHeatClassification(c.heats));
    heat->SetTimeInfos(heatInfos.get());
    ModeRanking& keyed = MakeRanking(c, seed, heat.get());
    ModeRanking& literal = MakeRanking(c, seed, heat.get());

    std::mt19937 random(seed);
    std::vector<std::function<int()>> changes;
    for (int k = 0; k < 30; ++k) {
        changes.push_back([&, k] {
            // Bibs come from the first heat; every ninth change uses a bib made from k instead.
            const int bib = k % 9 == 8 ? 200000 + k : bibs[random() % bibs.size()];
            const int what = static_cast<int>(random() % 4);
            if (what == 0)
                heatInfos->SetValues(
                    bib, {{TQXDbTimeInfos::FieldTime,
                           std::to_string(c.heat.baseTime + 10 * static_cast<int>(random() % 6))}});
            else if (what == 1)
                heatInfos->SetValues(bib,
                                     {{TQXDbTimeInfos::FieldStatus, std::to_string(random() % 3)}});
            else if (what == 2)
                heatInfos->SetValues(bib, {{TQXDbTimeInfos::FieldPenalty, "10"}});
            else
                heatInfos->SetValues(bib, {{TQXDbTimeInfos::FieldTime, "0"}});
            return bib;
        });
    }
    ExpectUpdatesAgree(keyed, literal, ProbeOf(bibs, seed), changes);
}
