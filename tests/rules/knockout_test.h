#pragma once
// The fixture of the knock-out tests: the displayed event 7 (parallel or
// cross), its round start lists and results as the timing program writes
// them, and a qualifying event of the same events folder with its own bibs
// and competitor records, matched with event 7's by the code field.

#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "event/dbtimeinfos.h"
#include "rules/externqualifclassification.h"
#include "tests/rules/race_test.h"
#include "tests/support/scripted_field_picker.h"
#include "tests/support/scripted_list_picker.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A competitor of one event: bib, federation code and a free text (empty
// for none).
struct CodedCompetitor {
    int bib = 0;
    WideString code;
    WideString text = {};
};

constexpr int kCodeField = 6;
constexpr int kTextField = kGroupField;

class KnockOutTest : public RaceTest {
protected:
    void TearDown() override {
        qualifying.reset();
        RaceTest::TearDown();
    }

    // Event 7's competitors.
    void AddCodedCompetitors(const std::vector<CodedCompetitor>& competitors) {
        WriteCompetitors(Competitors(), competitors);
    }
    // The record key (C_IDX) of a bib of event 7.
    int KeyOf(int bib) { return Competitors().FindByNumber(bib); }
    std::vector<int> KeysOf(const std::vector<int>& bibs) {
        std::vector<int> keys;
        for (int bib : bibs)
            keys.push_back(KeyOf(bib));
        return keys;
    }

    // The timing program made event `number` afresh, a timed event of one heat
    // (or the discipline's rounds, for a knock-out qualifying event) with
    // its competitors and the rows of heat 1.
    void BuildQualifyingEvent(int number, const char* discipline,
                              const std::vector<CodedCompetitor>& competitors,
                              const std::vector<TestHeatRow>& heat1, Settings settings = {},
                              const std::function<void(TParameters&)>& rounds = {}) {
        std::unique_ptr<TParameters> context(CreateParameters());
        // The events folder of event 7, which may not be open yet.
        context->GetSettings()->WriteWideString("EVENT_DIRECTORY",
                                                FilePathOf(WidePath("Event007.qxdb")));
        for (int kind : {1, 2})
            std::filesystem::remove(
                Path(platform::Utf16ToUtf8(context->GetEventFileName(number, kind))));
        ASSERT_TRUE(context->OpenEvent(true, number, true));
        TQXDbParameters& p = *context->GetDbParameters();
        p.WriteWideString("DISCIPLINE", platform::AsciiToWide(discipline));
        p.WriteInteger("TIME_ACCURACY", 5);
        p.WriteInteger("HEAT_NUMBER", 1);
        p.WriteBool("FINAL_RANKING_USE_HEAT1", true);
        for (const auto& [key, value] : settings)
            p.WriteWideString(key, platform::AsciiToWide(value));
        context->ClearCache();
        WriteCompetitors(*context->GetDbCompetitors(), competitors);
        if (!heat1.empty()) {
            std::unique_ptr<TDbTimeInfos> heat(context->OpenTimeInfos(1, 0));
            WriteHeat(*heat, heat1);
        }
        if (rounds)
            rounds(*context);
        context->CloseEvent();
    }

    // A round's start list, line by line (0 an empty lane).
    void WriteStartList(int heat, const std::vector<int>& bibs) {
        WriteStartList(Context(), heat, bibs);
    }
    static void WriteStartList(TParameters& context, int heat, const std::vector<int>& bibs) {
        std::unique_ptr<TQXDbStartList> list(context.OpenStartList(heat));
        list->DeleteAll();
        for (int bib : bibs)
            list->Add(bib, 0);
    }
    // Rows of a round's table: run 0 for the heat's own table (the results
    // of a cross round), 1 to 3 the runs of a parallel round.
    void WriteRoundRows(int heat, int run, const std::vector<TestHeatRow>& rows) {
        WriteRoundRows(Context(), heat, run, rows);
    }
    static void WriteRoundRows(TParameters& context, int heat, int run,
                               const std::vector<TestHeatRow>& rows) {
        std::unique_ptr<TDbTimeInfos> table(context.OpenTimeInfos(heat, run));
        WriteHeat(*table, rows);
    }
    // The results of a cross round: per heat of the round, the value of
    // each lane (a place, or 10 + a status).
    void WriteCrossResults(int heat, const std::map<int, std::vector<int>>& lanes) {
        std::unique_ptr<TDbTimeInfos> table(Context().OpenTimeInfos(heat, 0));
        TQXDbTransactionGuard guard;
        guard.BeginDb(table->GetDb());
        for (const auto& [serie, values] : lanes) {
            TQXDbCustomTimeInfos::TQXFieldValues row;
            for (size_t lane = 0; lane < values.size(); ++lane)
                row[TQXDbTimeInfos::FieldFirstData + static_cast<int>(lane)] =
                    std::to_string(values[lane]);
            table->AddRow(serie);
            table->SetValues(serie, row);
        }
        guard.Commit();
    }

    std::unique_ptr<TExternQualifClassification> qualifying;

private:
    static void WriteCompetitors(TQXDbCompetitors& table,
                                 const std::vector<CodedCompetitor>& competitors) {
        TQXDbTransactionGuard guard;
        guard.Begin(&table);
        for (const CodedCompetitor& c : competitors)
            table.AddRecord({{1, Dec(c.bib)},
                             {4, u"NAME" + Dec(c.bib)},
                             {kCodeField, c.code},
                             {kTextField, c.text}},
                            0);
        guard.Commit();
    }
};
