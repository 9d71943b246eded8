#pragma once
// The fixture of the start-list dialogs' tests: a small sample race opened
// as the display opens it (a second connection standing in for the timing
// program), the heat's start list and the event's competitors, the filter
// editor registered as at start-up, scripted message boxes, and a fake
// timing device that records what it is asked.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"
#include "Common/Qxlib/dialogs/qxdialogstartlist.h"
#include "Common/Qxlib/dialogs/qxstartlistrules.h"
#include "Common/Qxlib/dialogs/qxtimingdevice.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/list_items.h"
#include "tests/support/sample_race_test.h"
#include "tests/support/scripted_message_boxes.h"

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

// A start-list line as a failing test prints it.
inline void PrintTo(const TQXStartLine& line, std::ostream* os) {
    *os << "{" << line.number << ", " << line.start << "}";
}

class FakeTimingDevice : public TQXTimingDevice {
public:
    void Connect() override {
        calls.push_back("Connect");
        connected = true;
    }
    bool IsConnected() override {
        calls.push_back("IsConnected");
        return connected;
    }
    bool CanReceiveStartList() override { return canReceive; }
    void SendStartList(const TQXListUnique<int>& numbers,
                       const TQXList2<int>& startTimes) override {
        calls.push_back("SendStartList");
        sentNumbers = Items<int>(numbers);
        sentStarts = Items(startTimes);
    }

    bool connected = false;
    bool canReceive = true;
    std::vector<std::string> calls;
    std::vector<int> sentNumbers, sentStarts;
};

class StartListTest : public SampleRaceTest {
protected:
    void SetUp() override {
        SampleRaceTest::SetUp();
        previousMaker_ = SetFilterDialogMaker(MakeCompetitorsFilterDialog);
    }
    void TearDown() override {
        list.reset();
        SetFilterDialogMaker(previousMaker_);
        SampleRaceTest::TearDown();
    }

public:
    // A giant slalom of 8 competitors: heat 1 run whole, so its start list
    // holds the 8 of them with their start times.
    void OpenSmallRace(TSampleEventOptions options = TSampleEventOptions()) {
        if (options.competitors == TSampleEventOptions().competitors)
            options.competitors = 8;
        OpenRace(options);
        competitors = Context().GetDbCompetitors();
        list.reset(Context().OpenStartList(1));
        ASSERT_GT(list->Count(), 0);
        tableName = "TSTARTLIST_HEAT1";
    }

    std::unique_ptr<TQXDialogStartList> Editor(TQXTimingDevice* device = nullptr) {
        return std::make_unique<TQXDialogStartList>(nullptr, list.get(), competitors, nullptr,
                                                    device);
    }

    // Shows the editor and runs the action once it is up; the result.
    int Run(TQXDialogStartList* editor, const std::function<void(TQXDialogStartList*)>& action) {
        guitest::OnNextModal([=](platform::TCustomForm*) { action(editor); });
        return ShowDialogModal(nullptr, editor);
    }

    // Whether the editor would close on that result (Ok 1, Esc 2, Cancel 3).
    static bool Closes(TQXDialogStartList* editor, int result) {
        editor->SetModalResult(result);
        bool canClose = false;
        editor->FormCloseQuery(canClose);
        return canClose;
    }

    // The lines as the timing program reads them, checking that they are
    // numbered 1, 2, 3 ... without a gap.
    std::vector<TQXStartLine> StoredLines() {
        TQXDb& file = TimingFileOf(tableName);
        TQXDbQuery query;
        query.SetDb(&file);
        query.Execute("SELECT C_LINE, C_NUM, C_START FROM " + tableName + " ORDER BY C_LINE");
        std::vector<TQXStartLine> lines;
        for (int r = 1; r <= query.RowCount(); ++r) {
            EXPECT_EQ(StrToIntDef(query.Cell(r, 1), 0), r);
            lines.push_back({StrToIntDef(query.Cell(r, 2), 0), StrToIntDef(query.Cell(r, 3), 0)});
        }
        return lines;
    }
    int StoredCounter() { return TimingFileOf(tableName).GetUpdateValue(tableName); }

    // The lines of heat 1 as the race was built.
    std::vector<TQXStartLine> BuiltLines(int heat = 1) {
        std::vector<TQXStartLine> lines;
        for (const TSampleStart& line : race.heats[static_cast<size_t>(heat - 1)].lines)
            lines.push_back({line.bib, line.start});
        return lines;
    }
    int BuiltStart(int place) { return BuiltLines()[static_cast<size_t>(place - 1)].start; }
    int BuiltBib(int place) { return BuiltLines()[static_cast<size_t>(place - 1)].number; }

    static WideString Cell(TQXDialogStartList* editor, int column, int row) {
        WideString text;
        TQXGridColType type = gctLeft;
        editor->GridGetCell(column, row, text, type);
        return text;
    }
    // Replaces the editor's numbers as the preparation dialog does.
    static void SetNumbers(TQXDialogStartList* editor, std::initializer_list<int> numbers) {
        editor->ClearNumbers();
        TQXList2<int> list;
        for (int n : numbers)
            list.Add(n);
        editor->AppendNumbers(list);
    }

    TQXDbCompetitors* competitors = nullptr;
    std::unique_ptr<TQXDbStartList> list;
    AnsiString tableName;
    ScriptedMessageBoxes boxes;

private:
    TQXFilterDialogMaker previousMaker_;
};
