// The time-record editor's rules without a window: the bibs it steps
// through, the binding of a DBIndex, the record flow (switching, closing,
// reloading on request) over a form that records what it was asked, and the
// calculator's run time.

#include "Common/Qxlib/dialogs/qxtimeinfosrules.h"

#include "platform/gui/types.h"
#include "tests/support/list_items.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

TEST(TimeRecordBibs, StepsToTheNearestBibAboveOrBelowWhateverTheListOrder) {
    struct Case {
        int value;
        std::optional<int> next;
        std::optional<int> previous;
    };
    // Assign keeps the bibs in the order the owner gives them, here unsorted, and the lookups
    // below must not depend on that order.
    TQXTimeRecordBibs bibs;
    // An owner's list need not be sorted.
    bibs.Assign(IntList({12, 3, 40, 7}));
    // Next gives the smallest bib strictly above the value and Previous the largest strictly below
    // it. So 5 steps up to 7 and down to 3, while a value that is itself a bib, such as 3 or 40,
    // is stepped past.
    for (const Case& c : std::vector<Case>{{0, 3, std::nullopt},
                                           {3, 7, std::nullopt},
                                           {5, 7, 3},
                                           {12, 40, 7},
                                           {40, std::nullopt, 12},
                                           {99, std::nullopt, 40}}) {
        EXPECT_EQ(bibs.Next(c.value), c.next) << c.value;
        EXPECT_EQ(bibs.Previous(c.value), c.previous) << c.value;
    }
    // The list keeps the order it was assigned in. First returns the first bib of that order, 12,
    // and not the smallest, 3.
    EXPECT_EQ(Items(bibs.List()), (std::vector<int>{12, 3, 40, 7}));
    EXPECT_EQ(bibs.First(), 12);

    // A list that was never assigned answers every lookup with no bib.
    TQXTimeRecordBibs empty;
    EXPECT_EQ(empty.First(), std::nullopt);
    EXPECT_EQ(empty.Next(0), std::nullopt);
    EXPECT_EQ(empty.Previous(5), std::nullopt);
}

// Bibs added after Assign are merged into it. Duplicates within the added list or against the
// assigned one are dropped, and the whole list ends up sorted, so {4, 9} plus {9, 1, 6, 1} gives
// {1, 4, 6, 9}.
TEST(TimeRecordBibs, AddedBibsJoinOnceInAscendingOrder) {
    TQXTimeRecordBibs bibs;
    bibs.Assign(IntList({4, 9}));
    bibs.AddBibs(IntList({9, 1, 6, 1}));
    EXPECT_EQ(Items(bibs.List()), (std::vector<int>{1, 4, 6, 9}));
    bibs.Include(5);
    // Including a bib that is already present, such as 4, adds nothing.
    bibs.Include(4);
    EXPECT_EQ(Items(bibs.List()), (std::vector<int>{1, 4, 5, 6, 9}));
    EXPECT_TRUE(bibs.Contains(5));
    EXPECT_FALSE(bibs.Contains(2));
}

// Only a key that reads as a whole decimal number binds the field of that number. An empty key, a
// column name, or a number followed by other characters all bind 0, the same as the key "0".
TEST(TimeRecordBinding, ADbIndexBindsTheFieldItNumbers) {
    for (const auto& [key, field] : std::vector<std::pair<AnsiString, int>>{
             {"3", 3}, {"30", 30}, {"", 0}, {"0", 0}, {"C_TIME", 0}, {"2x", 0}})
        EXPECT_EQ(BoundTimeInfoField(key), field) << key;
}

// Times are whole milliseconds: 36083456 - 36000000 gives 83456. Equal times give 0, a finish
// before the start gives no time, and a start or finish of 0 gives no time.
TEST(TimeRecordCalculator, RunTimeIsFinishMinusStartWhenBothAreSetAndInOrder) {
    struct Case {
        int start;
        int finish;
        std::optional<int> time;
    };
    // The last pair, whose difference does not fit in an int, also gives no time.
    for (const Case& c : std::vector<Case>{{36000000, 36083456, 83456},
                                           {36000000, 36000000, 0},
                                           {36083456, 36000000, std::nullopt},
                                           {0, 36083456, std::nullopt},
                                           {36000000, 0, std::nullopt},
                                           {INT_MIN + 1, INT_MAX, std::nullopt}})
        EXPECT_EQ(CalculatorRunTime(c.start, c.finish), c.time) << c.start << " " << c.finish;
}

namespace {

// A form whose answers the test sets, recording what the flow asked of it
// and keeping its edits per bib as the dialog's controls would.
class RecordingForm : public TQXTimeRecordForm {
public:
    // The form holds a reference to the flow pointer because the form is built before its flow.
    // The fixture and the loop below make that pointer valid only once the flow exists, and every
    // later call reads it afresh.
    explicit RecordingForm(TQXTimeRecordFlow*& flow) : flow_(flow) {}

    // A freshly loaded record starts without edits, whatever a case set before the load.
    bool LoadRecord() override {
        log.push_back("load " + std::to_string(flow_->CurrentBib()));
        edited = false;
        return loadOk;
    }
    // The dialog's compare never reports a record it does not hold.
    bool RecordModified() override { return flow_->HoldsRecord() && edited; }
    // Edits are kept when the save fails, so a later compare still reports the record as changed.
    bool SaveRecord() override {
        log.push_back("save " + std::to_string(flow_->CurrentBib()));
        if (saveOk)
            edited = false;
        return saveOk;
    }
    void RecordSaved() override { log.push_back("saved"); }
    void ShowBib(int bib) override { log.push_back("show " + std::to_string(bib)); }

    bool loadOk = true;
    bool saveOk = true;
    bool edited = false;
    std::vector<std::string> log;

private:
    TQXTimeRecordFlow*& flow_;
};

class TimeRecordFlowTest : public ::testing::Test {
protected:
    // SetUp gives the bibs, the maximum and the current bib but leaves Prepare to each test, so a
    // test can check what happens before the editor is ready.
    void SetUp() override {
        flow.Bibs().Assign(IntList({3, 8}));
        flow.SetMaxBib(999);
        flow.SetCurrentBib(3);
    }

    // Members are built in declaration order. flowPointer takes the flow's address before the flow
    // is constructed, the form only stores it, and the flow is then given the form it drives.
    TQXTimeRecordFlow* flowPointer = &flow;
    RecordingForm form{flowPointer};
    TQXTimeRecordFlow flow{form};
    ScriptedMessageBoxes boxes;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(TimeRecordFlowTest, NoSwitchBeforeTheEditorIsPrepared) {
    // Before Prepare a switch is ignored: nothing is loaded and the current bib stays 3.
    flow.SwitchTo(8);
    EXPECT_TRUE(form.log.empty());
    EXPECT_EQ(flow.CurrentBib(), 3);
    flow.Prepare();
    EXPECT_TRUE(flow.Ready());
    EXPECT_TRUE(flow.HoldsRecord());
    EXPECT_EQ(form.log, Log{"load 3"});
}

TEST_F(TimeRecordFlowTest, ASwitchSavesAChangedRecordUnlessTheSaveFails) {
    struct Case {
        const char* name;
        bool edited;
        bool saveOk;
        bool loadOk;
        Log log;
        int bibAfter;
        bool holdsAfter;
        std::vector<int> bibsAfter;
    };
    // A changed record is saved and reported saved before the next bib loads. A failed save keeps
    // the editor on bib 3 and shows it again. A failed load still moves to bib 5 but holds no
    // record. The list stays {3, 8} throughout, since 3 is already in it.
    const std::vector<Case> cases = {
        {"unchanged", false, true, true, {"load 5"}, 5, true, {3, 8}},
        {"changed", true, true, true, {"save 3", "saved", "load 5"}, 5, true, {3, 8}},
        // The edits stay on their bib, shown again in the bib edit.
        {"save fails", true, false, true, {"save 3", "show 3"}, 3, true, {3, 8}},
        {"load fails", false, true, false, {"load 5"}, 5, false, {3, 8}},
    };
    // Each case builds its own form and flow so that nothing from an earlier case carries over.
    // Prepare runs before the log is cleared, so only the switch's calls are compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQXTimeRecordFlow* current = nullptr;
        RecordingForm recording{current};
        TQXTimeRecordFlow tested{recording};
        current = &tested;
        tested.Bibs().Assign(IntList({3, 8}));
        tested.SetMaxBib(999);
        tested.SetCurrentBib(3);
        tested.Prepare();
        recording.log.clear();
        recording.edited = c.edited;
        recording.saveOk = c.saveOk;
        recording.loadOk = c.loadOk;
        tested.SwitchTo(5);
        EXPECT_EQ(recording.log, c.log);
        EXPECT_EQ(tested.CurrentBib(), c.bibAfter);
        EXPECT_EQ(tested.HoldsRecord(), c.holdsAfter);
        EXPECT_EQ(Items(tested.Bibs().List()), c.bibsAfter);
        EXPECT_TRUE(tested.Ready());
    }
}

// Bib 5 is not in the list. Saving its edited record on the switch to 1 adds it in ascending
// place, between 3 and 8.
TEST_F(TimeRecordFlowTest, ARecordSavedOnANewBibJoinsTheBibList) {
    flow.Prepare();
    flow.SwitchTo(5);
    form.edited = true;
    flow.SwitchTo(1);
    EXPECT_EQ(Items(flow.Bibs().List()), (std::vector<int>{3, 5, 8}));
}

TEST_F(TimeRecordFlowTest, ARecordThatCouldNotBeReadIsNeverSavedOntoItsBib) {
    flow.Prepare();
    form.loadOk = false;
    flow.SwitchTo(5);
    // The operator types over the empty record, then moves on and closes.
    form.edited = true;
    form.loadOk = true;
    form.log.clear();
    flow.SwitchTo(8);
    // RecordModified answers false while no record is held. So the edits typed over the failed
    // load are dropped without a save, and only bib 8 loads.
    EXPECT_EQ(form.log, Log{"load 8"});
    form.loadOk = false;
    flow.SwitchTo(3);
    form.edited = true;
    form.log.clear();
    // The same holds on close: with no record held, Ok closes without calling SaveRecord.
    EXPECT_TRUE(flow.MayClose(platform::mrOk));
    EXPECT_TRUE(form.log.empty());
}

// Bibs 0, 51 and -4 fall outside 1 to 50 and hold no record, while 50, the maximum itself, does.
TEST_F(TimeRecordFlowTest, BibsOutsideOneToTheMaximumAreNeverComparedOrSaved) {
    flow.SetMaxBib(50);
    flow.Prepare();
    for (int bib : {0, 51, -4}) {
        flow.SwitchTo(bib);
        EXPECT_FALSE(flow.HoldsRecord()) << bib;
    }
    flow.SwitchTo(50);
    EXPECT_TRUE(flow.HoldsRecord());
}

TEST_F(TimeRecordFlowTest, CloseRules) {
    struct Case {
        int modalResult;
        bool edited;
        bool saveOk;
        bool mayClose;
        Log log;
    };
    // With Ok, an edited record is saved before closing, and a failed save keeps the editor open.
    // The close-box and cancel results close at once without saving, even with edits. mrNone is
    // handled as Ok.
    const std::vector<Case> cases = {
        {platform::mrOk, true, true, true, {"save 3", "saved"}},
        {platform::mrOk, false, true, true, {}},
        // "Fermer" after a failed save: the editor stays with the edits.
        {platform::mrOk, true, false, false, {"save 3"}},
        {TQXTimeRecordFlow::kResultCloseBox, true, true, true, {}},
        {TQXTimeRecordFlow::kResultCancel, true, true, true, {}},
        // A stay-on-top editor closed by its close box keeps no result.
        {platform::mrNone, true, true, true, {"save 3", "saved"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modalResult);
        // Prepare reloads bib 3, which clears the form's edits. So each case sets its edits and
        // save outcome only after clearing the log.
        flow.Prepare();
        form.log.clear();
        form.edited = c.edited;
        form.saveOk = c.saveOk;
        EXPECT_EQ(flow.MayClose(c.modalResult), c.mayClose);
        EXPECT_EQ(form.log, c.log);
    }
}

namespace {

// Boxes whose question runs an action while it is open, as a second event
// reaching the editor would.
class ReenteringBoxes : public ScriptedMessageBoxes {
public:
    // The answer is taken before the action runs, and std::exchange clears whileOpen first. So the
    // action runs at most once, and a question asked from inside it does not run it again.
    bool QuestionWarning(const WideString& text) override {
        const bool answer = ScriptedMessageBoxes::QuestionWarning(text);
        if (auto action = std::exchange(whileOpen, nullptr))
            action();
        return answer;
    }
    std::function<void()> whileOpen;
};

} // namespace

TEST_F(TimeRecordFlowTest, AnExternalChangeReloadsTheShownBibOnYesOneCallAtATime) {
    ReenteringBoxes asked;
    flow.Prepare();
    form.log.clear();

    // Bib 0, or a bib other than the shown one: no question.
    flow.ConfirmExternalChange(0, 0, u"Reload?");
    flow.ConfirmExternalChange(8, 3, u"Reload?");
    EXPECT_TRUE(asked.shown.empty());

    asked.answers = {true, true};
    // The second call arrives while the first question is still open and is dropped. Only the
    // first text is shown, and bib 3 loads once although two "yes" answers were queued.
    asked.whileOpen = [&] { flow.ConfirmExternalChange(3, 3, u"Second?"); };
    flow.ConfirmExternalChange(3, 3, u"Reload?");
    ASSERT_EQ(asked.shown.size(), 1u);
    EXPECT_EQ(asked.shown[0].text, u"Reload?");
    EXPECT_EQ(form.log, Log{"load 3"});
    EXPECT_TRUE(flow.Ready());

    // Once the first call ended, the next is handled; "no" keeps the edits.
    asked.answers = {false};
    // The queue now holds a single "no", so this question reloads nothing and the log keeps its
    // one load.
    flow.ConfirmExternalChange(3, 3, u"Again?");
    EXPECT_EQ(asked.shown.size(), 2u);
    EXPECT_EQ(form.log, Log{"load 3"});
}

// Before Prepare the question is still asked, but a "yes" loads nothing.
TEST_F(TimeRecordFlowTest, AnExternalChangeBeforeTheEditorIsReadyReloadsNothing) {
    boxes.answers = {true};
    flow.ConfirmExternalChange(3, 3, u"Reload?");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(form.log.empty());
}
