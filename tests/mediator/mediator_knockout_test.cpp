// The knock-out events: a parallel and a ski-cross race get their round
// managers on the heat's own tables and the ski-cross race its qualifying
// ranking; the final ranking is asked with record keys; the "P" lines reach
// the runs of a parallel round over a real connection; the ten-second reload
// reads the timing program's writes without losing the live values; and
// the pages follow the round table.

#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "event/parameters.h"
#include "rules/eventparallelclassification.h"
#include "rules/externqualifclassification.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"
#include "tests/mediator/mediator_fixture.h"
#include "tests/support/net/event_wait.h"
#include "tests/support/net/loopback_tcp_server.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

using nettest::LoopbackTcpServer;
using nettest::WaitUntil;

namespace {

constexpr int kParallel = 15;
constexpr int kCross = 142;

} // namespace

class MediatorKnockoutTest : public MediatorTest {
protected:
    void ShowKnockout(int discipline, int currentHeat = 0, const WideString& host = u"",
                      int port = 0) {
        const std::string name =
            "Race" + std::to_string(discipline) + "_" + std::to_string(currentHeat);
        BuildRace(name, KnockoutRace(discipline, currentHeat));
        Show(name, host, port);
        // No page turns unless a test asks for them.
        M().SetPaging(0, 9999999, 9999999);
    }
    // The round shown.
    const TSampleHeat& Round() { return race.heats[static_cast<size_t>(M().GetHeat() - 1)]; }

    // A bib of the round shown whose result the timing program has not
    // written yet (the `n`-th of them).
    int UnwrittenBib(int n = 0) {
        for (const TSampleStart& line : Round().lines)
            if (!line.written && line.bib != 0 && n-- == 0)
                return line.bib;
        ADD_FAILURE() << "no unwritten bib";
        return 0;
    }

    // The timing program writes a time-info table of the event on a
    // connection of its own.
    void TimingProgramWrites(const TQXDbCustomTimeInfos& shown,
                             const std::function<void(TQXDbTimeInfos&)>& writes) {
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(shown.GetDb()->FileName(), u"", u"", false));
        TQXDbTimeInfos table(false, shown.TableName());
        table.SetDb(&db);
        table.Load();
        writes(table);
    }

    // The whole bracket of the race shown, every round run: the same race
    // planned with the last round on course and written whole.
    static TSampleEvent WholeBracket(int discipline) {
        TSampleEventOptions options = KnockoutRace(discipline, LastRound(discipline));
        options.writtenInCurrentHeat = 16;
        TSampleEvent plan;
        EXPECT_TRUE(PlanSampleEvent(options, plan));
        return plan;
    }
    static int LastRound(int discipline) { return discipline == kParallel ? 4 : 3; }

    // The timing program: a context of its own on the event shown, with
    // connections of its own.
    std::unique_ptr<TParameters> TimingProgram() {
        std::unique_ptr<TParameters> timing(CreateParameters());
        EXPECT_TRUE(timing->OpenEvent(false, race.options.event, true));
        return timing;
    }
    // The timing program writes a round of the plan: its start list, its
    // results (a parallel round's run 1, a cross round's places by heat), or
    // both.
    static void WriteRound(TParameters& timing, int heat, const TSampleHeat& round, bool startList,
                           bool results) {
        if (startList) {
            std::unique_ptr<TQXDbStartList> list(timing.OpenStartList(heat));
            TQXDbTransactionGuard guard;
            guard.Begin(list.get());
            list->DeleteAll();
            for (const TSampleStart& line : round.lines)
                list->Add(line.bib, line.start);
            guard.Commit();
        }
        if (!results)
            return;
        const bool cross = timing.IsCrossDiscipline(timing.GetDiscipline());
        std::unique_ptr<TDbTimeInfos> table(timing.OpenTimeInfos(heat, cross ? 0 : 1));
        TQXDbTransactionGuard guard;
        guard.Begin(table.get());
        if (cross) {
            for (size_t group = 0; group * 4 < round.lines.size(); ++group) {
                TQXDbCustomTimeInfos::TQXFieldValues values;
                for (size_t lane = 0; lane < 4; ++lane) {
                    const TSampleStart& line = round.lines[group * 4 + lane];
                    values[TQXDbTimeInfos::FieldFirstData + static_cast<int>(lane)] =
                        std::to_string(line.status == 0 ? line.place : 10 + line.status);
                }
                table->AddRow(static_cast<int>(group) + 1);
                table->SetValues(static_cast<int>(group) + 1, values);
            }
        } else {
            for (const TSampleStart& line : round.lines) {
                table->AddRow(line.bib);
                table->SetValues(line.bib,
                                 {{TQXDbTimeInfos::FieldStatus, std::to_string(line.status)},
                                  {TQXDbTimeInfos::FieldTime, std::to_string(line.time)}});
            }
        }
        guard.Commit();
    }

    // The final ranking shown: bib and rank, position by position.
    std::vector<std::pair<int, int>> Shown() {
        std::vector<std::pair<int, int>> shown;
        TQXClassification* ranking = M().GetRanking();
        for (int p = 1; ranking && p <= ranking->Count(); ++p)
            shown.push_back({M().GetRankingBib(ranking->Item(p)), ranking->Rank(p)});
        return shown;
    }

    // The ranking is the bracket's outcome: the final and the small final by
    // their places (those with a status after the placed), the losers of each
    // earlier round sharing a place round by round, then those out in the
    // qualification by their qualifying rank. A parallel event made new
    // orders competitors who share a place by their qualifying rank
    // (PARALLEL_FINAL_RANKING_EXAEQUO 2).
    void ExpectBracketOutcome(const TSampleEvent& plan) {
        auto* ranking = dynamic_cast<TEventParallelClassification*>(M().GetRanking());
        ASSERT_NE(ranking, nullptr);
        const bool cross = ranking->GetManageSkicross(1) != nullptr;
        const size_t size = cross ? 4 : 2;
        const bool byQualifyingRank =
            !cross && GetParameters()->GetDbParameters()->ReadIntegerRetry(
                          "PARALLEL_FINAL_RANKING_EXAEQUO", 0) == 2;
        TExternQualifClassification* qualifying = ranking->GetQualifying();
        ASSERT_NE(qualifying, nullptr);
        const auto qualifRank = [&](int bib) {
            const int rank = qualifying->GetQualifRank(M().GetRankingEntry(bib));
            return rank > 0 ? rank : std::numeric_limits<int>::max();
        };
        const int rounds = static_cast<int>(plan.heats.size());
        struct Standing {
            int round = 0;
            int place = 0; // where the round decides; 1000 for a status
            int qualifRank = 0;
        };
        std::map<int, Standing> expected;
        for (int r = 1; r <= rounds; ++r) {
            const std::vector<TSampleStart>& lines = plan.heats[static_cast<size_t>(r - 1)].lines;
            for (size_t i = 0; i < lines.size(); ++i) {
                const TSampleStart& line = lines[i];
                expected[line.bib] = r < rounds ? Standing{r, 0, qualifRank(line.bib)}
                                                : Standing{i < size ? r + 1 : r,
                                                           line.status == 0 ? line.place : 1000,
                                                           qualifRank(line.bib)};
            }
        }
        for (int p = 1; p <= qualifying->GetCount(); ++p) {
            const int bib = M().GetRankingBib(qualifying->GetCompetitorAt(p));
            expected.try_emplace(bib, Standing{0, 0, qualifRank(bib)});
        }
        const auto better = [&](const Standing& a, const Standing& b) {
            if (a.round != b.round)
                return a.round > b.round;
            if (a.round == 0)
                return a.qualifRank < b.qualifRank;
            if (a.place != b.place)
                return a.place < b.place;
            return byQualifyingRank && a.qualifRank < b.qualifRank;
        };
        ASSERT_EQ(ranking->Count(), static_cast<int>(expected.size()));
        for (const auto& [bib, mine] : expected) {
            int rank = 1;
            for (const auto& [other, theirs] : expected)
                if (better(theirs, mine))
                    ++rank;
            EXPECT_EQ(ranking->RankOf(M().GetRankingEntry(bib)), rank) << "bib " << bib;
        }
    }

    void FollowTheRoundsTheTimingProgramWrites(int discipline) {
        SCOPED_TRACE("rounds written");
        DeleteMediator();
        ShowKnockout(discipline);
        dialog->choice = 2;
        M().LoadClassificationSettings();
        const TSampleEvent whole = WholeBracket(discipline);
        const int rounds = LastRound(discipline);
        ASSERT_EQ(static_cast<int>(whole.heats.size()), rounds);
        for (size_t heat = 0; heat < 2; ++heat)
            for (size_t i = 0; i < race.heats[heat].lines.size(); ++i) {
                const TSampleStart& shown = race.heats[heat].lines[i];
                ASSERT_EQ(shown.bib, whole.heats[heat].lines[i].bib);
                ASSERT_EQ(shown.time, whole.heats[heat].lines[i].time);
            }

        std::unique_ptr<TParameters> timing = TimingProgram();
        WriteRound(*timing, 2, whole.heats[1], false, true);
        AfterReload();
        for (int r = 3; r <= rounds; ++r) {
            SCOPED_TRACE(r);
            const std::vector<std::pair<int, int>> before = Shown();
            const TSampleHeat& round = whole.heats[static_cast<size_t>(r - 1)];
            WriteRound(*timing, r, round, true, r < rounds);
            EXPECT_GE(AfterReload(), 1);
            const std::vector<std::pair<int, int>> after = Shown();
            EXPECT_NE(after, before);
            // The round's competitors lead.
            std::set<int> lead, expected;
            for (size_t i = 0; i < round.lines.size() && i < after.size(); ++i) {
                lead.insert(after[i].first);
                expected.insert(round.lines[i].bib);
            }
            EXPECT_EQ(lead, expected);
        }
        const std::vector<std::pair<int, int>> beforeFinal = Shown();
        WriteRound(*timing, rounds, whole.heats.back(), false, true);
        EXPECT_GE(AfterReload(), 1);
        EXPECT_NE(Shown(), beforeFinal);
        ExpectBracketOutcome(whole);

        // Nothing more to read: nothing moves.
        const std::vector<std::pair<int, int>> settled = Shown();
        EXPECT_EQ(AfterReload(), 0);
        EXPECT_EQ(Shown(), settled);
    }

    // Competitors who share a place are not told apart here, so that an
    // undecided final shows its finalists tied.
    void FollowTheRunLinesOfTheLastRound(int discipline) {
        SCOPED_TRACE("run lines");
        DeleteMediator();
        const std::string name = "Lines" + std::to_string(discipline);
        BuildRace(name, KnockoutRace(discipline));
        Show(name);
        M().SetPaging(0, 9999999, 9999999);
        dialog->choice = 2;
        const TSampleEvent whole = WholeBracket(discipline);
        const int rounds = LastRound(discipline);
        {
            std::unique_ptr<TParameters> timing = TimingProgram();
            for (int r = 2; r <= rounds; ++r)
                WriteRound(*timing, r, whole.heats[static_cast<size_t>(r - 1)], r > 2, r < rounds);
            timing->GetDbParameters()->WriteInteger("PARALLEL_FINAL_RANKING_EXAEQUO", 0);
        }
        WriteAsTimingProgram(*M().GetEventParameters(),
                             {{"HEAT", platform::AsciiToWide(std::to_string(rounds))}});
        clock.Advance(TMediator::DatabasePollMs);
        M().Tick();
        ASSERT_EQ(M().GetHeat(), rounds);

        const bool cross = discipline == kCross;
        const size_t size = cross ? 4 : 2;
        const TSampleHeat& last = whole.heats.back();
        ASSERT_EQ(last.lines.size(), 2 * size);
        for (size_t group = 0; group < 2; ++group) {
            SCOPED_TRACE(group == 0 ? "final" : "small final");
            const std::vector<std::pair<int, int>> before = Shown();
            if (cross) {
                std::string line = "P;1;" + std::to_string(group + 1);
                for (int value = 1; value <= 21; ++value)
                    line += ";0";
                for (size_t lane = 0; lane < size; ++lane) {
                    const TSampleStart& start = last.lines[group * size + lane];
                    line +=
                        ";" + std::to_string(start.status == 0 ? start.place : 10 + start.status);
                }
                Line(line);
            } else {
                for (size_t lane = 0; lane < size; ++lane) {
                    const TSampleStart& start = last.lines[group * size + lane];
                    Line("P;1;" + std::to_string(start.bib) + ";" + std::to_string(start.status) +
                         ";" + std::to_string(start.time));
                }
            }
            M().Tick();
            EXPECT_NE(Shown(), before);
        }
        ExpectBracketOutcome(whole);

        // The timing program's tables hold none of it.
        std::unique_ptr<TDbTimeInfos> stored(
            GetParameters()->OpenTimeInfos(M().GetHeat(), cross ? 0 : 1));
        TQXList2<int> rows;
        stored->FillBibs(rows);
        EXPECT_EQ(rows.Count(), 0);
    }

    // Runs the tick of a time-info reload; answers the steps of the ranking
    // grids' content counter.
    int AfterReload() {
        const int before = M().GetContentVersion(TMediator::GridRanking);
        clock.Advance(TMediator::TimeInfosReloadMs);
        M().Tick();
        return M().GetContentVersion(TMediator::GridRanking) - before;
    }
};

// ------------------------------------------------------------ event load

TEST_F(MediatorKnockoutTest, AParallelRoundIsManagedOnTheHeatsStartList) {
    ShowKnockout(kParallel);
    ASSERT_TRUE(M().IsParallelMode());
    TQXManageParallel* manager = M().GetParallelManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(M().GetSkicrossManager(), nullptr);
    EXPECT_EQ(M().GetQualifRanking(), nullptr);

    // Round 2 of four: the quarter-finals, four duels of two lanes.
    EXPECT_EQ(manager->GetLevel(), 3);
    EXPECT_EQ(manager->GetDuelCount(), 4);
    EXPECT_EQ(manager->GetStartList(), M().GetStartList());
    EXPECT_EQ(M().GetKnockoutRowCount(), 16);
    const std::vector<TSampleStart>& lines = Round().lines;
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int duel = static_cast<int>(i) / 2 + 1, lane = static_cast<int>(i) % 2 + 1;
        EXPECT_EQ(manager->GetBibAt(duel, lane), lines[i].bib) << "line " << i + 1;
        if (lines[i].written) {
            EXPECT_EQ(
                manager->GetRunTimeInfos(1)->ValueInt(lines[i].bib, TQXDbTimeInfos::FieldTime),
                lines[i].time)
                << "line " << i + 1;
        }
    }

    // A reload builds the round again on the new tables.
    M().OpenEventDatabase();
    ASSERT_NE(M().GetParallelManager(), nullptr);
    EXPECT_EQ(M().GetParallelManager()->GetStartList(), M().GetStartList());
    EXPECT_EQ(M().GetParallelManager()->GetBibAt(1, 1), lines[0].bib);
}

TEST_F(MediatorKnockoutTest, ASkicrossRoundIsSeededFromTheMediatorsQualifyingRanking) {
    ShowKnockout(kCross);
    ASSERT_TRUE(M().IsSkicrossMode());
    TQXManageSkicross* manager = M().GetSkicrossManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(M().GetParallelManager(), nullptr);
    TExternQualifClassification* qualifying = M().GetQualifRanking();
    ASSERT_NE(qualifying, nullptr);
    ASSERT_GT(qualifying->GetCount(), 0);

    // Round 2 of three: the semi-finals, two heats of four on the
    // mediator's start list and result table.
    EXPECT_EQ(manager->GetLevel(), 2);
    EXPECT_EQ(manager->GetHeatCount(), 2);
    EXPECT_EQ(manager->GetNumberBySerie(), 4);
    EXPECT_EQ(manager->GetStartList(), M().GetStartList());
    EXPECT_EQ(manager->GetTimeInfos(), M().GetTimeInfos());
    EXPECT_EQ(M().GetKnockoutRowCount(), 12);

    std::map<int, int> seeds;
    for (int p = 1; p <= qualifying->GetCount(); ++p)
        seeds[qualifying->GetBibAt(p)] = p;
    const std::vector<TSampleStart>& lines = Round().lines;
    ASSERT_EQ(lines.size(), 8u);
    bool seedsReorder = false;
    for (int heat = 1; heat <= 2; ++heat) {
        std::vector<std::pair<int, int>> bySeed; // seed, lane
        for (int lane = 1; lane <= 4; ++lane) {
            const TSampleStart& line = lines[static_cast<size_t>((heat - 1) * 4 + lane - 1)];
            EXPECT_EQ(manager->GetBibAt(heat, lane), line.bib);
            if (line.written) {
                EXPECT_EQ(manager->GetPlace(line.bib), line.status == 0 ? line.place : 0);
            }
            ASSERT_EQ(seeds.count(line.bib), 1u) << line.bib;
            bySeed.push_back({seeds[line.bib], lane});
        }
        std::sort(bySeed.begin(), bySeed.end());
        for (size_t order = 0; order < bySeed.size(); ++order) {
            const int lane = bySeed[order].second;
            const int bib = manager->GetBibAt(heat, lane);
            EXPECT_EQ(manager->GetSeedOrderInHeat(bib), static_cast<int>(order) + 1) << bib;
            seedsReorder |= lane != static_cast<int>(order) + 1;
        }
    }
    // Without seeds the order would be the lanes': the race must tell them
    // apart.
    EXPECT_TRUE(seedsReorder);
}

TEST_F(MediatorKnockoutTest, ATimedEventHasNoRounds) {
    ShowRace();
    EXPECT_EQ(M().GetParallelManager(), nullptr);
    EXPECT_EQ(M().GetSkicrossManager(), nullptr);
    EXPECT_EQ(M().GetQualifRanking(), nullptr);
    EXPECT_EQ(M().GetKnockoutRowCount(), 0);
    EXPECT_EQ(M().GetRankingEntry(12), 12);
}

// ------------------------------------------------------------ final ranking

// The knock-out ranking holds record keys: a filter of bibs, the search of
// F3 and the live lines reach it through the keys of their bibs.
TEST_F(MediatorKnockoutTest, TheFinalRankingIsAskedWithRecordKeys) {
    ShowKnockout(kParallel);
    dialog->choice = 2;
    M().LoadClassificationSettings();
    TQXClassification& ranking = *M().GetRanking();
    ASSERT_TRUE(ranking.HoldsRecordKeys());
    ASSERT_GT(ranking.Count(), 8);

    std::vector<int> bibsUpTo8;
    for (int i = 1; i <= ranking.Count(); ++i) {
        const int bib = M().GetRankingBib(ranking.Item(i));
        ASSERT_NE(bib, 0);
        EXPECT_EQ(M().GetRankingEntry(bib), ranking.Item(i));
        EXPECT_NE(ranking.Item(i), bib) << "record keys must differ from bibs here";
        if (bib <= 8)
            bibsUpTo8.push_back(bib);
    }
    ASSERT_FALSE(bibsUpTo8.empty());

    dialog->AddNumberFilter(u"Top 8", 1, 8);
    M().LoadClassificationSettings();
    ASSERT_TRUE(ranking.IsFilterOn());
    std::vector<int> shown;
    for (int i = 1; i <= ranking.Count(); ++i)
        shown.push_back(M().GetRankingBib(ranking.Item(i)));
    EXPECT_EQ(shown, bibsUpTo8);
    EXPECT_EQ(M().GetClassificationRowCount(), static_cast<int>(bibsUpTo8.size()));

    // F3 centres the ranking grids on the row of the bib searched.
    M().SetSpeakerMode(true);
    display.modules = {{u"GRID : CLASSIFICATION", true}};
    popupAnswer = bibsUpTo8.back();
    M().HandleKey(TMediator::KeyF3);
    EXPECT_EQ(display.centred,
              (std::vector<std::pair<int, int>>{{1, static_cast<int>(bibsUpTo8.size())}}));

    // A live line of a bib leaves the ranking whole.
    AnsiString line = "P;1;" + std::to_string(bibsUpTo8.front()) + ";0;24000\n";
    bool stop = false;
    M().ParseLiveLine(line, stop, true);
    M().Tick();
    EXPECT_EQ(ranking.Count(), static_cast<int>(bibsUpTo8.size()));
}

// The final ranking follows the race, in a parallel and in a cross event:
// the rounds as the timing program writes them, each within one reload of
// the round tables while the display stays on round 2 (a round's start list
// lifts its competitors, the final's results order them); and, on a fresh
// copy of the race, the run lines of the last round within the tick that
// reads them, once the timing program ran the earlier rounds, drew the last
// one and moved the display on to it. After the final the ranking is the
// bracket's outcome.
TEST_F(MediatorKnockoutTest, TheParallelFinalRankingFollowsTheRace) {
    FollowTheRoundsTheTimingProgramWrites(kParallel);
    FollowTheRunLinesOfTheLastRound(kParallel);
}

TEST_F(MediatorKnockoutTest, TheCrossFinalRankingFollowsTheRace) {
    FollowTheRoundsTheTimingProgramWrites(kCross);
    FollowTheRunLinesOfTheLastRound(kCross);
}

// ------------------------------------------------------------ live lines

// "P" lines reach the runs of the parallel round over the live link;
// "START_P" empties the runs the round races, up to its run count.
TEST_F(MediatorKnockoutTest, RunLinesReachTheParallelRoundOverTheLink) {
    BuildRace("Race", KnockoutRace(kParallel));
    const int first = race.heats[1].lines[0].bib;
    const int second = race.heats[1].lines[1].bib;
    const std::string a = std::to_string(first), b = std::to_string(second);
    LoopbackTcpServer server;
    server.ScriptConnection("P;1;" + a + ";0;25500\nP;2;" + a + ";0;26000\nP;4;" + a +
                            ";0;1\nP;1;0;0;5\nSTART_P\nP;1;" + b + ";0;27000\nP;3;" + b + ";2\n");
    Show("Race", u"127.0.0.1", server.Port());
    TQXClientSocket& link = *M().GetLiveSocket();
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected() && link.HasPendingInput(); }, 20000));
    nettest::RunEventsFor(100);
    TQXManageParallel& manager = *M().GetParallelManager();
    ASSERT_EQ(manager.GetRunNumber(), 1);
    const int version = M().GetContentVersion(TMediator::GridRanking);

    M().Tick();
    EXPECT_GE(M().GetContentVersion(TMediator::GridRanking) - version, 4);
    TQXList2<int> run1;
    manager.GetRunTimeInfos(1)->FillBibs(run1);
    EXPECT_EQ(Items(run1), std::vector<int>{second}); // emptied, then 27000 for the second
    EXPECT_EQ(manager.GetRunTime(second, 1), 27000);
    EXPECT_EQ(manager.GetRunTime(first, 1), 0);
    EXPECT_EQ(manager.GetRunTime(first, 2), 26000); // beyond the run count: kept
    EXPECT_EQ(manager.GetRunTimeInfos(3)->StatusOf(second), 2);
    EXPECT_EQ(manager.GetRunTimeInfos(4), nullptr);

    // The timing program's own tables are untouched.
    std::unique_ptr<TDbTimeInfos> stored(GetParameters()->OpenTimeInfos(M().GetHeat(), 1));
    EXPECT_EQ(stored->ValueInt(second, TQXDbTimeInfos::FieldTime), race.heats[1].lines[1].time);
}

// ------------------------------------------------------------ reload

// Every ten seconds the round's tables are read again when the timing
// program wrote them; what the live lines brought and the database does not
// hold yet stays, and a value the database caught up with follows the
// database again.
TEST_F(MediatorKnockoutTest, TheReloadOfAParallelRoundKeepsTheLiveValues) {
    ShowKnockout(kParallel);
    TQXManageParallel& manager = *M().GetParallelManager();
    TQXDbTimeInfos& run1 = *manager.GetRunTimeInfos(1);
    const int live = UnwrittenBib(0), written = UnwrittenBib(1);
    AnsiString line = "P;1;" + std::to_string(live) + ";0;25500\n";
    bool stop = false;
    M().ParseLiveLine(line, stop, false);
    M().Tick();
    ASSERT_EQ(manager.GetRunTime(live, 1), 25500);

    // Nothing written: nothing read, the live value stays.
    EXPECT_EQ(AfterReload(), 0);
    EXPECT_EQ(manager.GetRunTime(live, 1), 25500);

    TimingProgramWrites(run1, [&](TQXDbTimeInfos& table) {
        table.AddRow(written);
        table.SetTime(written, 26100);
    });
    EXPECT_EQ(AfterReload(), 1);
    EXPECT_EQ(manager.GetRunTime(written, 1), 26100);
    EXPECT_EQ(manager.GetRunTime(live, 1), 25500);

    // The timing program writes what the line said, then corrects it
    // without a line: the display shows the correction.
    TimingProgramWrites(run1, [&](TQXDbTimeInfos& table) {
        table.AddRow(live);
        table.SetTime(live, 25500);
    });
    EXPECT_EQ(AfterReload(), 1);
    TimingProgramWrites(run1, [&](TQXDbTimeInfos& table) { table.SetTime(live, 25400); });
    EXPECT_EQ(AfterReload(), 1);
    EXPECT_EQ(manager.GetRunTime(live, 1), 25400);
    EXPECT_EQ(manager.GetRunTime(written, 1), 26100);
}

// The result table of a ski-cross round: heats, not bibs, with the places
// of their lanes in the data columns.
TEST_F(MediatorKnockoutTest, TheReloadOfASkicrossRoundKeepsTheLiveValues) {
    ShowKnockout(kCross);
    TQXManageSkicross& manager = *M().GetSkicrossManager();
    const std::vector<TSampleStart>& lines = Round().lines;
    ASSERT_TRUE(lines[0].written);
    ASSERT_FALSE(lines[4].written);
    // Heat 2 arrives live: the places 2, 1, 4 and 3 of its lanes (data 1 to
    // 4 are the values 22 to 25 of the line).
    std::string places = "I;2";
    for (int value = 1; value <= 21; ++value)
        places += ";0";
    places += ";2;1;4;3";
    AnsiString line = places + "\n";
    bool stop = false;
    M().ParseLiveLine(line, stop, false);
    M().Tick();
    ASSERT_EQ(manager.GetPlace(lines[4].bib), 2);

    // The timing program writes heat 1 again with the places reversed.
    TimingProgramWrites(*M().GetTimeInfos(), [&](TQXDbTimeInfos& table) {
        for (int lane = 1; lane <= 4; ++lane)
            table.SetData(1, lane, 5 - lane);
    });
    EXPECT_EQ(AfterReload(), 1);
    const std::vector<int> livePlaces{2, 1, 4, 3};
    for (int lane = 1; lane <= 4; ++lane) {
        EXPECT_EQ(manager.GetPlace(lines[static_cast<size_t>(lane - 1)].bib), 5 - lane);
        EXPECT_EQ(manager.GetPlace(lines[static_cast<size_t>(lane + 3)].bib),
                  livePlaces[static_cast<size_t>(lane - 1)]);
    }
}

// ------------------------------------------------------------ pages

// The pages of a knock-out event's ranking grid follow its round table:
// blocks of a title row, the lanes and an empty row, the last empty row
// starting no page.
TEST_F(MediatorKnockoutTest, PagesFollowTheRoundTable) {
    struct Case {
        int discipline;
        int heat; // 0: round 2
        int lines;
        std::vector<int> pages;
        int lastByKey; // the ranking's bound of page down: rows / lines + 1
    };
    const std::vector<Case> cases = {
        {kParallel, 0, 10, {2, 1, 2}, 2},   // four duels: 16 rows
        {kParallel, 0, 4, {2, 3, 4, 1}, 4}, // rows 13 to 15 on page 4
        {kParallel, 0, 5, {2, 3, 1}, 4},    // row 16 is the empty row
        {kParallel, 4, 3, {2, 3, 1}, 3},    // final and small final: 8 rows
        {kCross, 0, 3, {2, 3, 4, 1}, 4},    // two heats of four: 12 rows
        {kCross, 0, 11, {1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.discipline << ", heat " << c.heat << ", " << c.lines << " lines");
        if (&c == &cases.front() || c.discipline != (&c - 1)->discipline ||
            c.heat != (&c - 1)->heat) {
            DeleteMediator();
            ShowKnockout(c.discipline, c.heat);
        }
        M().SetGridRowsPerPage(TMediator::GridRanking, c.lines);
        M().SetPaging(0, 1000, 1000);
        std::vector<int> pages;
        for (size_t i = 0; i < c.pages.size(); ++i) {
            clock.Advance(1001);
            M().Tick();
            pages.push_back(M().GetCurrentPage());
        }
        EXPECT_EQ(pages, c.pages);

        // Page down stops after the table's rows too.
        for (int i = 0; i < 6; ++i)
            M().HandleKey(TMediator::KeyPageDown);
        EXPECT_EQ(M().GetCurrentPage(), c.lastByKey);
    }
}
