#pragma once
// The fixture of the ranking tests: an event of the test's own, opened by
// the singleton context as the display opens one (thousandths, the
// discipline and settings each test asks for), whose heats the timing
// program writes through its own connection, and whose competitors carry
// points in the event's points field and group texts for ranks by group.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "event/dbtimeinfos.h"
#include "rules/eventtimeclassification.h"
#include "rules/heatclassification.h"
#include "tests/event/event_context_test.h"
#include "tests/support/ranking_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The fields of the test competitors that hold group texts.
constexpr int kGroupField = 14;  // "G1", "G2" ... from the row's group
constexpr int kParityField = 15; // "odd" or "even" by the bib

// A heat row of a status and a time, with a penalty and intermediates.
inline TestHeatRow HeatRow(int bib, int status, int time, int penalty = 0,
                           std::initializer_list<int> inters = {}) {
    TestHeatRow row;
    row.bib = bib;
    row.status = status;
    row.time = time;
    row.penalty = penalty;
    size_t n = 0;
    for (int inter : inters)
        row.inters[n++] = inter;
    return row;
}

class RaceTest : public EventContextTest {
protected:
    using Settings = std::initializer_list<std::pair<AnsiString, const char*>>;

    // The rankings and tables go before the context they read.
    void TearDown() override {
        event.reset();
        current.reset();
        currentInfos.reset();
        EventContextTest::TearDown();
    }

    // Opens event 7 of the discipline: times and speeds at thousandths, and
    // the further settings.
    void OpenRace(const char* discipline, Settings settings = {}) {
        PrepareEvent({{"DISCIPLINE", discipline},
                      {"DISCIPLINE_TYPE", DisciplineType(discipline)},
                      {"LEVEL", "0"},
                      {"TIME_ACCURACY", "5"},
                      {"SPEED_ACCURACY", "3"}});
        SetParameters(settings);
        ASSERT_TRUE(AttachEvent());
        Competitors().SetFieldActive(Context().GetPointsFieldNumber(), true);
    }

    TQXDbCompetitors& Competitors() { return *Context().GetDbCompetitors(); }

    // The timing program writes rows of a heat (its own table, made when
    // missing).
    void WriteHeatRows(int heat, const std::vector<TestHeatRow>& rows) {
        TQXDbTimeInfos timing(false, HeatTable(heat));
        timing.SetDb(&other);
        timing.CreateTable(); // when missing
        WriteHeat(timing, rows);
    }
    // ... or single fields of a bib's row.
    void WriteValues(int heat, int bib, const TQXDbCustomTimeInfos::TQXFieldValues& values) {
        TQXDbTimeInfos timing(false, HeatTable(heat));
        timing.SetDb(&other);
        timing.CreateTable(); // when missing
        timing.AddRow(bib);
        timing.SetValues(bib, values);
    }
    // A value that the display never writes itself (a negative penalty).
    void WriteRaw(int heat, int bib, const AnsiString& column, int value) {
        ForeignWrite(other, HeatTable(heat),
                     {"UPDATE " + HeatTable(heat) + " SET " + column + "=" + std::to_string(value) +
                      " WHERE C_NUM=" + std::to_string(bib)});
    }

    // The heats of competitors given as {bib, time in heat 1, in heat 2 ...}:
    // each heat gets a valid row per competitor, 0 for no time.
    void WriteHeatTimes(const std::vector<std::vector<int>>& competitors) {
        size_t heats = 0;
        for (const std::vector<int>& c : competitors)
            heats = std::max(heats, c.size() - 1);
        for (size_t heat = 1; heat <= heats; ++heat) {
            std::vector<TestHeatRow> rows;
            for (const std::vector<int>& c : competitors)
                rows.push_back(HeatRow(c[0], 0, heat < c.size() ? c[heat] : 0));
            WriteHeatRows(static_cast<int>(heat), rows);
        }
    }
    // The final ranking by the context's factory over heats 1 to heatCount,
    // with the ranking of the current heat (heatCount + 1) added, refreshed.
    void MakeEventRanking(int heatCount, bool literal = false) {
        event.reset(Context().CreateEventClassification(heatCount));
        ASSERT_NE(event, nullptr);
        currentInfos = OpenHeat(heatCount + 1);
        current.reset(Context().CreateHeatClassification(heatCount + 1));
        current->SetTimeInfos(currentInfos.get());
        current->Refresh();
        event->AddCurrentHeat(current.get());
        event->SetLiteralSort(literal);
        event->Refresh();
    }

    // The display's table of a heat, loaded.
    std::unique_ptr<TDbTimeInfos> OpenHeat(int heat) {
        return std::unique_ptr<TDbTimeInfos>(Context().OpenTimeInfos(heat, 0));
    }

    // One competitor per bib: points, and group texts from the group number
    // (none for 0) and from the bib's parity.
    void AddCompetitors(const std::vector<std::pair<int, int>>& bibsAndPoints,
                        const std::map<int, int>& groups = {}) {
        TQXDbCompetitors& competitors = Competitors();
        const int pointsField = Context().GetPointsFieldNumber();
        TQXDbTransactionGuard guard;
        guard.Begin(&competitors);
        for (const auto& [bib, points] : bibsAndPoints) {
            const auto group = groups.find(bib);
            competitors.AddRecord({{1, Dec(bib)},
                                   {4, u"NAME" + Dec(bib)},
                                   {kGroupField, group != groups.end() && group->second != 0
                                                     ? u"G" + Dec(group->second)
                                                     : WideString()},
                                   {kParityField, bib % 2 ? u"odd" : u"even"},
                                   {pointsField, Dec(points)}},
                                  0);
        }
        guard.Commit();
    }

    // The ranking of the current heat is declared first: the final ranking
    // that points at it goes first.
    std::unique_ptr<TDbTimeInfos> currentInfos;
    std::unique_ptr<THeatClassification> current;
    std::unique_ptr<TEventClassification> event;

    static WideString Dec(int value) { return platform::AsciiToWide(std::to_string(value)); }
    static AnsiString HeatTable(int heat) { return "TTIMEINFOS_HEAT" + std::to_string(heat); }

private:
    // Snowboard for the snowboard disciplines, freestyle for the others.
    static const char* DisciplineType(const char* discipline) {
        const std::string d = discipline;
        return d == "41" || d == "42" || d == "181" || d == "182" || d == "183" || d == "184" ||
                       d == "185"
                   ? "11"
                   : "41";
    }
};

// Both sorts of the base, for the tests that expect one order of both.
constexpr bool kBothSorts[] = {false, true};

inline const char* SortName(bool literal) { return literal ? "literal sort" : "keyed sort"; }
