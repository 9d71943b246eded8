/*
 * Tests the filter list editor opened over the fixture's record table and a list of filters that
 * the test owns. Each test fills the list or the stored backups, builds the editor, then drives
 * its actions directly or inside a modal run. The checks read back the list, the per-filter
 * counts, the grid cells, the backups under the parameters, and the message boxes and file dialogs
 * that the fixture scripts. Filters are raw pointers that the test frees, both at tear-down and
 * between the cases of a loop.
 */
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilterslist.h"

#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsselectfield.h"
#include "Common/Qxlib/dialogs/qxdialogopensave.h"
#include "Common/Qxlib/dialogs/qxfilterrules.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "platform/gui/actnlist.h"
#include "tests/Common/Qxlib/dialogs/filter_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Each filter text is a name followed by four rule lines, in the same form that SaveToText gives
// back, so these constants can be compared with saved filters directly.
const WideString kMen = Lines({u"Men", u"0", u"6", u"0", u"1"});
const WideString kWomen = Lines({u"Women", u"0", u"6", u"0", u"2"});
const WideString kPaidOnes = Lines({u"Paid", u"0", u"10", u"0", u"1"});

class FiltersListTest : public FilterDialogTest {
protected:
    // The list only holds pointers, so every filter still in it is deleted here before the fixture
    // tears down; Get counts from 1.
    void TearDown() override {
        for (int i = 1; i <= list.Count(); ++i)
            delete list.Get(i);
        FilterDialogTest::TearDown();
    }

    // Ownership of each parsed filter passes to the list and is given back in TearDown or in a
    // case loop's own cleanup.
    void Hold(std::initializer_list<WideString> texts) {
        for (const WideString& text : texts)
            list.Add(FilterOf(text).release());
    }

    // The editor over every record key, as the ranking choice opens it.
    std::unique_ptr<TQXDialogCompetitorsFiltersList> Editor(bool byKey = true) {
        // With byKey the editor counts over every record key; otherwise it counts over the bibs 1,
        // 2, 3, 4, 4, where the duplicate 4 makes the denominator 5.
        TQXList2<int> numbers;
        if (byKey)
            for (int key : keys)
                numbers.Add(key);
        else
            numbers = IntList({1, 2, 3, 4, 4});
        return std::make_unique<TQXDialogCompetitorsFiltersList>(nullptr, &table, numbers, byKey,
                                                                 &list);
    }

    // The action is queued for the next modal window and runs inside ShowDialogModal's loop, so it
    // must end the run itself, usually with SetModalResult; the modal result is returned.
    int Run(TQXDialogCompetitorsFiltersList* editor,
            const std::function<void(TQXDialogCompetitorsFiltersList*)>& action) {
        guitest::OnNextModal([&](TCustomForm*) { action(editor); });
        return ShowDialogModal(nullptr, editor);
    }

    std::vector<WideString> Names() {
        std::vector<WideString> names;
        for (int i = 1; i <= list.Count(); ++i)
            names.push_back(list.Get(i)->GetName());
        return names;
    }

    // Slot 1 holds the newest backup, and each rotation pushes the older ones to 2 and 3; an empty
    // slot reads as no texts.
    std::vector<WideString> Backup(int n) {
        TQXList2<WideString> texts;
        ReadFilterListTexts(parameters, FilterBackupPrefix(n), texts);
        return Items(texts);
    }

    // Rotates the given texts in as the newest backup under the stamp, which is what the load
    // menu's caption shows.
    void StoreBackup(std::initializer_list<WideString> texts, const WideString& stamp) {
        TQXList2<WideString> list;
        for (const WideString& text : texts)
            list.Add(text);
        RotateFilterBackups(parameters, list, stamp);
    }

    // GridGetCell numbers the first filter's row as 1, while Grid->SetRow selects that same filter
    // with 0. Column 1 is the position, 2 the title and 3 the count.
    static WideString Cell(TQXDialogCompetitorsFiltersList* editor, int col, int row,
                           TQXGridColType* type = nullptr) {
        WideString text;
        TQXGridColType t = gctLeft;
        editor->GridGetCell(col, row, text, t);
        if (type)
            *type = t;
        return text;
    }

    TQXFilterList list;
};

} // namespace

// An empty list starts from the newest backup; Ok without a change writes
// nothing, and the load menu offers only the backups that exist.
TEST_F(FiltersListTest, EmptyListStartsFromTheNewestBackup) {
    StoreBackup({kMen, kWomen}, u"09/03 14h05");
    // This value is read again after the run; an equal value shows that the parameters table was
    // not written.
    const int written = other.GetUpdateValue("TPARAMETERS");
    auto editor = Editor();
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Men", u"Women"}));
    // Of the record keys, two match Men and three match Women.
    EXPECT_EQ(Items(editor->Counts()), (std::vector<int>{2, 3}));
    EXPECT_EQ(Items(editor->TextsAtOpening()), (std::vector<WideString>{kMen, kWomen}));
    EXPECT_TRUE(editor->ActionLoadSvg[0]->Visible());
    EXPECT_EQ(editor->ActionLoadSvg[0]->Caption(),
              u"Liste des filtres" + GetLabelSuffix() + u" 09/03 14h05");
    EXPECT_FALSE(editor->ActionLoadSvg[1]->Visible());
    EXPECT_FALSE(editor->ActionLoadSvg[2]->Visible());
    // Ok with the list as it was loaded from the backup is not a change, so no rotation happens.
    EXPECT_EQ(Run(editor.get(), [](auto* e) { e->SetModalResult(mrOk); }), mrOk);
    EXPECT_EQ(other.GetUpdateValue("TPARAMETERS"), written);
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Men", u"Women"}));
}

TEST_F(FiltersListTest, GridShowsPositionTitleAndCount) {
    Hold({kMen, Lines({u"Bibs 2 to 9", u"0", u"1", u"0", u"2|9"})});
    auto editor = Editor(false); // bibs 1, 2, 3, 4, 4
    TQXGridColType type = gctLeft;
    EXPECT_EQ(Cell(editor.get(), 1, 2), u"2");
    EXPECT_EQ(Cell(editor.get(), 2, 2), u"Bibs 2 to 9");
    // With Editor(false) the count is matches over the five bibs, shown centred.
    EXPECT_EQ(Cell(editor.get(), 3, 1, &type), u"2/5"); // Martin (3) and Dupont (1)
    EXPECT_EQ(type, gctCenter);
    EXPECT_EQ(Cell(editor.get(), 3, 2), u"4/5"); // 2, 3, 4 and 4 again
    // A row past the last filter has an empty title.
    EXPECT_EQ(Cell(editor.get(), 2, 3), u"");
    // The grid keeps 20 rows whatever the list's length.
    EXPECT_EQ(editor->Grid->RowCount(), 20);
    EXPECT_EQ(editor->ClientWidth(), 477);
}

// Ok makes a changed list the newest backup, the older ones moving down;
// the order alone is a change. The list itself is edited in place.
TEST_F(FiltersListTest, AcceptedChangesBecomeTheNewestBackup) {
    // Each case starts from the same two backups, so the expected result is the changed list in
    // slot 1, then the two previous backups one slot lower.
    struct Case {
        const char* what;
        std::function<void(TQXDialogCompetitorsFiltersList*)> change;
        std::vector<WideString> expected;
    } cases[] = {
        {"order",
         [](auto* e) {
             e->Grid->SetRow(1);
             e->ActionUpExecute();
         },
         {kWomen, kMen}},
        {"delete",
         [](auto* e) {
             e->Grid->SetRow(0);
             e->ActionDeleteExecute();
         },
         {kWomen}},
        {"backup 2 loaded", [](auto* e) { e->ActionLoadSvgExecute(2); }, {kPaidOnes}},
    };
    for (const Case& c : cases) {
        // Parameters are not reset between cases; storing these two again puts Men/Women at 1 and
        // Paid at 2 before each run, whatever the earlier cases left.
        StoreBackup({kPaidOnes}, u"older");
        StoreBackup({kMen, kWomen}, u"newer");
        // A fixed clock makes the stamp written for slot 1 equal to FilterBackupStamp().
        clock.SetNow({2024, 3, 9, 16, 30, 0, 0});
        auto editor = Editor();
        Run(editor.get(), [&](auto* e) {
            c.change(e);
            e->SetModalResult(mrOk);
        });
        EXPECT_EQ(Backup(1), c.expected) << c.what;
        EXPECT_EQ(Backup(2), (std::vector<WideString>{kMen, kWomen})) << c.what;
        EXPECT_EQ(Backup(3), (std::vector<WideString>{kPaidOnes})) << c.what;
        EXPECT_EQ(parameters.ReadLines("FILTERS_LIST1_DATETIME"), FilterBackupStamp()) << c.what;
        std::vector<WideString> texts;
        for (int i = 1; i <= list.Count(); ++i)
            texts.push_back(list.Get(i)->SaveToText());
        EXPECT_EQ(texts, c.expected) << c.what;
        // TearDown runs only once, so each case frees and empties the list before the next one.
        for (int i = 1; i <= list.Count(); ++i)
            delete list.Get(i);
        list.Clear();
    }
}

// Esc closes the editor as Ok does.
TEST_F(FiltersListTest, EscAcceptsTheList) {
    Hold({kMen, kWomen});
    auto editor = Editor();
    int result = Run(editor.get(), [](auto* e) {
        e->Grid->SetRow(0);
        e->ActionDeleteExecute();
        // Events left pending by the delete are processed before the key is sent to the grid.
        guitest::ProcessEvents();
        guitest::PressKey(e->Grid, VK_ESCAPE);
    });
    EXPECT_EQ(result, mrOk);
    // The deletion made before Esc is rotated in, exactly as Ok would do it.
    EXPECT_EQ(Backup(1), (std::vector<WideString>{kWomen}));
}

// An emptied list is not stored: the next opening finds the newest backup.
TEST_F(FiltersListTest, EmptiedListIsNotStored) {
    StoreBackup({kMen}, u"stamp");
    const int written = other.GetUpdateValue("TPARAMETERS");
    auto editor = Editor();
    // The one scripted answer accepts the question that ActionDeleteListExecute asks first.
    boxes.answers = {true};
    Run(editor.get(), [](auto* e) {
        e->ActionDeleteListExecute();
        e->SetModalResult(mrOk);
    });
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(other.GetUpdateValue("TPARAMETERS"), written);
    // Opening again with an empty list loads the newest backup, which the emptied list left
    // untouched.
    auto again = Editor();
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Men"}));
}

// The close box brings the newest backup back, or an empty list when there
// is none.
TEST_F(FiltersListTest, CloseBoxRestoresTheNewestBackup) {
    // The first pass has one backup and the second has none; the parameters are cleared at the end
    // of the first pass so the second starts empty.
    for (bool stored : {true, false}) {
        if (stored)
            StoreBackup({kMen}, u"stamp");
        // A list that is not empty is used as it is at opening, so Women is what the editor shows.
        Hold({kWomen});
        auto editor = Editor();
        int result = Run(editor.get(), [](auto* e) {
            // Slot 3 holds no backup in either pass; whatever it does, the close box then cancels,
            // and the list ends as the newest backup rather than as the opening Women list.
            e->ActionLoadSvgExecute(3);
            guitest::ClickCloseBox(e);
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(Names(), stored ? std::vector<WideString>{u"Men"} : std::vector<WideString>{});
        EXPECT_EQ(Backup(1), stored ? std::vector<WideString>{kMen} : std::vector<WideString>{});
        for (int i = 1; i <= list.Count(); ++i)
            delete list.Get(i);
        list.Clear();
        if (stored)
            parameters.DeleteAll();
    }
}

// The timing program holds the file while the operator accepts: the save
// error tells, every backup stays as it was and the dialog still closes.
TEST_F(FiltersListTest, BusyDatabaseDuringTheRotationIsReported) {
    StoreBackup({kPaidOnes}, u"older");
    StoreBackup({kMen}, u"newer");
    auto editor = Editor();
    int result = Run(editor.get(), [&](auto* e) {
        e->Grid->SetRow(0);
        e->ActionDeleteExecute();
        e->ActionLoadSvgExecute(2);
        // The other connection takes an exclusive lock just before Ok, so the write of the
        // rotation fails while the edits to the list have already been made.
        other.Exec("BEGIN EXCLUSIVE");
        e->SetModalResult(mrOk);
    });
    // The lock is released only after the modal run, so the backups can be read back.
    other.Exec("COMMIT");
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    // rfind at position 0 checks that the error text starts with message 801 followed by " (",
    // whatever detail comes after it.
    EXPECT_EQ(boxes.shown[0].text.rfind(
                  GetCommonMessageText(801, u"Problème avec la base de donnée lors de la "
                                            u"sauvegarde des valeurs.") +
                      u" (",
                  0),
              0u);
    EXPECT_EQ(Backup(1), (std::vector<WideString>{kMen}));
    EXPECT_EQ(Backup(2), (std::vector<WideString>{kPaidOnes}));
    EXPECT_EQ(Backup(3), (std::vector<WideString>{}));
    // The list keeps the loaded backup even though nothing was stored.
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Paid"}));
}

TEST_F(FiltersListTest, RowCommandsMoveFiltersAndTheirCounts) {
    Hold({kMen, kWomen, kPaidOnes});
    auto editor = Editor();
    EXPECT_EQ(Items(editor->Counts()), (std::vector<int>{2, 3, 2}));
    editor->Grid->SetRow(2);
    // Moving Paid up swaps its count with Women's as well, and the grid's row follows the moved
    // filter.
    editor->ActionUpExecute();
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Men", u"Paid", u"Women"}));
    EXPECT_EQ(Items(editor->Counts()), (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(editor->Grid->Row(), 1);
    editor->Grid->SetRow(0);
    editor->ActionDownExecute();
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Paid", u"Men", u"Women"}));
    EXPECT_EQ(editor->Grid->Row(), 1);
    // Row 1 is still selected after the move down, so this deletes Men.
    editor->ActionDeleteExecute();
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Paid", u"Women"}));
    EXPECT_EQ(Items(editor->Counts()), (std::vector<int>{2, 3}));

    // Without a current filter nothing moves: the ends of the list and the
    // rows below it.
    const std::function<void()> commands[] = {
        [&] { editor->ActionUpExecute(); }, [&] { editor->ActionDownExecute(); },
        [&] { editor->ActionDeleteExecute(); }, [&] { editor->ActionModifyExecute(); }};
    // Rows 5 and 19 lie below the two filters. Modify there opens no filter editor, since no modal
    // handler is set up and a modal window would block the test.
    for (int row : {5, 19}) {
        editor->Grid->SetRow(row);
        for (const auto& command : commands)
            command();
    }
    // Up on the first row and Down on the last row leave the order as it was.
    editor->Grid->SetRow(0);
    editor->ActionUpExecute();
    editor->Grid->SetRow(1);
    editor->ActionDownExecute();
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Paid", u"Women"}));
    EXPECT_EQ(Items(editor->Counts()), (std::vector<int>{2, 3}));
}

TEST_F(FiltersListTest, DeletingTheListAsksFirst) {
    Hold({kMen, kWomen});
    auto editor = Editor();
    // The first question is refused and leaves both filters; the second is accepted.
    boxes.answers = {false, true};
    editor->ActionDeleteListExecute();
    EXPECT_EQ(list.Count(), 2);
    editor->Grid->SetRow(1);
    editor->ActionDeleteListExecute();
    EXPECT_EQ(list.Count(), 0);
    // After the list is cleared the selection goes back to row 0, even though row 1 was selected.
    EXPECT_EQ(editor->Grid->Row(), 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].kind, "question-warning");
    EXPECT_EQ(boxes.shown[1].text, u"Ok pour effacer la liste ?");
}

// New and Modify open the filter editor with the title shown; a new filter
// joins the list only when the editor is accepted.
TEST_F(FiltersListTest, NewAndModifyGoThroughTheFilterEditor) {
    Hold({kMen});
    auto editor = Editor();
    Run(editor.get(), [&](auto* e) {
        // The editor is first closed with result 3, which these tests use as Cancel, and that
        // filter is dropped; only the Ok pass adds Paid, which matches two records.
        for (int result : {3, int(mrOk)}) {
            guitest::OnNextModal([result](TCustomForm* form) {
                auto* filterEditor = dynamic_cast<TQXDialogCompetitorsFilter*>(form);
                ASSERT_NE(filterEditor, nullptr);
                EXPECT_TRUE(filterEditor->EditName->Visible());
                filterEditor->Rows[0].Field->SetValue(kPaid);
                filterEditor->FieldSelect(filterEditor->Rows[0].Field);
                filterEditor->Rows[0].Check->SetChecked(true);
                filterEditor->SetModalResult(result);
            });
            e->ActionNewExecute();
        }
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(Items(e->Counts()), (std::vector<int>{2, 2}));

        guitest::OnNextModal([](TCustomForm* form) {
            auto* filterEditor = dynamic_cast<TQXDialogCompetitorsFilter*>(form);
            ASSERT_NE(filterEditor, nullptr);
            // Changing the first filter's value to 2 makes it select Women, so its count goes from
            // 2 to 3.
            filterEditor->Rows[0].ValueList->SetValue(2);
            filterEditor->ValueChange();
            filterEditor->SetModalResult(mrOk);
        });
        e->Grid->SetRow(0);
        e->ActionModifyExecute();
        EXPECT_EQ(Items(e->Counts()), (std::vector<int>{3, 2}));
        e->SetModalResult(mrOk);
    });
    // The titles that the filter editor builds are the field label, the label suffix and the
    // chosen value.
    EXPECT_EQ(list.Get(1)->SaveToText(),
              u"Sexe" + GetLabelSuffix() + u" Women\r\n0\r\n6\r\n0\r\n2");
    EXPECT_EQ(list.Get(2)->SaveToText(),
              u"Payé" + GetLabelSuffix() + u" Payé\r\n0\r\n10\r\n0\r\n1");
}

// F1 and F2 reach New and Modify from the keyboard.
TEST_F(FiltersListTest, FunctionKeysOpenTheFilterEditor) {
    Hold({kMen});
    auto editor = Editor();
    std::vector<WideString> edited;
    Run(editor.get(), [&](auto* e) {
        // VK_F1 + 1 is F2. F1 opens New with an empty name; F2 opens Modify on the current row,
        // Men.
        for (uint16_t key : {uint16_t(VK_F1), uint16_t(VK_F1 + 1)}) {
            guitest::OnNextModal([&](TCustomForm* form) {
                auto* filterEditor = dynamic_cast<TQXDialogCompetitorsFilter*>(form);
                ASSERT_NE(filterEditor, nullptr);
                edited.push_back(filterEditor->EditName->Text());
                // Both editors are closed with result 3, so the list stays as it was.
                filterEditor->SetModalResult(3);
            });
            guitest::ProcessEvents();
            guitest::PressKey(e->Grid, key);
        }
        e->SetModalResult(mrOk);
    });
    EXPECT_EQ(edited, (std::vector<WideString>{u"", u"Men"}));
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Men"}));
}

// "Create the list from a field": the field picker, then one filter per
// value appended to the list and counted.
TEST_F(FiltersListTest, CreateListFromAField) {
    struct Case {
        int field;
        int result;
        std::vector<WideString> names;
        std::vector<int> counts;
    } cases[] = {
        {kNum,
         mrOk,
         {u"Men", u"1  Dupont Jean", u"2  Durand Anne", u"3  Martin Paul", u"4  Petit Léa"},
         {2, 1, 1, 1, 1}},
        {kSex, mrOk, {u"Men", u"Men", u"Women"}, {2, 2, 3}},
        {0, mrOk, {u"Men"}, {2}}, // "Aucun"
        {kSex, 3, {u"Men"}, {2}}, // cancelled
    };
    for (const Case& c : cases) {
        Hold({kMen});
        auto editor = Editor();
        guitest::OnNextModal([&](TCustomForm* form) {
            auto* picker = dynamic_cast<TQXDialogCompetitorsSelectField*>(form);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->Caption(), editor->ActionCreateList->Caption());
            // The picker opens on field 0 and has the action's own caption.
            EXPECT_EQ(picker->GetField(), 0);
            EXPECT_GT(picker->ComboBox->GetText(kNum).size(), 0u); // the bib is offered
            picker->ComboBox->SetValue(c.field);
            picker->SetModalResult(c.result);
        });
        editor->ActionCreateListExecute();
        EXPECT_EQ(Names(), c.names) << c.field;
        EXPECT_EQ(Items(editor->Counts()), c.counts) << c.field;
        EXPECT_EQ(editor->Grid->RowCount(), 20);
        for (int i = 1; i <= list.Count(); ++i)
            delete list.Get(i);
        list.Clear();
    }
}

// The layout of a ".flts" file, byte for byte; other content of an existing
// file stays, and the file loads back.
TEST_F(FiltersListTest, SavedListFileLayoutAndLoad) {
    // The second filter's name holds a non-ASCII letter, which is written as two UTF-8 bytes.
    Hold({kMen, Lines({u"Top é", u"1"})});
    // An existing file with another section, which the third case writes into.
    WriteBytes("kept.flts", "[Other]\r\nA=1\r\n");
    struct Case {
        const char16_t* chosen;
        const char* written;
        const char* before;
    } cases[] = {{u"list", "list.flts", ""},
                 {u"KEPT.FLTS", "KEPT.FLTS", ""},
                 {u"kept", "kept.flts", "[Other]\r\nA=1\r\n"}};
    auto editor = Editor();
    // Only the name completed to the existing "kept.flts" is asked about
    // (the dialog asks about the names it is given); the operator agrees.
    boxes.answers = {true};
    for (const Case& c : cases) {
        files.saveAnswers = {folder / c.chosen};
        editor->ActionSaveExecute();
        // Each line is stored with its CRLF breaks written as \CR\, and its COUNT is the byte
        // length of that line: Men gives 3 + 4 × (4 + 1) = 23, and "Top é" gives 6 + 4 + 1 = 11.
        EXPECT_EQ(ReadBytes(c.written),
                  std::string(c.before) +
                      "[Parameters]\r\n"
                      "FILTERS_LIST_COUNT=2\r\n"
                      "FILTERS_LIST_INDEX1_COUNT=23\r\n"
                      "FILTERS_LIST_INDEX1_LINE1=Men\\CR\\0\\CR\\6\\CR\\0\\CR\\1\r\n"
                      "FILTERS_LIST_INDEX2_COUNT=11\r\n"
                      "FILTERS_LIST_INDEX2_LINE1=Top \xC3\xA9\\CR\\1\r\n")
            << c.written;
    }
    // Only one question was shown, for the overwrite of kept.flts.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "question");
    EXPECT_TRUE(files.saveRequests.back().OverwritePrompt);
    EXPECT_EQ(files.saveRequests.back().DefaultExt, u"flts");
    EXPECT_EQ(files.saveRequests.back().Filter, u"Fichier liste de filtres (*.flts)|*.flts");

    editor->Grid->SetRow(0);
    editor->ActionDeleteExecute();
    files.openAnswers = {folder / u"kept.flts"};
    // Loading replaces the list rather than adding to it: the deleted Men comes back from the
    // file, next to "Top é", which matches all five records.
    editor->ActionLoadExecute();
    EXPECT_EQ(Names(), (std::vector<WideString>{u"Men", u"Top é"}));
    EXPECT_EQ(Items(editor->Counts()), (std::vector<int>{2, 5}));
}

TEST_F(FiltersListTest, ListFileThatCannotBeWrittenIsReported) {
    Hold({kMen});
    auto editor = Editor();
    files.saveAnswers = {folder / u"missing folder/list"};
    editor->ActionSaveExecute();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    // The error names the path that was tried, with the ".flts" extension added.
    EXPECT_NE(boxes.shown[0].text.find(folder / u"missing folder/list.flts"), WideString::npos);
}

// A stored filter of code 3 reaches the database only through its strict
// reading: a list of quoted texts selects, anything else selects nothing
// more and runs nothing.
TEST_F(FiltersListTest, CodeThreeFromAFileIsReadStrictly) {
    // Both filters use code 3. The first holds a list of quoted texts; the second holds statement
    // text followed by further rule lines.
    WriteBytes("strict.flts",
               "[Parameters]\r\n"
               "FILTERS_LIST_COUNT=2\r\n"
               "FILTERS_LIST_INDEX1_COUNT=31\r\n"
               "FILTERS_LIST_INDEX1_LINE1=A\\CR\\0\\CR\\2\\CR\\3\\CR\\'Dup','Mar'\r\n"
               "FILTERS_LIST_INDEX2_COUNT=66\r\n"
               "FILTERS_LIST_INDEX2_LINE1=B\\CR\\0\\CR\\2\\CR\\3\\CR\\'X') "
               "OR 1=1; DELETE FROM TX; --\\CR\\6\\CR\\0\\CR\\1\r\n");
    auto editor = Editor();
    files.openAnswers = {folder / u"strict.flts"};
    editor->ActionLoadExecute();
    ASSERT_EQ(list.Count(), 2);
    // The code-3 operation is kept as cfoFirstThreeNotIn, even though its text is not accepted as
    // a list.
    EXPECT_EQ(list.Get(2)->Operations.Get(1), cfoFirstThreeNotIn);
    // Not Dupont nor Martin; the second's text is no list, so only its sex
    // condition selects.
    EXPECT_EQ(Items(editor->Counts()), (std::vector<int>{3, 2}));
    // All five records are still there, so nothing in the second filter's text was run against the
    // table.
    EXPECT_EQ(table.Count(), 5);
}
