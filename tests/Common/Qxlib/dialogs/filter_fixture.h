#pragma once
// The fixture of the filter dialogs' tests: the test record table with its
// parameters table in a real event file (a second connection standing in
// for the timing program), a few competitors, the scripted message boxes
// and file dialogs, and a clock the test sets.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "tests/Common/Qxlib/db/test_records.h"
#include "tests/support/db_fixtures.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/scripted_message_boxes.h"

#include <memory>
#include <string>
#include <vector>

// The test table answering the parameters table and making the filter
// editor, as the event's record tables do.
class FilterTable : public TestRecords {
public:
    TQXDbParameters* parameters = nullptr;
    TQXDbParameters* ParametersTable() const override { return parameters; }
    TQXDialogCompetitorsFilter* CreateFilterDialog(TQXCompetitorsFilter* filter,
                                                   bool showTitle) override {
        return MakeCompetitorsFilterDialog(this, filter, showTitle);
    }
};

class FilterDialogTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        clock.SetNow({2024, 3, 9, 14, 5, 0, 0});
        table.SetDb(&db);
        ASSERT_TRUE(table.CreateTable());
        parameters.SetDb(&db);
        parameters.CreateTable();
        table.parameters = &parameters;
        // Keys 1..5; bibs 1..4 and one competitor without a bib.
        keys = {Add(3, u"Martin", u"Paul", {{kSex, u"1"}, {kPoints, u"1250"}, {kPaid, u"1"}}),
                Add(1, u"Dupont", u"Jean", {{kSex, u"1"}, {kPoints, u"2000"}}),
                Add(2, u"Durand", u"Anne", {{kSex, u"2"}, {kPoints, u"1250"}, {kPaid, u"1"}}),
                Add(4, u"Petit", u"Léa", {{kSex, u"2"}, {kBirth, u"40000"}}),
                Add(0, u"Robert", u"Zoé", {{kSex, u"2"}})};
    }

    int Add(int bib, const WideString& name, const WideString& first, TQXFieldTextMap more) {
        TQXFieldTextMap values = Person(bib, name, first, std::move(more));
        return table.AddRecord(values, 0);
    }

    // A filter of the table read from its text form.
    std::unique_ptr<TQXCompetitorsFilter> FilterOf(const WideString& text) {
        std::unique_ptr<TQXCompetitorsFilter> filter(table.NewFilter());
        filter->LoadFromText(text);
        return filter;
    }

    // What the event file holds under a parameter key, read by the other
    // connection.
    AnsiString Stored(const AnsiString& key) {
        return other.QueryValue("SELECT C_VALUE FROM TPARAMETERS WHERE C_PARAM='" + key + "'");
    }
    int StoredKeyCount() {
        return StrToIntDef(other.QueryValue("SELECT COUNT(*) FROM TPARAMETERS"), -1);
    }

    FilterTable table;
    TQXDbParameters parameters{false, "TPARAMETERS", ""};
    std::vector<int> keys;
    ScriptedMessageBoxes boxes;
    guitest::ScriptedDialogs files;
};

// Lines joined by CR-LF: the text form of a filter.
inline WideString Lines(std::initializer_list<const char16_t*> lines) {
    WideString text;
    bool first = true;
    for (const char16_t* line : lines) {
        if (!first)
            text += u"\r\n";
        text += line;
        first = false;
    }
    return text;
}
