#pragma once
// The fixture of the knock-out round tests: an event file with its
// parameters table, and the round's start list and time-info tables made in
// it, filled as the timing program fills them. The tables belong to the test
// unless it hands them to a round manager as owned.

#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "tests/support/parameters_table.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A row of a round's time-info table: status, time and data value 1.
struct KnockoutRunRow {
    int bib;
    int status;
    int time;
    int data1 = 0;
};

class KnockoutRoundTest : public ParametersTableTest {
protected:
    using Settings = std::initializer_list<std::pair<AnsiString, AnsiString>>;

    void Set(Settings settings) {
        for (const auto& [key, value] : settings)
            params.WriteWideString(key, platform::AnsiToWide(value));
    }

    // A start list of the bibs in line order (0 an empty place).
    std::unique_ptr<TQXDbStartList> MakeStartList(const std::vector<int>& bibs,
                                                  const AnsiString& name = "TSTARTLIST_KO") {
        auto list = std::make_unique<TQXDbStartList>(false, name);
        list->SetDb(&db);
        list->CreateTable();
        list->Load();
        TQXDbTransactionGuard guard;
        guard.Begin(list.get());
        for (int bib : bibs)
            list->Add(bib, 0);
        guard.Commit();
        return list;
    }

    // An empty time-info table at thousandths.
    std::unique_ptr<TQXDbTimeInfos> MakeTimeInfos(const AnsiString& name) {
        auto table = std::make_unique<TQXDbTimeInfos>(false, name);
        table->SetDb(&db);
        table->CreateTable();
        table->SetTimePrecision(5);
        table->Load();
        return table;
    }

    using RunRow = KnockoutRunRow;
    static void WriteRows(TQXDbTimeInfos& table, const std::vector<RunRow>& rows) {
        for (const RunRow& row : rows) {
            table.AddRow(row.bib);
            table.SetStatus(row.bib, row.status);
            table.SetTime(row.bib, row.time);
            table.SetData(row.bib, 1, row.data1);
        }
    }
};
