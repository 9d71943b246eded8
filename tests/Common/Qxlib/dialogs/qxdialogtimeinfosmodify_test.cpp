// The time-record editor on the sample race, heat 2 under way: the library's
// time-info table on the heat's table, the event's competitors, and a second
// connection on the heat's file standing in for the timing program.

#include "Common/Qxlib/dialogs/qxdialogtimeinfosmodify.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxspeedbutton.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "Common/Qxlib/dialogs/qxdialogcalculator.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/dbtimeinfos.h"
#include "platform/gui/extctrls.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/list_items.h"
#include "tests/support/sample_race_test.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The boxes, each with the number of pauses the clock had taken when it
// came up.
class CountingBoxes : public ScriptedMessageBoxes {
public:
    // Keeps a reference to the clock rather than a copy, so the clock must outlive these boxes;
    // the tests pass the fixture's clock.
    explicit CountingBoxes(const ManualClock& clock) : clock_(clock) {}
    // Records the error the way the scripted base does, then notes how many pauses the clock had
    // taken at that moment. A test can then tell how many retry waits came before the message.
    void Error(const WideString& text) override {
        ScriptedMessageBoxes::Error(text);
        pausesAtError.push_back(clock_.PauseCount());
    }
    std::vector<int> pausesAtError;

private:
    const ManualClock& clock_;
};

// Searches the form's owned components by Name and returns the first match, cast to TControl. When
// nothing matches it records a non-fatal test failure and returns nullptr. A match that is not a
// TControl also yields nullptr, but without the failure.
TControl* ButtonNamed(TComponent* form, const char* name) {
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (form->Components(i)->Name() == name)
            return dynamic_cast<TControl*>(form->Components(i));
    ADD_FAILURE() << "no button " << name;
    return nullptr;
}

class TimeRecordEditorTest : public SampleRaceTest {
protected:
    // Order matters here. The library table is attached to the display's connection and loaded
    // before the second connection opens on the same file. Then heat 2's lines are sorted into
    // finishers and bibs that have no written row.
    void SetUp() override {
        SampleRaceTest::SetUp();
        ASSERT_TRUE(BuildAndOpen());
        // Heat 2 is opened here, and race.heats[1] below is the same heat, indexed from 0.
        display.reset(Context().OpenTimeInfos(2, 0));
        name = display->TableName();
        ASSERT_FALSE(name.empty());
        // A second table object over the display's table name, sharing the display's connection,
        // so the editor works on the same file the display reads.
        table = std::make_unique<TQXDbTimeInfos>(false, name);
        table->SetDb(display->GetDb());
        ASSERT_TRUE(table->Load());
        ASSERT_TRUE(OpenOther(*display->GetDb()));
        competitors = Context().GetDbCompetitors();

        const TSampleHeat& heat = race.heats[1];
        // Lines with bib 0 are skipped. Lines that are written but carry a status or a zero time
        // go into neither list.
        for (const TSampleStart& line : heat.lines) {
            if (line.bib == 0)
                continue;
            if (!line.written)
                unwritten.push_back(line.bib);
            else if (line.status == 0 && line.time > 0)
                finishers.push_back(line);
        }
        // Later tests index finishers[0] to finishers[2] and take unwritten.front(), so these
        // guards stop the fixture before those indexes could be out of range.
        ASSERT_GE(finishers.size(), 3u);
        ASSERT_FALSE(unwritten.empty());
    }

    // Builds an editor over the library table, not the display. SelectBib comes before Prepare, so
    // the first load is of that bib. The caller owns the result.
    std::unique_ptr<TQXDialogTimeInfosModify> Editor(int bib, bool penaltyAsNumber = false) {
        auto editor = std::make_unique<TQXDialogTimeInfosModify>(nullptr, competitors, table.get(),
                                                                 penaltyAsNumber);
        editor->SelectBib(bib);
        editor->Prepare();
        return editor;
    }

    // What the heat's file holds, read by the timing program's connection.
    AnsiString Stored(int bib, int field) {
        // Reads through the second connection, so it sees what is committed in the file, not the
        // rows held in memory. The value comes back as text, for example "61234".
        return other.QueryValue("SELECT " + table->FieldName(field) + " FROM " + name +
                                " WHERE C_NUM=" + std::to_string(bib));
    }
    bool HasRow(int bib) {
        // True only when exactly one row has that bib; both zero rows and duplicate rows give
        // false.
        return other.QueryValue("SELECT COUNT(*) FROM " + name +
                                " WHERE C_NUM=" + std::to_string(bib)) == "1";
    }
    // The table's update value as the second connection sees it. Tests compare it before and after
    // an action to tell whether the editor wrote anything.
    int Counter() { return other.GetUpdateValue(name); }
    // The bibs that have a row in the file, ascending.
    std::vector<int> FileBibs() {
        // Query cells are 1-based and the loop runs up to RowCount inclusive. A cell that is not a
        // number becomes 0 through StrToIntDef.
        TQXDbQuery query;
        query.SetDb(&other);
        query.Execute("SELECT C_NUM FROM " + name + " ORDER BY C_NUM");
        std::vector<int> bibs;
        for (int r = 1; r <= query.RowCount(); ++r)
            bibs.push_back(StrToIntDef(query.Cell(r, 1), 0));
        return bibs;
    }
    // Writes through the second connection to stand for the timing program. The column name comes
    // from the library table, so it is the same column the editor binds.
    void TimingProgramWrites(int bib, int field, int value) {
        ForeignWrite(other, name,
                     {"UPDATE " + name + " SET " + table->FieldName(field) + "=" +
                      std::to_string(value) + " WHERE C_NUM=" + std::to_string(bib)});
    }
    // Gives "last first", or an empty string for a bib with no competitor in the sample race. The
    // editor's info label is expected to show this after the bib.
    WideString FullName(int bib) const {
        const TSampleCompetitor* c = race.Competitor(bib);
        return c ? c->lastName + u" " + c->firstName : WideString();
    }

    // The heat as the display opens it; its table name and connection are reused by table.
    std::unique_ptr<TDbTimeInfos> display;
    std::unique_ptr<TQXDbTimeInfos> table;
    AnsiString name;
    // Not owned here; it is taken from the context in SetUp.
    TQXDbCompetitors* competitors = nullptr;
    // Copies of the heat's lines, so references taken into the vector stay valid for the whole
    // test.
    std::vector<TSampleStart> finishers;
    std::vector<int> unwritten;
    // Tests read the messages it recorded from shown, and script the answers to questions through
    // answers.
    ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(TimeRecordEditorTest, TheControlsFollowTheFieldRulesOfTheTable) {
    // Set before the editor is made, so the time edits take the three-digit precision pattern
    // checked below.
    table->SetTimePrecision(3);
    auto editor = Editor(finishers[0].bib);
    // The suffix is appended to every label caption compared below.
    const WideString colon = GetLabelSuffix();

    EXPECT_EQ(editor->LabelNum->Caption(),
              competitors->Caption(competitors->NumberField()) + colon);
    // The bib edit runs from 1 up to the competitors table's maximum for its number field.
    EXPECT_EQ(editor->EditNum->Minimum(), 1);
    EXPECT_EQ(editor->EditNum->Maximum(), competitors->MaxValue(competitors->NumberField()));
    EXPECT_EQ(editor->GroupBox1->Caption(), u"Concurrent");
    EXPECT_EQ(editor->GBInfos->Caption(), u"Informations");
    EXPECT_EQ(editor->BtnClose->Caption(), u"Fermer");
    EXPECT_EQ(editor->BtnCancel->Caption(), u"Annuler");

    EXPECT_EQ(editor->LabelTime->Caption(), u"Temps" + colon);
    EXPECT_EQ(editor->LabelPenalty->Caption(), u"Pénalité" + colon);
    EXPECT_EQ(editor->LabelStatus->Caption(), u"Statut" + colon);
    EXPECT_EQ(editor->LabelReason->Caption(), u"Motif" + colon);
    EXPECT_EQ(editor->LabelInters[3]->Caption(), u"Inter 4" + colon);
    EXPECT_EQ(editor->LabelSpeeds[8]->Caption(), u"Vitesse 9" + colon);

    EXPECT_EQ(editor->EditReason->MaxLength(), 45);
    // Only the first and the ninth speed edits are checked, indexes 0 and 8.
    for (TQXEditNum* number : {editor->EditSpeeds[0], editor->EditSpeeds[8]}) {
        EXPECT_EQ(number->Decimal(), 3);
        EXPECT_EQ(number->Minimum(), 0);
        EXPECT_EQ(number->Maximum(), 2000000000);
    }
    // Every time edit takes the table's pattern (tenths here).
    for (TQXEditTime* time :
         {editor->EditTime, editor->EditPenaltyTime, editor->EditInters[0], editor->EditInters[8]})
        EXPECT_EQ(time->TimeFormat(), RaceTimeFormatName(3, false));

    // An empty first item for a competitor without status.
    const std::vector<std::pair<int, WideString>> statuses = {
        {0, u""}, {1, u"Absent"}, {2, u"Abandon"}, {3, u"Disqualifié"}};
    // The library table gives exactly four statuses, 0 to 3, with status 0 shown as an empty item.
    ASSERT_EQ(editor->EditStatus->ItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(editor->EditStatus->GetValueByIndex(i), statuses[i].first);
        EXPECT_EQ(editor->EditStatus->Item(i), statuses[i].second);
    }
    // The penalty is bound to one control only.
    EXPECT_EQ(editor->EditPenaltyTime->DBIndex(), "3");
    // With penaltyAsNumber false, the time edit carries field "3" and the number edit carries
    // none, so the penalty is read and saved through one control.
    EXPECT_EQ(editor->EditPenalty->DBIndex(), "");
}

TEST_F(TimeRecordEditorTest, ControlsAreBoundOnTheFormAndInGroupBoxesAtAnyDepthNotInPanels) {
    const int bib = finishers[0].bib;
    // Both data fields are set in the file before the editor exists, so the values the nested edit
    // shows can only come from the load.
    TimingProgramWrites(bib, TQXDbTimeInfos::FieldFirstData, 7);
    TimingProgramWrites(bib, TQXDbTimeInfos::FieldFirstData + 1, 9);
    // The editor is built directly, without SelectBib, so extra controls can be added before
    // Prepare binds them.
    TQXDialogTimeInfosModify editor(nullptr, competitors, table.get(), false);
    // The nested edit sits two group boxes deep, inside a new box within GBInfos. Its index "22"
    // is the field written as 7 above.
    auto* inner = new TQXGroupBox(&editor);
    inner->SetParent(editor.GBInfos);
    auto* nested = new TQXEditNum(&editor);
    nested->SetParent(inner);
    nested->SetDBIndex("22");
    // Index "30" is the reason column; the C_REASON update below is what this edit is expected to
    // show.
    auto* onForm = new TQXEditAlpha(&editor);
    onForm->SetParent(&editor);
    onForm->SetDBIndex("30");
    // Index "23" is the field that holds 9. Inside a panel it stays at the 0 set here, and the
    // save leaves 9 in the file.
    auto* panel = new TPanel(&editor);
    panel->SetParent(&editor);
    auto* inPanel = new TQXEditNum(&editor);
    inPanel->SetParent(panel);
    inPanel->SetDBIndex("23");
    inPanel->SetValue(0);
    // The bib edit sits on a panel too: a DBIndex there binds nothing.
    editor.EditNum->SetDBIndex("2");
    ForeignWrite(
        other, name,
        {"UPDATE " + name + " SET C_REASON='Faux départ' WHERE C_NUM=" + std::to_string(bib)});

    // Binding happens at Prepare, after all the extra controls exist.
    editor.SelectBib(bib);
    editor.Prepare();
    EXPECT_EQ(nested->GetValue(), 7);
    EXPECT_EQ(onForm->Text(), u"Faux départ");
    EXPECT_EQ(inPanel->GetValue(), 0);
    EXPECT_EQ(editor.EditNum->GetValue(), bib);

    // The nested control saves like any other.
    nested->SetValue(11);
    // Only the nested edit's field changes, from 7 to 11; the field under the panel keeps 9.
    EXPECT_TRUE(editor.FormClose());
    EXPECT_EQ(Stored(bib, TQXDbTimeInfos::FieldFirstData), "11");
    EXPECT_EQ(Stored(bib, TQXDbTimeInfos::FieldFirstData + 1), "9");
}

namespace {

// An editor of a host that keeps more of the record: its hooks run inside
// the editor's transactions.
class HookedEditor : public TQXDialogTimeInfosModify {
public:
    using TQXDialogTimeInfosModify::TQXDialogTimeInfosModify;
    // Each hook logs the bib that is current when it runs, so the log shows the order of load and
    // save steps per record.
    void AfterLoad() override { log.push_back("load " + std::to_string(CurrentBib())); }
    void AfterSave() override { log.push_back("saved " + std::to_string(CurrentBib())); }
    // Throwing here, inside the save's transaction, makes the whole record roll back. Its message
    // text is what the error box is expected to show.
    void BeforeSaveCommit() override {
        log.push_back("commit " + std::to_string(CurrentBib()));
        if (failCommit)
            throw TQXDbException(u"", u"the host's part failed");
    }
    // Lets a test mark the record changed with no bound control touched.
    bool IsExtraModified() override { return extraModified; }

    bool extraModified = false;
    bool failCommit = false;
    std::vector<std::string> log;
};

} // namespace

TEST_F(TimeRecordEditorTest, TheHostsHooksRunInsideTheLoadAndTheSave) {
    const TSampleStart& line = finishers[0];
    const int fresh = unwritten.front();
    HookedEditor editor(nullptr, competitors, table.get(), false);
    editor.SelectBib(fresh);
    editor.Prepare();
    // A change the host alone knows of saves the record (making its row).
    editor.extraModified = true;
    // Leaving the fresh bib saves it. The log shows the commit hook before the after-save hook,
    // and the whole save before the next bib's load.
    editor.SelectBib(line.bib);
    EXPECT_TRUE(HasRow(fresh));
    EXPECT_EQ(editor.log, (std::vector<std::string>{"load " + std::to_string(fresh),
                                                    "commit " + std::to_string(fresh),
                                                    "saved " + std::to_string(fresh),
                                                    "load " + std::to_string(line.bib)}));

    // The host's part failing rolls the whole record back.
    editor.log.clear();
    // extraModified is still true and the time now differs too. Moving on tries to save line.bib,
    // and the commit hook throws.
    editor.failCommit = true;
    editor.EditTime->SetValue(line.time + 40);
    editor.UDNumUp();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, u"the host's part failed");
    // After the failure the bib stays, the file keeps its time, and the log holds no "saved" or
    // "load" entry.
    EXPECT_EQ(editor.CurrentBib(), line.bib);
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldTime), std::to_string(line.time));
    EXPECT_EQ(editor.log, std::vector<std::string>{"commit " + std::to_string(line.bib)});
}

// The form asks the table, so the display's own table (race codes, a status
// up to DIC) shapes it too.
TEST_F(TimeRecordEditorTest, TheStatusListComesFromTheTable) {
    // Built on the display's table instead of the library one, and prepared with no bib selected.
    TQXDialogTimeInfosModify editor(nullptr, competitors, display.get(), false);
    editor.Prepare();
    std::vector<WideString> texts;
    for (int i = 0; i < editor.EditStatus->ItemCount(); ++i)
        texts.push_back(editor.EditStatus->Item(i));
    // Five items here, against four for the library table.
    EXPECT_EQ(texts, (std::vector<WideString>{u"", u"DNS", u"DNF", u"DSQ", u"DIC"}));
}

TEST_F(TimeRecordEditorTest, ABibShowsItsStoredRecordAndItsCompetitor) {
    const TSampleStart& line = finishers[1];
    auto editor = Editor(line.bib);
    EXPECT_EQ(editor->CurrentBib(), line.bib);
    EXPECT_EQ(editor->EditNum->GetValue(), line.bib);
    EXPECT_EQ(editor->EditTime->GetValue(), line.time);
    EXPECT_EQ(editor->EditInters[0]->GetValue(), line.inters[0]);
    EXPECT_EQ(editor->EditInters[1]->GetValue(), line.inters[1]);
    EXPECT_EQ(editor->EditStatus->GetValue(), 0);
    // The info label joins the bib and the competitor's name with " - ".
    EXPECT_EQ(editor->LabelInfo->Caption(),
              AsciiToWide(std::to_string(line.bib)) + u" - " + FullName(line.bib));
    EXPECT_TRUE(boxes.shown.empty());

    // A status shows as its item.
    int stopped = 0;
    // Takes the last written line that has a status. If the sample heat has none, the check below
    // is skipped.
    for (const TSampleStart& l : race.heats[1].lines)
        if (l.written && l.status != 0)
            stopped = l.bib;
    if (stopped != 0) {
        editor->SelectBib(stopped);
        EXPECT_EQ(editor->EditStatus->GetValue(), table->StatusOf(stopped));
    }
}

TEST_F(TimeRecordEditorTest, AValueOnABibWithoutARecordCreatesItsRowAndListsIt) {
    const int bib = unwritten.front();
    ASSERT_FALSE(HasRow(bib));
    // The editor starts on a finisher; typing into the bib edit then switches it to the bib that
    // has no row.
    auto editor = Editor(finishers[0].bib);
    // Typed into the bib edit: an empty record.
    editor->EditNum->SetText(AsciiToWide(std::to_string(bib)));
    EXPECT_EQ(editor->CurrentBib(), bib);
    EXPECT_EQ(editor->EditTime->GetValue(), 0);
    EXPECT_EQ(editor->EditReason->Text(), u"");
    EXPECT_EQ(editor->EditStatus->GetValue(), 0);
    EXPECT_EQ(editor->EditSpeeds[0]->GetValue(), 0);

    // The time is in thousandths, so 61234 is 61.234 s.
    editor->EditTime->SetValue(61234);
    editor->EditReason->SetText(u"Porte 12 l'a manquée");
    // Moving up saves the new record, which creates its row, and then moves on.
    editor->UDNumUp();

    EXPECT_TRUE(HasRow(bib));
    EXPECT_EQ(Stored(bib, TQXDbTimeInfos::FieldTime), "61234");
    EXPECT_EQ(Stored(bib, TQXDbTimeInfos::FieldReason),
              platform::Utf16ToUtf8(u"Porte 12 l'a manquée"));
    // The editor's bib list now matches the file's bibs in ascending order, including the new one.
    EXPECT_EQ(Items(editor->BibList()), FileBibs());
    // The arrow went on from the new bib.
    EXPECT_GT(editor->CurrentBib(), bib);
}

TEST_F(TimeRecordEditorTest, SwitchingWithNothingChangedWritesNothing) {
    auto editor = Editor(finishers[0].bib);
    // The counter must not move through five steps up, one down, a visit to an unwritten bib, a
    // jump to another finisher, and the close.
    const int before = Counter();
    for (int step = 0; step < 5; ++step)
        editor->UDNumUp();
    editor->UDNumDown();
    editor->SelectBib(unwritten.front());
    editor->SelectBib(finishers[2].bib);
    EXPECT_TRUE(editor->FormClose());
    EXPECT_EQ(Counter(), before);
    // Visiting a bib without a row does not create one.
    EXPECT_FALSE(HasRow(unwritten.front()));
}

TEST_F(TimeRecordEditorTest, PageUpAndPageDownStepThroughTheListAndStopAtItsEnds) {
    auto editor = Editor(finishers[0].bib);
    const std::vector<int> bibs = FileBibs();
    ASSERT_EQ(Items(editor->BibList()), bibs);
    // Each step selects from, sends key, and expects both the bib edit and the current bib to
    // become to.
    struct Step {
        uint16_t key;
        int from;
        int to;
    };
    // A bib past the end of the list, so it has no row. Page Down stays there, and Page Up goes to
    // the last listed bib.
    const int above = bibs.back() + 1;
    // Page Up at the first bib stays on it, which shows the list does not wrap.
    for (const Step& s : std::vector<Step>{{VK_PRIOR, bibs.front(), bibs.front()},
                                           {VK_NEXT, bibs.front(), bibs[1]},
                                           {VK_NEXT, bibs[1], bibs[2]},
                                           {VK_PRIOR, bibs[2], bibs[1]},
                                           {VK_NEXT, above, above},
                                           {VK_PRIOR, above, bibs.back()}}) {
        editor->SelectBib(s.from);
        bool handled = false;
        // Each page key reports itself as handled, even where the bib does not change.
        editor->DoShortCut(s.key, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(editor->EditNum->GetValue(), s.to) << s.key << " from " << s.from;
        EXPECT_EQ(editor->CurrentBib(), s.to);
    }
    bool handled = false;
    // Home is not one of the editor's shortcuts, so handled stays false.
    editor->DoShortCut(VK_HOME, handled);
    EXPECT_FALSE(handled);
}

TEST_F(TimeRecordEditorTest, TheKeysReachTheEditorWhileItRunsModally) {
    auto editor = Editor(finishers[0].bib);
    const std::vector<int> bibs = FileBibs();
    editor->SelectBib(bibs[1]);
    std::vector<int> seen;
    // The lambda runs once the form is showing modally. The keys go to the bib edit, not straight
    // to DoShortCut. From bibs[1], Next gives bibs[2], and two Priors give bibs[0].
    const int result = guitest::RunModal(editor.get(), [&](TCustomForm*) {
        guitest::PressKey(editor->EditNum, VK_NEXT);
        seen.push_back(editor->CurrentBib());
        guitest::PressKey(editor->EditNum, VK_PRIOR);
        guitest::PressKey(editor->EditNum, VK_PRIOR);
        seen.push_back(editor->CurrentBib());
        // Closing with the close handler ends the modal run with mrOk.
        editor->BtnCloseClick();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(seen, (std::vector<int>{bibs[2], bibs[0]}));
}

TEST_F(TimeRecordEditorTest, RowsWithoutAValueAreDeletedWhenTheEditorOpens) {
    // Replaces every row with two for bibs 4 and 9, each with status 0, time 0 and an empty
    // reason.
    ForeignWrite(other, name,
                 {"DELETE FROM " + name, "INSERT INTO " + name +
                                             " (C_NUM, C_STATUS, C_TIME, C_REASON) "
                                             "VALUES (4, 0, 0, ''), (9, 0, 0, '')"});
    // Only the constructor runs; it already deletes those rows, so the file and the list are
    // empty.
    TQXDialogTimeInfosModify editor(nullptr, competitors, table.get(), false);
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM " + name), "0");
    EXPECT_EQ(editor.BibList().Count(), 0);
    // With nothing listed, the bib edit falls back to 1, its minimum.
    EXPECT_EQ(editor.EditNum->GetValue(), 1);
    EXPECT_EQ(editor.CurrentBib(), 1);
}

TEST_F(TimeRecordEditorTest, ABibWithoutACompetitorShowsQuestionMarks) {
    auto editor = Editor(finishers[0].bib);
    // 4321 has no competitor, so the name part shows question marks.
    editor->SelectBib(4321);
    EXPECT_EQ(editor->LabelInfo->Caption(), u"4321 - ???");
    // An empty bib edit gives bib 0 and clears the label.
    editor->EditNum->SetText(u"");
    EXPECT_EQ(editor->CurrentBib(), 0);
    EXPECT_EQ(editor->LabelInfo->Caption(), u"");
}

TEST_F(TimeRecordEditorTest, CloseRules) {
    struct Case {
        const char* name;
        std::function<void(TQXDialogTimeInfosModify&)> close;
        int result;
        bool saved;
    };
    // "Fermer" gives mrOk and saves. The close box gives mrCancel without saving. "Annuler" gives
    // 3, saves nothing and puts the loaded values back.
    const std::vector<Case> cases = {
        {"Fermer", [](TQXDialogTimeInfosModify& e) { e.BtnClose->Click(); }, mrOk, true},
        {"close box", [](TQXDialogTimeInfosModify& e) { guitest::ClickCloseBox(&e); }, mrCancel,
         false},
        {"Annuler", [](TQXDialogTimeInfosModify& e) { e.BtnCancel->Click(); }, 3, false},
    };
    const TSampleStart& line = finishers[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = Editor(line.bib);
        // Read inside the modal callback, just after the close, to see what the edit shows once
        // "Annuler" has run.
        int shownAfter = -1;
        const int result = guitest::RunModal(editor.get(), [&](TCustomForm*) {
            editor->EditTime->SetValue(line.time + 10);
            c.close(*editor);
            shownAfter = editor->EditTime->GetValue();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldTime),
                  std::to_string(c.saved ? line.time + 10 : line.time));
        if (c.result == 3) { // the edits were dropped from the shown record
            EXPECT_EQ(shownAfter, line.time);
        }
        // Puts the loaded time back in the file, since each case builds a new editor that loads
        // from it.
        TimingProgramWrites(line.bib, TQXDbTimeInfos::FieldTime, line.time);
    }
}

TEST_F(TimeRecordEditorTest, TheRecordEditorOfTheLibraryTableIsTheRealEditorLockedWhenRestricted) {
    // The previous maker is kept and put back at the end. Registering installs this dialog as the
    // library table's editor.
    const TQXTimeInfosEditorMaker previous = SetTimeInfosEditorMaker(nullptr);
    RegisterTimeInfosEditor();
    const TSampleStart& line = finishers[0];
    for (const bool restricted : {false, true}) {
        SCOPED_TRACE(restricted);
        // The caller owns the editor that CreateEditDialog returns.
        std::unique_ptr<TQXTimeInfosEditor> made(
            table->CreateEditDialog(line.bib, competitors, restricted));
        auto* editor = dynamic_cast<TQXDialogTimeInfosModify*>(made.get());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->IsReady());
        EXPECT_EQ(editor->CurrentBib(), line.bib);
        EXPECT_EQ(editor->EditTime->GetValue(), line.time);
        // Not marked with SetPenaltyIsTime: the penalty is a number.
        EXPECT_TRUE(editor->EditPenalty->Visible());
        EXPECT_EQ(editor->EditPenalty->DBIndex(), "3");

        // Restricted mode disables the time, the status, the intermediate and speed edits, and the
        // compute button. The penalty, the reason and the bib stay enabled.
        for (TControl* locked : std::vector<TControl*>{
                 editor->EditTime, editor->EditStatus, editor->EditInters[0], editor->EditInters[8],
                 editor->EditSpeeds[0], editor->EditSpeeds[8], editor->BtnComputeTime})
            EXPECT_EQ(locked->Enabled(), !restricted) << locked->Name();
        EXPECT_TRUE(editor->EditPenalty->Enabled());
        EXPECT_TRUE(editor->EditReason->Enabled());
        EXPECT_TRUE(editor->EditNum->Enabled());
    }
    // The display's own table never makes one.
    EXPECT_EQ(display->CreateEditDialog(line.bib, competitors, false), nullptr);
    SetTimeInfosEditorMaker(previous);
}

TEST_F(TimeRecordEditorTest, ALockedFieldIsNeverSavedWhateverItShows) {
    const TSampleStart& line = finishers[0];
    // The last argument is true, so the penalty is edited as a number. Fields are locked before
    // the bib is selected and the editor prepared.
    auto editor =
        std::make_unique<TQXDialogTimeInfosModify>(nullptr, competitors, table.get(), true);
    editor->LockTimeFields();
    editor->SelectBib(line.bib);
    editor->Prepare();
    const int before = Counter();
    editor->EditTime->SetValue(line.time + 500);
    editor->EditStatus->SetValue(3);
    // Changing a locked field does not mark the record as modified, and moving on writes nothing.
    EXPECT_FALSE(editor->IsModified());
    editor->UDNumUp();
    EXPECT_EQ(Counter(), before);

    // The fields left editable are saved.
    editor->SelectBib(line.bib);
    editor->EditPenalty->SetValue(2500);
    editor->EditReason->SetText(u"Porte");
    editor->EditTime->SetValue(line.time + 500);
    editor->UDNumUp();
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldPenalty), "2500");
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldReason), "Porte");
    // The time typed into the locked edit is dropped, while the penalty and the reason are saved.
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldTime), std::to_string(line.time));
}

TEST_F(TimeRecordEditorTest, ThePenaltyIsANumberOfThousandthsOrATime) {
    const int bib = finishers[0].bib;
    // 1500 thousandths are stored, which the time edit shows as 1.5 s.
    TimingProgramWrites(bib, TQXDbTimeInfos::FieldPenalty, 1500);
    for (const bool asNumber : {true, false}) {
        SCOPED_TRACE(asNumber);
        auto editor = Editor(bib, asNumber);
        TQXCustomEdit* shown =
            asNumber ? static_cast<TQXCustomEdit*>(editor->EditPenalty) : editor->EditPenaltyTime;
        TQXCustomEdit* hidden =
            asNumber ? static_cast<TQXCustomEdit*>(editor->EditPenaltyTime) : editor->EditPenalty;
        EXPECT_TRUE(shown->Visible());
        EXPECT_FALSE(hidden->Visible());
        // The hidden control has no field index, so only the shown one loads and saves the
        // penalty.
        EXPECT_EQ(hidden->DBIndex(), "");
        if (asNumber) {
            EXPECT_EQ(editor->EditPenalty->GetValue(), 1500);
            editor->EditPenalty->SetValue(2250);
        } else {
            EXPECT_EQ(editor->EditPenaltyTime->GetValue(), 1500);
            editor->EditPenaltyTime->SetValue(2250);
        }
        editor->UDNumUp();
        EXPECT_EQ(Stored(bib, TQXDbTimeInfos::FieldPenalty), "2250");
        // Puts 1500 back in the file for the second pass.
        TimingProgramWrites(bib, TQXDbTimeInfos::FieldPenalty, 1500);
    }
}

TEST_F(TimeRecordEditorTest, TheCalculatorPutsFinishMinusStartIntoTheTimeField) {
    enum TClose { Ok, CancelButton, Esc };
    struct Case {
        const char* name;
        int start;
        int finish;
        TClose close;
        int calculated;
        int timeAfter; // -1: unchanged
    };
    // Times are in thousandths: 36000000 is 36000 s, which is ten hours.
    const int tenOClock = 36000000;
    // 10:00:00 to 10:01:23.456 gives 83456. A finish at or before the start gives 0, as does a
    // start of 0. Only "Ok" with a finish at the start puts that 0 into the time edit. "Annuler"
    // and Esc compute the time but apply nothing.
    const std::vector<Case> cases = {
        {"run", tenOClock, tenOClock + 83456, Ok, 83456, 83456},
        {"finish at the start", tenOClock, tenOClock, Ok, 0, 0},
        {"finish before the start", tenOClock + 83456, tenOClock, Ok, 0, -1},
        {"no start", 0, tenOClock, Ok, 0, -1},
        {"Annuler", tenOClock, tenOClock + 83456, CancelButton, 83456, -1},
        {"Esc", tenOClock, tenOClock + 83456, Esc, 83456, -1},
    };
    const TSampleStart& line = finishers[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = Editor(line.bib);
        WideString shown;
        int calculated = -1;
        // Registered before the click, since the calculator only opens modally inside
        // BtnComputeTimeClick.
        guitest::OnNextModal([&](TCustomForm* form) {
            auto* calculator = dynamic_cast<TQXDialogCalculator*>(form);
            ASSERT_NE(calculator, nullptr);
            EXPECT_EQ(calculator->Caption(), u"...");
            calculator->EditStartTime->SetValue(c.start);
            calculator->EditFinishTime->SetValue(c.finish);
            shown = calculator->LabelInfoTime->Caption();
            calculated = calculator->GetTime();
            if (c.close == Ok)
                ButtonNamed(calculator, "DefaultBtnOk")->Click();
            else if (c.close == CancelButton)
                ButtonNamed(calculator, "DefaultBtnCancel")->Click();
            else
                guitest::PressKey(calculator->EditStartTime, VK_ESCAPE);
        });
        editor->BtnComputeTimeClick();
        EXPECT_EQ(calculated, c.calculated);
        // Leading zero units blank; nothing for no run time.
        EXPECT_EQ(shown, c.calculated == 0
                             ? WideString()
                             : AsciiToWide(FormatRaceTime(c.calculated, "HHMMSSdcm", true)));
        // A timeAfter of -1 means the loaded time is still shown.
        EXPECT_EQ(editor->EditTime->GetValue(), c.timeAfter >= 0 ? c.timeAfter : line.time);
        // Only shown: the file has the time until the record is saved.
        EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldTime), std::to_string(line.time));
    }
}

// The fault: a load that met the timing program's lock left the previous
// bib's values on show, and the next switch or "Fermer" saved them onto the
// bib that could not be read.
TEST_F(TimeRecordEditorTest, ALoadFailingUnderTheLockNeverWritesOntoAnotherBib) {
    const TSampleStart& shown = finishers[0];
    const TSampleStart& locked = finishers[1];
    CountingBoxes counted(clock);
    auto editor = Editor(shown.bib);

    // An exclusive transaction on the second connection holds the file locked for the whole
    // SelectBib, and is released only after it.
    other.Exec("BEGIN EXCLUSIVE");
    editor->SelectBib(locked.bib);
    other.Exec("ROLLBACK");

    ASSERT_EQ(counted.shown.size(), 1u);
    EXPECT_EQ(counted.shown[0].text, u"Error loading values...");
    // Three reads, two pauses of 75 ms between them.
    EXPECT_EQ(counted.pausesAtError, std::vector<int>{2});
    // The editor still moves to the bib that failed to load, showing an empty record.
    EXPECT_EQ(editor->CurrentBib(), locked.bib);
    EXPECT_EQ(editor->EditTime->GetValue(), 0);
    EXPECT_EQ(editor->EditInters[0]->GetValue(), 0);

    // Whatever is typed over the empty record, nothing reaches that bib.
    editor->EditReason->SetText(u"typed");
    // Typing over a record that failed to load does not mark it modified, so neither moving on nor
    // closing writes anything.
    EXPECT_FALSE(editor->IsModified());
    editor->UDNumUp();
    EXPECT_TRUE(editor->FormClose());
    // Both bibs keep what the file held before.
    EXPECT_EQ(Stored(locked.bib, TQXDbTimeInfos::FieldTime), std::to_string(locked.time));
    EXPECT_EQ(Stored(locked.bib, TQXDbTimeInfos::FieldReason), "");
    EXPECT_EQ(Stored(shown.bib, TQXDbTimeInfos::FieldTime), std::to_string(shown.time));

    // The next bib loads again as usual.
    editor->SelectBib(locked.bib);
    EXPECT_EQ(editor->EditTime->GetValue(), locked.time);
}

TEST_F(TimeRecordEditorTest, ALoadIsReadAgainWhenTheLockPassesAndNotAfterAnotherError) {
    const TSampleStart& line = finishers[1];
    {
        // The timing program lets go while the editor waits.
        ReleasingClock releasing;
        ScopedClock use(releasing);
        auto editor = Editor(finishers[0].bib);
        other.Exec("BEGIN EXCLUSIVE");
        releasing.onPause = [&] { other.Exec("ROLLBACK"); };
        // The first read meets the lock and the editor pauses once. The lock is released during
        // that pause, so the next read succeeds and no box appears.
        editor->SelectBib(line.bib);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(releasing.PauseCount(), 1);
        EXPECT_EQ(editor->EditTime->GetValue(), line.time);
    }
    {
        // A table that the timing program dropped is no passing lock: one
        // read, no pause.
        CountingBoxes counted(clock);
        auto editor = Editor(finishers[0].bib);
        // Counted after the editor is built, so only the pauses of the failing load are compared.
        const int pauses = clock.PauseCount();
        // The table is dropped, so the failing load is not a lock; the error box comes with no
        // extra pause.
        ForeignWrite(other, name, {"DROP TABLE " + name});
        editor->SelectBib(line.bib);
        ASSERT_EQ(counted.shown.size(), 1u);
        EXPECT_EQ(counted.shown[0].text, u"Error loading values...");
        EXPECT_EQ(counted.pausesAtError, std::vector<int>{pauses});
        EXPECT_EQ(editor->EditTime->GetValue(), 0);
    }
}

// The fault: after a save that failed the editor went on to the next bib and
// the edits were lost.
TEST_F(TimeRecordEditorTest, AFailedSaveKeepsTheBibAndTheEdits) {
    const TSampleStart& line = finishers[0];
    auto editor = Editor(line.bib);
    // Writes to the table through the file fail from the next update value on, so the editor's
    // first save attempt fails.
    FailTableWritesFrom(other, name, Counter() + 1);

    editor->EditTime->SetValue(line.time + 10);
    editor->EditReason->SetText(u"Chute");
    editor->UDNumUp();

    // One error box. The bib, the bib edit and both typed values stay, the file is unchanged, and
    // the rows in memory match the file.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    EXPECT_EQ(editor->CurrentBib(), line.bib);
    EXPECT_EQ(editor->EditNum->GetValue(), line.bib);
    EXPECT_EQ(editor->EditTime->GetValue(), line.time + 10);
    EXPECT_EQ(editor->EditReason->Text(), u"Chute");
    EXPECT_TRUE(editor->IsReady());
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldTime), std::to_string(line.time));
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldReason), "");
    // The rankings' rows in memory hold what the file holds.
    EXPECT_EQ(table->ValueInt(line.bib, TQXDbTimeInfos::FieldTime), line.time);

    // "Fermer" keeps the editor open while the save fails; then it saves.
    int resultWhileFailing = -1;
    bool visibleWhileFailing = false;
    // The first "Fermer" fails while writes still fail. The deferred step then checks that the
    // form stayed open with ModalResult 0. It stops the failure and clicks again, and that save
    // succeeds with mrOk.
    const int result = guitest::RunModal(editor.get(), [&](TCustomForm*) {
        editor->BtnClose->Click();
        // Once the modal run has tried to close.
        guitest::Later([&] {
            resultWhileFailing = editor->ModalResult();
            visibleWhileFailing = editor->Visible();
            StopFailingWrites(other);
            editor->BtnClose->Click();
        });
    });
    // Two boxes in all: one from the up-arrow and one from the failed "Fermer".
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(resultWhileFailing, 0);
    EXPECT_TRUE(visibleWhileFailing);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldTime), std::to_string(line.time + 10));
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldReason), "Chute");
}

TEST_F(TimeRecordEditorTest, ASaveWaitsForTheTimingProgramsShortTransaction) {
    const TSampleStart& line = finishers[0];
    ReleasingClock releasing;
    ScopedClock use(releasing);
    auto editor = Editor(line.bib);
    editor->EditReason->SetText(u"Chute");
    // The lock is released at the first pause, so the save goes through with no box, and the
    // editor then moves to another bib.
    other.Exec("BEGIN EXCLUSIVE");
    releasing.onPause = [&] { other.Exec("ROLLBACK"); };
    editor->UDNumUp();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldReason), "Chute");
    EXPECT_NE(editor->CurrentBib(), line.bib);
}

// Only the fields the operator changed are written: what the timing program
// stored meanwhile in another field stays, and a time shown at a coarser
// precision than stored is not cut.
TEST_F(TimeRecordEditorTest, ASaveWritesOnlyTheFieldsTheOperatorChanged) {
    const TSampleStart& line = finishers[0];
    // With whole seconds, 83456 is shown as 83000, the thousandths cut off rather than rounded.
    table->SetTimePrecision(2); // whole seconds
    TimingProgramWrites(line.bib, TQXDbTimeInfos::FieldTime, 83456);
    auto editor = Editor(line.bib);
    EXPECT_EQ(editor->EditTime->GetValue(), 83000);

    // Written after the load, so the editor's rows do not hold 41234.
    TimingProgramWrites(line.bib, TQXDbTimeInfos::FieldFirstInter, 41234);
    editor->EditReason->SetText(u"Réclamation");
    EXPECT_TRUE(editor->FormClose());

    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldReason), platform::Utf16ToUtf8(u"Réclamation"));
    // Only the reason was changed. The stored 83456 is not replaced by the shown 83000, and the
    // new intermediate stays.
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldTime), "83456");
    EXPECT_EQ(Stored(line.bib, TQXDbTimeInfos::FieldFirstInter), "41234");
}

TEST_F(TimeRecordEditorTest, AnExternalChangeShowsTheNewRecordOnYes) {
    const TSampleStart& line = finishers[0];
    auto editor = Editor(line.bib);
    editor->EditReason->SetText(u"typed");
    TimingProgramWrites(line.bib, TQXDbTimeInfos::FieldTime, line.time + 777);

    // Answers in order: No, then Yes.
    boxes.answers = {false, true};
    // The answer is No, so the shown record and the typed reason stay.
    editor->ConfirmExternalChange(line.bib, u"Le temps a changé. Recharger ?");
    EXPECT_EQ(editor->EditTime->GetValue(), line.time);
    EXPECT_EQ(editor->EditReason->Text(), u"typed");
    // A bib that is not the one shown brings up no box and uses no answer, which is why only two
    // boxes are recorded.
    editor->ConfirmExternalChange(finishers[1].bib, u"Another bib");
    // The answer is Yes: the new time is loaded, the typed reason is dropped, and the record
    // counts as unmodified.
    editor->ConfirmExternalChange(line.bib, u"Le temps a changé. Recharger ?");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].kind, "question-warning");
    EXPECT_EQ(editor->EditTime->GetValue(), line.time + 777);
    EXPECT_EQ(editor->EditReason->Text(), u"");
    EXPECT_FALSE(editor->IsModified());
}
