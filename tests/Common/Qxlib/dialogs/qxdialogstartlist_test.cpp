// The start-list editor on a sample race, the timing program's connection
// reading what Ok writes and holding the file when a test needs its lock.

#include "Common/Qxlib/dialogs/qxdialogstartlist.h"

#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxgridnum.h"
#include "Common/Qxlib/controls/qxgridtime.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxcomboboxtext.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsorders.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsselectfield.h"
#include "Common/Qxlib/dialogs/qxdialogimportinfo.h"
#include "Common/Qxlib/dialogs/qxdialogpreparestarttime.h"
#include "Common/Qxlib/dialogs/qxdialogstartlistprepare.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/controls/qxpopupmenu.h"
#include "platform/gui/menus.h"
#include "tests/Common/Qxlib/db/test_records.h"
#include "tests/Common/Qxlib/dialogs/import_dialog_steps.h"
#include "tests/Common/Qxlib/dialogs/startlist_fixture.h"
#include "tests/support/scripted_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace platform;

namespace {

using Lines = std::vector<TQXStartLine>;

const WideString kSaveError =
    u"Problème avec la base de donnée lors de la sauvegarde des valeurs. (";
const WideString kNotRead = u"La liste de départ n'a pas pu être lue dans la base de donnée : "
                            u"aucune modification de cette liste ne sera enregistrée.";
const WideString kChangesWarning = u"Les paramètres ont changés. Cliquer sur Ok pour valider vos "
                                   u"modifications ou sur Annuler pour annuler les modifications.";

class StartListEditorTest : public StartListTest {
public:
    // The timing program writes the lines back as the race was built.
    void RestoreBuiltLines() {
        std::vector<AnsiString> statements{"DELETE FROM " + tableName};
        int line = 0;
        for (const TQXStartLine& l : BuiltLines())
            statements.push_back("INSERT INTO " + tableName + " VALUES(" + std::to_string(++line) +
                                 "," + std::to_string(l.number) + "," + std::to_string(l.start) +
                                 ")");
        ForeignWrite(TimingFileOf(tableName), tableName, statements);
    }

    WideString FullName(int bib) {
        const TSampleCompetitor* c = race.Competitor(bib);
        return c ? c->lastName + u" " + c->firstName : WideString();
    }

    std::vector<WideString> BoxTexts(const std::string& kind) {
        std::vector<WideString> texts;
        for (const auto& shown : boxes.shown)
            if (shown.kind == kind)
                texts.push_back(shown.text);
        return texts;
    }
};

} // namespace

TEST_F(StartListEditorTest, OpensOnTheHeatsLinesWithNamesAndGroups) {
    OpenSmallRace();
    auto editor = Editor();
    EXPECT_TRUE(editor->IsListRead());
    EXPECT_FALSE(editor->IsChanged());
    ASSERT_EQ(editor->Numbers().Count(), 8);
    for (int place = 1; place <= 8; ++place) {
        EXPECT_EQ(editor->Numbers().Get(place), BuiltBib(place));
        EXPECT_EQ(editor->StartTimes().Get(place), BuiltStart(place));
        EXPECT_EQ(Cell(editor.get(), 1, place), AsciiToWide(std::to_string(place)));
        EXPECT_EQ(Cell(editor.get(), 2, place), AsciiToWide(std::to_string(BuiltBib(place))));
        EXPECT_EQ(Cell(editor.get(), 3, place), FullName(BuiltBib(place)));
        EXPECT_EQ(Cell(editor.get(), 4, place),
                  AnsiToWide(FormatRaceTime(BuiltStart(place), "HHMMSS", true)));
    }
    EXPECT_EQ(Cell(editor.get(), 2, 9), u"");
    EXPECT_EQ(Cell(editor.get(), 3, 9), u"");
    // Three columns, the title row, the places and 49 empty rows.
    EXPECT_EQ(editor->Grid->ColCount(), 3);
    EXPECT_EQ(editor->Grid->RowCount(), 8 + 50);
    EXPECT_EQ(editor->CurrentRow(), 1);
    EXPECT_EQ(editor->CurrentColumn(), 1);

    WideString title;
    editor->GridGetCellTitle(1, title);
    EXPECT_EQ(title, u"Ordre");
    editor->GridGetCellTitle(2, title);
    EXPECT_EQ(title, competitors->Caption(1));
    EXPECT_EQ(editor->LabelSearchNum->Caption(), competitors->Caption(1) + GetLabelSuffix());
    EXPECT_EQ(editor->LabelSearchLastName->Caption(), competitors->Caption(4) + GetLabelSuffix());
    EXPECT_EQ(editor->GroupBox1->Caption(), u"Rechercher");

    // An empty list shows 49 empty rows below the title.
    ForeignWrite(TimingFileOf(tableName), tableName, {"DELETE FROM " + tableName});
    auto empty = Editor();
    EXPECT_EQ(empty->Numbers().Count(), 0);
    EXPECT_EQ(empty->Grid->RowCount(), 50);
}

TEST_F(StartListEditorTest, OptionsMenu) {
    OpenSmallRace();
    auto editor = Editor();
    EXPECT_EQ(editor->OptionPrepareWithCompetitors->Caption(), u"Préparer avec les concurrents");
    EXPECT_EQ(editor->OptionPrepareWithCompetitorsRandom->Caption(),
              u"Préparer avec les concurrents (Tirage au sort)");
    EXPECT_EQ(editor->OptionWithdrawCompetitors->Caption(), u"Supprimer un groupe de concurrents");
    EXPECT_FALSE(editor->OptionPrepareStartTime->Visible());
    EXPECT_FALSE(editor->OptionTransfertTimingDevice->Visible());
    // The event context offers no item of its own.
    for (int n = 1; n <= TQXDialogStartList::kCustomItemCount; ++n) {
        EXPECT_FALSE(editor->MenuCustom[static_cast<size_t>(n - 1)]->Visible()) << n;
        EXPECT_EQ(editor->MenuCustom[static_cast<size_t>(n - 1)]->Tag, n);
    }
    EXPECT_EQ(editor->Grid->PopupMenu(), static_cast<TPopupMenu*>(editor->PopupMenuOptions));

    FakeTimingDevice device;
    EXPECT_TRUE(Editor(&device)->OptionTransfertTimingDevice->Visible());
    device.canReceive = false;
    EXPECT_FALSE(Editor(&device)->OptionTransfertTimingDevice->Visible());
}

// Ok writes the places in one transaction, lines numbered from 1: every
// place with a number, the empty ones too when they are saved, each with
// its place's start time.
TEST_F(StartListEditorTest, OkWritesTheExactLines) {
    OpenSmallRace();
    struct Case {
        const char* what;
        bool saveEmpty;
        std::function<void(StartListEditorTest*, TQXDialogStartList*)> edit;
        std::function<Lines(StartListEditorTest*)> expected;
    } cases[] = {
        {"an empty place, not saved", false,
         [](auto* t, auto* e) {
             SetNumbers(e, {t->BuiltBib(2), 0, t->BuiltBib(1), t->BuiltBib(4)});
         },
         [](auto* t) {
             return Lines{{t->BuiltBib(2), t->BuiltStart(1)},
                          {t->BuiltBib(1), t->BuiltStart(3)},
                          {t->BuiltBib(4), t->BuiltStart(4)}};
         }},
        {"an empty place, saved", true,
         [](auto* t, auto* e) {
             SetNumbers(e, {t->BuiltBib(2), 0, t->BuiltBib(1), t->BuiltBib(4)});
         },
         [](auto* t) {
             return Lines{{t->BuiltBib(2), t->BuiltStart(1)},
                          {0, t->BuiltStart(2)},
                          {t->BuiltBib(1), t->BuiltStart(3)},
                          {t->BuiltBib(4), t->BuiltStart(4)}};
         }},
        {"a place deleted, its number typed beyond the end", false,
         [](auto*, auto* e) {
             const int moved = e->Numbers().Get(3);
             e->SetCurrentCell(2, 3);
             e->OptionDeleteClick();
             e->GridEditNum->SetValue(moved);
             e->GridSaveValue(2, 10);
         },
         [](auto* t) {
             Lines lines;
             for (int place : {1, 2, 4, 5, 6, 7, 8})
                 lines.push_back({t->BuiltBib(place), t->BuiltStart(int(lines.size()) + 1)});
             lines.push_back({t->BuiltBib(3), 0}); // place 10 has no start time
             return lines;
         }},
        {"a start time typed", false,
         [](auto*, auto* e) {
             e->GridEditStartTime->SetValue(45000000);
             e->GridSaveValue(4, 2);
         },
         [](auto* t) {
             Lines lines = t->BuiltLines();
             lines[1].start = 45000000;
             return lines;
         }},
    };
    for (const Case& c : cases) {
        RestoreBuiltLines();
        auto editor = Editor();
        editor->SetSaveEmptyPlaces(c.saveEmpty);
        c.edit(this, editor.get());
        EXPECT_TRUE(editor->IsChanged()) << c.what;
        const int counter = StoredCounter();
        EXPECT_EQ(Run(editor.get(), [](auto* e) { e->SetModalResult(mrOk); }), mrOk) << c.what;
        EXPECT_EQ(StoredLines(), c.expected(this)) << c.what;
        EXPECT_GT(StoredCounter(), counter) << c.what;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// A number in two places would be stored once, every later place a line
// higher: Ok is refused with a warning naming the numbers, the dialog stays
// open and nothing is written.
TEST_F(StartListEditorTest, DuplicatedNumbersRefuseOk) {
    OpenSmallRace();
    auto editor = Editor();
    const int a = BuiltBib(1), b = BuiltBib(2), c = BuiltBib(3);
    SetNumbers(editor.get(), {a, b, a, c, b, 0, 0});
    EXPECT_EQ(Cell(editor.get(), 2, 1), AsciiToWide(std::to_string(a)) + u"+BITMAP0");
    EXPECT_EQ(Cell(editor.get(), 2, 3), AsciiToWide(std::to_string(a)) + u"+BITMAP0");
    EXPECT_EQ(Cell(editor.get(), 2, 4), AsciiToWide(std::to_string(c)));
    EXPECT_EQ(Cell(editor.get(), 2, 6), u"");

    const int counter = StoredCounter();
    bool checked = false;
    const int result = Run(editor.get(), [&](TQXDialogStartList* e) {
        e->SetModalResult(mrOk);
        guitest::Later([&, e] {
            checked = true;
            EXPECT_TRUE(e->Visible());
            EXPECT_EQ(e->ModalResult(), 0);
            EXPECT_EQ(BoxTexts("warning"),
                      (std::vector<WideString>{
                          u"Ces numéros figurent plusieurs fois dans la liste" + GetLabelSuffix() +
                          u" " + AsciiToWide(std::to_string(a) + ", " + std::to_string(b))}));
            e->SetModalResult(3);
        });
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(StoredCounter(), counter);
    EXPECT_EQ(StoredLines(), BuiltLines());
}

// Ok without a change writes nothing; Esc and the close box warn while the
// list is changed; the Cancel button drops the edits.
TEST_F(StartListEditorTest, ClosingWithAndWithoutChanges) {
    OpenSmallRace();
    struct Case {
        bool edited;
        int result;
        bool closes;
        bool warns;
    } cases[] = {
        {false, mrOk, true, false}, {false, mrCancel, true, false}, {true, mrCancel, false, true},
        {true, 3, true, false},     {false, 3, true, false},
    };
    const int counter = StoredCounter();
    for (const Case& c : cases) {
        boxes.shown.clear();
        auto editor = Editor();
        if (c.edited)
            SetNumbers(editor.get(), {BuiltBib(2), BuiltBib(1)});
        EXPECT_EQ(Closes(editor.get(), c.result), c.closes) << c.edited << " " << c.result;
        EXPECT_EQ(BoxTexts("warning"),
                  c.warns ? std::vector<WideString>{kChangesWarning} : std::vector<WideString>{})
            << c.edited << " " << c.result;
    }
    EXPECT_EQ(StoredCounter(), counter);
    EXPECT_EQ(StoredLines(), BuiltLines());

    // Esc on the shown editor: the warning, and the editor stays.
    auto editor = Editor();
    SetNumbers(editor.get(), {BuiltBib(2)});
    boxes.shown.clear();
    bool stayed = false;
    EXPECT_EQ(Run(editor.get(),
                  [&](TQXDialogStartList* e) {
                      guitest::PressKey(e->Grid, VK_ESCAPE);
                      guitest::Later([&, e] {
                          stayed = e->Visible();
                          e->SetModalResult(3);
                      });
                  }),
              3);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(BoxTexts("warning"), std::vector<WideString>{kChangesWarning});
}

// A place limit below the loaded list drops the places beyond it: the list
// counts as changed from the start, and Ok writes the places kept.
TEST_F(StartListEditorTest, PlaceLimitBelowTheLoadedList) {
    OpenSmallRace();
    auto editor = Editor();
    editor->SetMaxRowCount(4);
    EXPECT_EQ(editor->Numbers().Count(), 4);
    EXPECT_EQ(editor->StartTimes().Count(), 8);
    EXPECT_EQ(editor->Grid->RowCount(), 5);
    EXPECT_TRUE(editor->IsChanged());
    EXPECT_FALSE(Closes(editor.get(), mrCancel));
    EXPECT_TRUE(Closes(editor.get(), mrOk));
    Lines expected = BuiltLines();
    expected.resize(4);
    EXPECT_EQ(StoredLines(), expected);
    // A typed number stays within the limit.
    editor->GridEditNum->SetValue(BuiltBib(6));
    editor->GridSaveValue(2, 6);
    EXPECT_EQ(editor->Numbers().Count(), 4);
}

// The file refuses the save, because the timing program holds it or in the
// middle of the lines (as a full disk would): the save error shows, the
// dialog stays open with the edits and the lines stay as they were; once the
// file takes writes again Ok saves the same edits.
TEST_F(StartListEditorTest, AFailedSaveKeepsTheDialogAndTheLines) {
    OpenSmallRace();
    for (bool locked : {true, false}) {
        RestoreBuiltLines();
        list->Load();
        boxes.shown.clear();
        auto editor = Editor();
        SetNumbers(editor.get(), {BuiltBib(3), BuiltBib(2), BuiltBib(1)});
        TQXDb& file = TimingFileOf(tableName);
        bool checked = false;
        const int result = Run(editor.get(), [&](TQXDialogStartList* e) {
            if (locked)
                file.Exec("BEGIN EXCLUSIVE");
            else // the delete and the first line pass, the second line fails
                FailTableWritesFrom(file, tableName, StoredCounter() + 3);
            e->SetModalResult(mrOk);
            guitest::Later([&, e] {
                checked = true;
                if (locked)
                    file.Exec("ROLLBACK");
                else
                    StopFailingWrites(file);
                EXPECT_TRUE(e->Visible());
                const std::vector<WideString> errors = BoxTexts("error");
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].rfind(kSaveError, 0), 0u);
                EXPECT_EQ(StoredLines(), BuiltLines());
                EXPECT_EQ(Items(e->Numbers()),
                          (std::vector<int>{BuiltBib(3), BuiltBib(2), BuiltBib(1)}));
                e->SetModalResult(mrOk);
            });
        });
        EXPECT_TRUE(checked) << locked;
        EXPECT_EQ(result, mrOk) << locked;
        EXPECT_EQ(StoredLines(), (Lines{{BuiltBib(3), BuiltStart(1)},
                                        {BuiltBib(2), BuiltStart(2)},
                                        {BuiltBib(1), BuiltStart(3)}}))
            << locked;
        // The table's memory follows the file again.
        list->Load();
        EXPECT_EQ(list->Count(), 3) << locked;
        EXPECT_TRUE(list->IsCurrent()) << locked;
    }
}

// A list that cannot be read when the editor opens would show empty (or as
// an earlier read left it) and Ok would replace the real lines: the editor
// says so and writes nothing.
TEST_F(StartListEditorTest, AListNotReadAtOpeningIsNeverWritten) {
    for (bool loadedBefore : {false, true}) {
        OpenSmallRace();
        TQXDb& file = TimingFileOf(tableName);
        if (loadedBefore) {
            // The timing program changes the list, then holds the file.
            ForeignWrite(file, tableName, {"UPDATE " + tableName + " SET C_NUM=0 WHERE C_LINE=1"});
            file.Exec("BEGIN EXCLUSIVE");
        } else {
            list.reset();
            file.Exec("BEGIN EXCLUSIVE");
            list.reset(Context().OpenStartList(1));
        }
        boxes.shown.clear();
        auto editor = Editor();
        EXPECT_FALSE(editor->IsListRead()) << loadedBefore;
        EXPECT_EQ(editor->Numbers().Count(), loadedBefore ? 8 : 0);
        file.Exec("ROLLBACK");
        const int counter = StoredCounter();
        bool checked = false;
        const int result = Run(editor.get(), [&](TQXDialogStartList* e) {
            // Told once the editor shows.
            EXPECT_EQ(BoxTexts("error"), std::vector<WideString>{kNotRead});
            SetNumbers(e, {BuiltBib(5), BuiltBib(6)});
            e->SetModalResult(mrOk);
            guitest::Later([&, e] {
                checked = true;
                EXPECT_TRUE(e->Visible());
                EXPECT_EQ(BoxTexts("error"), (std::vector<WideString>{kNotRead, kNotRead}));
                e->SetModalResult(3);
            });
        });
        EXPECT_TRUE(checked);
        EXPECT_EQ(result, 3);
        EXPECT_EQ(StoredCounter(), counter) << loadedBefore;
        Lines expected = BuiltLines();
        if (loadedBefore)
            expected[0].number = 0;
        EXPECT_EQ(StoredLines(), expected) << loadedBefore;
        editor.reset();
        list.reset();
        Context().CloseEvent();
        timingMain.Close();
        timingSecond.Close();
    }
}

// A group size below 1 would divide by zero: it counts as 1. Groups of 2
// shade every second duel.
TEST_F(StartListEditorTest, GroupSizeAndShading) {
    OpenSmallRace();
    auto editor = Editor();
    editor->SetGroupSize(0);
    EXPECT_EQ(editor->GroupSize(), 1);
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(Cell(editor.get(), 1, row), AsciiToWide(std::to_string(row)));

    editor->SetGroupSize(2);
    const TColor plain = clInfoBk;
    const TColor mixed = MixColors(clInfoBk, MixColors(clBtnShadow, clBtnFace));
    TCanvas* canvas = editor->Grid->Canvas();
    const std::pair<const char16_t*, TColor> rows[] = {
        {u"1", plain}, {u"", plain}, {u"2", mixed}, {u"", mixed}, {u"3", plain}};
    for (int row = 1; row <= 5; ++row) {
        for (int column : {1, 3}) {
            canvas->Brush.Color = clWindow;
            const WideString text = Cell(editor.get(), column, row);
            if (column == 1) {
                EXPECT_EQ(text, rows[row - 1].first) << row;
            }
            EXPECT_EQ(canvas->Brush.Color, rows[row - 1].second) << row << " " << column;
            EXPECT_EQ(canvas->Font.Color(), clInfoText);
        }
    }
    // The selected cell keeps its colours.
    canvas->Brush.Color = clActiveCaption;
    Cell(editor.get(), 3, 3);
    EXPECT_EQ(canvas->Brush.Color, clActiveCaption);
}

TEST_F(StartListEditorTest, SearchByNumberAndByName) {
    OpenSmallRace();
    auto editor = Editor();
    SetNumbers(editor.get(), {BuiltBib(1), BuiltBib(2), 0, BuiltBib(3), BuiltBib(4), BuiltBib(5)});
    editor->EditSearchNum->SetValue(BuiltBib(4));
    EXPECT_EQ(editor->CurrentRow(), 5);
    editor->SetCurrentCell(2, 2);
    editor->EditSearchNum->SetValue(0);
    EXPECT_EQ(editor->CurrentRow(), 3); // the first empty place
    EXPECT_EQ(editor->CurrentColumn(), 1);
    editor->EditSearchNum->SetValue(999); // nobody: nothing moves
    EXPECT_EQ(editor->CurrentRow(), 3);
    editor->EditSearchNumEnter();
    EXPECT_EQ(editor->EditSearchNum->GetValue(), 0);
    EXPECT_EQ(editor->EditSearchNum->Text(), u"");

    // A last name that no other competitor's starts with.
    int place = 0;
    WideString name;
    for (int p : {6, 5, 4, 2, 1}) {
        const WideString last = race.Competitor(editor->Numbers().Get(p))->lastName;
        int starting = 0;
        for (const TSampleCompetitor& c : race.competitors)
            starting += c.lastName.rfind(last, 0) == 0;
        if (starting == 1) {
            place = p;
            name = last;
            break;
        }
    }
    ASSERT_NE(place, 0);
    editor->SetCurrentCell(2, 1);
    editor->EditSearchName->SetText(name);
    EXPECT_EQ(editor->CurrentRow(), place);
    editor->EditSearchNameEnter();
    EXPECT_EQ(editor->EditSearchName->Text(), u"");
    EXPECT_EQ(editor->CurrentRow(), place);
    // A name that matches nobody finds the first empty place.
    editor->EditSearchName->SetText(u"ZZZZ");
    EXPECT_EQ(editor->CurrentRow(), 3);
}

// The name column's title opens the field picker: the field chosen follows
// each name, "Aucun" switches the information off.
TEST_F(StartListEditorTest, InformationFieldAfterTheName) {
    OpenSmallRace();
    auto editor = Editor();
    const int bib = BuiltBib(1);
    for (auto [field, accept] : {std::pair{12, true}, std::pair{14, false}, std::pair{0, true}}) {
        guitest::OnNextModal([field, accept](TCustomForm* form) {
            auto* picker = dynamic_cast<TQXDialogCompetitorsSelectField*>(form);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->Caption(), u"Information");
            picker->ComboBox->SetValue(field);
            picker->SetModalResult(accept ? mrOk : 3);
        });
        editor->GridDblClickTitle(3);
        if (field == 12) {
            EXPECT_EQ(editor->InfoField(), 12);
            EXPECT_EQ(Cell(editor.get(), 3, 1),
                      FullName(bib) + u" (" + race.Competitor(bib)->nation + u" )");
        } else if (field == 14) {
            EXPECT_EQ(editor->InfoField(), 12); // not accepted
        } else {
            EXPECT_EQ(editor->InfoField(), 0);
            EXPECT_EQ(Cell(editor.get(), 3, 1), FullName(bib));
        }
    }
    // Other titles open nothing.
    editor->GridDblClickTitle(2);
    EXPECT_EQ(editor->InfoField(), 0);
}

// A double click opens the number editor over the cell with the place's
// number; what is typed becomes the place's number.
TEST_F(StartListEditorTest, TypingANumberInTheGrid) {
    OpenSmallRace();
    auto editor = Editor();
    Run(editor.get(), [&](TQXDialogStartList* e) {
        e->SetCurrentCell(2, 3);
        e->Grid->DblClick();
        ASSERT_TRUE(e->GridEditNum->Visible());
        EXPECT_EQ(e->GridEditNum->GetValue(), BuiltBib(3));
        e->GridEditNum->SelectAll();
        guitest::TypeText(e->GridEditNum, u"77");
        guitest::PressKey(e->GridEditNum, VK_RETURN);
        guitest::ProcessEvents();
        EXPECT_EQ(e->Numbers().Get(3), 77);
        // Enter goes on to the next place's number.
        EXPECT_EQ(e->GridEditNum->CurrentRow(), 4);
        EXPECT_EQ(e->GridEditNum->GetValue(), BuiltBib(4));
        e->Grid->SetFocus();
        guitest::ProcessEvents();
        EXPECT_FALSE(e->GridEditNum->Visible());
        // The name column opens no editor.
        e->SetCurrentCell(3, 2);
        e->Grid->DblClick();
        EXPECT_FALSE(e->GridEditNum->Visible());
        e->SetModalResult(3);
    });
    EXPECT_EQ(Cell(editor.get(), 3, 3), u""); // nobody wears 77
}

// In the number column a place is inserted or deleted, the following
// numbers moving; the start times stay with their places. (The start-time
// column, where a start time would move, is not shown.)
TEST_F(StartListEditorTest, InsertAndDeleteALineByColumn) {
    OpenSmallRace();
    struct Case {
        int column;
        int row;
        bool insert;
        std::vector<int> numbers; // of places 1 to 4 (and beyond)
        std::vector<int> starts;  // of places 1 to 4 (and beyond)
    } cases[] = {
        {2, 2, true, {1, 0, 2, 3, 4}, {11, 12, 13, 14}},
        {3, 2, true, {1, 2, 3, 4}, {11, 12, 13, 14}},
        {1, 2, false, {1, 2, 3, 4}, {11, 12, 13, 14}},
        {2, 2, false, {1, 3, 4}, {11, 12, 13, 14}},
        {2, 9, false, {1, 2, 3, 4}, {11, 12, 13, 14}},
        {2, 6, true, {1, 2, 3, 4, 0, 0}, {11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        ForeignWrite(TimingFileOf(tableName), tableName,
                     {"DELETE FROM " + tableName,
                      "INSERT INTO " + tableName + " VALUES(1,1,11),(2,2,12),(3,3,13),(4,4,14)"});
        auto editor = Editor();
        editor->SetCurrentCell(c.column, c.row);
        if (c.insert)
            editor->OptionInsertClick();
        else
            editor->OptionDeleteClick();
        EXPECT_EQ(Items(editor->Numbers()), c.numbers) << c.column << " " << c.row;
        EXPECT_EQ(Items(editor->StartTimes()), c.starts) << c.column << " " << c.row;
        EXPECT_EQ(editor->Grid->RowCount(), int(c.numbers.size()) + 50);
    }
}

// The group operations take their group from a filter made in the filter
// editor; a cancelled filter changes nothing.
TEST_F(StartListEditorTest, GroupsChosenByAFilter) {
    OpenSmallRace();
    // The competitors of the nation of the first starter, in the table's
    // order, and the list without them.
    const WideString nation = race.Competitor(BuiltBib(1))->nation;
    std::unique_ptr<TQXCompetitorsFilter> byNation(competitors->NewFilter());
    byNation->AddCondition(12, cfoEqual, nation);
    TQXList2<int> selected;
    competitors->QuerySelectNumbers(selected, TQXList2<int>(), byNation.get());
    const std::vector<int> group = Items(selected);
    ASSERT_FALSE(group.empty());
    std::vector<int> others;
    for (const TQXStartLine& line : BuiltLines())
        if (std::find(group.begin(), group.end(), line.number) == group.end())
            others.push_back(line.number);

    auto chooseNation = [&](bool accept) {
        guitest::OnNextModal([&, accept](TCustomForm* form) {
            auto* filterEditor = dynamic_cast<TQXDialogCompetitorsFilter*>(form);
            ASSERT_NE(filterEditor, nullptr);
            EXPECT_FALSE(filterEditor->EditName->Visible()); // without title
            filterEditor->Rows[0].Field->SetValue(12);
            filterEditor->FieldSelect(filterEditor->Rows[0].Field);
            filterEditor->Rows[0].Text->SetText(nation);
            filterEditor->SetModalResult(accept ? mrOk : 3);
        });
    };

    auto editor = Editor();
    chooseNation(false);
    editor->OptionWithdrawCompetitorsClick();
    EXPECT_FALSE(editor->IsChanged());

    chooseNation(true);
    editor->OptionWithdrawCompetitorsClick();
    EXPECT_EQ(Items(editor->Numbers()), others);
    EXPECT_EQ(editor->StartTimes().Count(), 8); // start times stay with their places

    editor->SetCurrentCell(2, 2);
    chooseNation(true);
    editor->OptionInsertCompetitorsClick();
    std::vector<int> inserted = others;
    inserted.insert(inserted.begin() + 1, group.begin(), group.end());
    EXPECT_EQ(Items(editor->Numbers()), inserted);

    // Moved up from row 1, the group comes first (here in place order, which
    // is the order it was inserted in), the others after it.
    editor->SetCurrentCell(1, 1);
    chooseNation(true);
    editor->OptionClimbCompetitorsClick();
    std::vector<int> climbed = group;
    climbed.insert(climbed.end(), others.begin(), others.end());
    EXPECT_EQ(Items(editor->Numbers()), climbed);
}

// The random draw over the competitors with numbers opens the preparation
// dialog on the drawn order; the operator replaces the list with it.
TEST_F(StartListEditorTest, RandomDrawThroughThePreparation) {
    OpenSmallRace();
    TQXList2<int> tableOrder;
    competitors->QuerySelectNumbers(tableOrder, TQXList2<int>(), nullptr);
    ASSERT_EQ(tableOrder.Count(), 8);
    ScriptedRandom random;
    random.script.assign(7, 32767); // always the last remaining number
    auto editor = Editor();
    guitest::OnNextModal([&](TCustomForm* form) {
        auto* prepare = dynamic_cast<TQXDialogStartListPrepare*>(form);
        ASSERT_NE(prepare, nullptr);
        EXPECT_EQ(prepare->Caption(), u"Préparer avec les concurrents (Tirage au sort)");
        prepare->CheckBoxAddAfter->SetChecked(false);
        prepare->BtnSaveClick();
        prepare->SetModalResult(mrOk);
    });
    editor->OptionPrepareWithCompetitorsRandomClick();
    std::vector<int> reversed = Items(tableOrder);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(Items(editor->Numbers()), reversed);
    EXPECT_EQ(random.draws, 7);
    EXPECT_EQ(random.seeds.size(), 1u);
}

// The competitors in a chosen order: a cancelled order opens nothing.
TEST_F(StartListEditorTest, PreparationFromTheCompetitorsInOrder) {
    OpenSmallRace();
    auto editor = Editor();
    guitest::OnNextModal([](TCustomForm* form) {
        ASSERT_NE(dynamic_cast<TQXDialogCompetitorsOrders*>(form), nullptr);
        form->SetModalResult(3);
    });
    editor->OptionPrepareWithCompetitorsClick();
    EXPECT_FALSE(editor->IsChanged());

    std::vector<int> candidates;
    guitest::OnNextModal([&](TCustomForm* form) {
        auto* orders = dynamic_cast<TQXDialogCompetitorsOrders*>(form);
        ASSERT_NE(orders, nullptr);
        orders->CBs[0]->SetChecked(true); // the number, descending
        guitest::OnNextModal([&](TCustomForm* next) {
            auto* prepare = dynamic_cast<TQXDialogStartListPrepare*>(next);
            ASSERT_NE(prepare, nullptr);
            candidates = Items(prepare->Candidates());
            prepare->SetModalResult(mrOk);
        });
        orders->SetModalResult(mrOk);
    });
    editor->OptionPrepareWithCompetitorsClick();
    EXPECT_EQ(candidates, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_FALSE(editor->IsChanged()); // nothing added
}

// A file whose number column holds 5, x, 0 and 3 offers the candidates 5
// and 3.
TEST_F(StartListEditorTest, PreparationFromAFile) {
    OpenSmallRace();
    auto editor = Editor();
    const WideString path = folder.Write(u"start.txt", "5\r\nx\r\n0\r\n3\r\n");
    std::vector<int> candidates;
    guitest::OnNextModal([&](TCustomForm* form) {
        auto* import = dynamic_cast<TQXDialogImportInfo*>(form);
        ASSERT_NE(import, nullptr);
        EXPECT_EQ(import->Caption(), u"Charger à partir d'un fichier");
        EXPECT_EQ(import->KeyPrefix(), "START");
        EXPECT_EQ(import->ComboBoxField->GetText(1), competitors->Caption(1));
        EXPECT_EQ(import->ComboBoxField->GetText(2), u""); // no start times offered
        EXPECT_FALSE(import->EditTimeFormat->Visible());
        import->EditFile->SetText(path);
        AssignColumn(*import, 1, 1);
        import->BtnImportClick();
        guitest::OnNextModal([&](TCustomForm* next) {
            auto* prepare = dynamic_cast<TQXDialogStartListPrepare*>(next);
            ASSERT_NE(prepare, nullptr);
            candidates = Items(prepare->Candidates());
            prepare->BtnSaveClick();
            prepare->SetModalResult(mrOk);
        });
        import->BtnCloseClick();
    });
    editor->OptionPrepareWithFileClick();
    EXPECT_EQ(candidates, (std::vector<int>{5, 3}));
    EXPECT_EQ(editor->Numbers().Count(), 10);
    EXPECT_EQ(editor->Numbers().Get(9), 5);
    EXPECT_EQ(editor->Numbers().Get(10), 3);
}

// The places 5, 0, 7, 5, 0 are sent as 5, 0, 7 with the start times of
// places 1, 2 and 3, after a question; times all 0 are sent without a
// question and without times. The progress stays up 1.5 s after the send.
TEST_F(StartListEditorTest, TransferToATimingDevice) {
    OpenSmallRace();
    struct Case {
        const char* what;
        bool keepStartTimes;
        std::vector<bool> answers;
        std::vector<int> sentStarts;
        bool asked;
    } cases[] = {
        {"with times", true, {true}, {1, 2, 3}, true},
        {"times refused", true, {false}, {}, true},
        {"no times", false, {}, {}, false},
    };
    for (const Case& c : cases) {
        FakeTimingDevice device;
        auto editor = Editor(&device);
        if (!c.keepStartTimes) {
            boxes.answers = {true};
            editor->OptionDeleteListClick();
        }
        SetNumbers(editor.get(), {5, 0, 7, 5, 0});
        boxes.shown.clear();
        boxes.answers.assign(c.answers.begin(), c.answers.end());
        const uint64_t paused = clock.PausedMs();
        editor->OptionTransfertTimingDeviceClick();
        EXPECT_EQ(device.calls,
                  (std::vector<std::string>{"IsConnected", "Connect", "SendStartList"}))
            << c.what;
        EXPECT_EQ(device.sentNumbers, (std::vector<int>{5, 0, 7})) << c.what;
        std::vector<int> starts;
        for (int place : c.sentStarts)
            starts.push_back(BuiltStart(place));
        EXPECT_EQ(device.sentStarts, starts) << c.what;
        EXPECT_EQ(BoxTexts("question"),
                  c.asked ? std::vector<WideString>{u"Transférer avec les heures de départ ?"}
                          : std::vector<WideString>{})
            << c.what;
        EXPECT_EQ(clock.PausedMs() - paused, 1500u) << c.what;
        EXPECT_TRUE(editor->Enabled()) << c.what;
    }
    // A connected device is not connected again.
    FakeTimingDevice connected;
    connected.connected = true;
    auto editor = Editor(&connected);
    boxes.answers = {false};
    editor->OptionTransfertTimingDeviceClick();
    EXPECT_EQ(connected.calls, (std::vector<std::string>{"IsConnected", "SendStartList"}));
    // Without a device nothing happens.
    const uint64_t paused = clock.PausedMs();
    Editor()->OptionTransfertTimingDeviceClick();
    EXPECT_EQ(clock.PausedMs(), paused);
}

// The start times of an interval start from the current row; the trailing
// empty places go first. A time beyond the 32-bit range stops the operation
// with nothing changed.
TEST_F(StartListEditorTest, PreparedStartTimes) {
    OpenSmallRace();
    auto answer = [](int type, int first, int gap, bool accept = true) {
        guitest::OnNextModal([=](TCustomForm* form) {
            auto* dialog = dynamic_cast<TQXDialogPrepareStartTime*>(form);
            ASSERT_NE(dialog, nullptr);
            dialog->ComboBoxType->SetValue(type);
            dialog->ComboBoxTypeSelect(dialog->ComboBoxType);
            dialog->EditFirstTime->SetValue(first);
            dialog->EditGapTime->SetValue(gap);
            dialog->SetModalResult(accept ? mrOk : 3);
        });
    };
    auto editor = Editor();
    SetNumbers(editor.get(), {1, 2, 3, 4, 5, 0, 0});
    editor->SetCurrentCell(1, 3);
    answer(kIntervalStart, 36000000, 30000, false);
    editor->OptionPrepareStartTimeClick();
    EXPECT_EQ(editor->Numbers().Count(), 7);

    answer(kIntervalStart, 36000000, 30000);
    editor->OptionPrepareStartTimeClick();
    EXPECT_EQ(Items(editor->Numbers()), (std::vector<int>{1, 2, 3, 4, 5}));
    // Places 6 and 7 were cut with their start times; place 8's moved up.
    EXPECT_EQ(Items(editor->StartTimes()), (std::vector<int>{BuiltStart(1), BuiltStart(2), 36000000,
                                                             36030000, 36060000, BuiltStart(8)}));

    // 70 places 10 hours apart: the 61st would start beyond 2^31 ms.
    TQXList2<int> many;
    for (int n = 1; n <= 70; ++n)
        many.Add(n);
    many.Add(0);
    editor->ClearNumbers();
    editor->AppendNumbers(many);
    const std::vector<int> numbers = Items(editor->Numbers());
    const std::vector<int> starts = Items(editor->StartTimes());
    editor->SetCurrentCell(1, 1);
    boxes.shown.clear();
    answer(kIntervalStart, 0, 36000000);
    editor->OptionPrepareStartTimeClick();
    EXPECT_EQ(Items(editor->Numbers()), numbers);
    EXPECT_EQ(Items(editor->StartTimes()), starts);
    EXPECT_EQ(BoxTexts("warning").size(), 1u);
}

TEST_F(StartListEditorTest, EmptyingTheListAsksFirst) {
    OpenSmallRace();
    auto editor = Editor();
    boxes.answers = {false, true};
    editor->OptionDeleteListClick();
    EXPECT_EQ(editor->Numbers().Count(), 8);
    editor->OptionDeleteListClick();
    EXPECT_EQ(editor->Numbers().Count(), 0);
    EXPECT_EQ(editor->StartTimes().Count(), 0);
    EXPECT_EQ(BoxTexts("question-warning"),
              (std::vector<WideString>(2, u"Ok pour effacer la liste ?")));
}

namespace {

// An event context that offers custom item 3: it replaces the lists, or
// hands candidates with ranks to the preparation.
class CustomItemContext : public TQXParameters {
public:
    TQXDbParameters* GetSettings() override { return nullptr; }
    bool HasStartListCommand(int n) override { return n == 3; }
    WideString GetStartListCommandCaption(int n) override {
        return n == 3 ? u"&Qualifiés" : WideString();
    }
    bool RunStartListCommand(int n, TQXDbCompetitors*, TQXIntList& numbers, TQXIntList& extra,
                             TQXIntList& startTimes, bool& showInSubDialog) override {
        ran.push_back(n);
        seenNumbers = Items(numbers);
        if (!succeed)
            return false;
        numbers = IntList({11, 12, 13, 14, 15});
        extra = IntList({1, 2, 3, 3, 4});
        startTimes = IntList({100, 200});
        showInSubDialog = openPreparation;
        return true;
    }

    bool succeed = true;
    bool openPreparation = false;
    std::vector<int> ran;
    std::vector<int> seenNumbers;
};

} // namespace

TEST_F(StartListEditorTest, CustomItemsOfTheEventContext) {
    OpenSmallRace();
    CustomItemContext context;
    TQXParameters* previous = GetQXParameters();
    SetQXParameters(&context);
    auto editor = Editor();
    TMenuItem* item = editor->MenuCustom[2];
    EXPECT_TRUE(item->Visible());
    EXPECT_EQ(item->Caption(), u"&Qualifiés");
    EXPECT_FALSE(editor->MenuCustom[3]->Visible());

    context.succeed = false;
    editor->MenuCustomClick(item);
    EXPECT_FALSE(editor->IsChanged());
    editor->MenuCustomClick(editor->MenuCustom[3]); // not offered: not run
    editor->MenuCustomClick(editor->OptionInsert);  // not a custom item
    EXPECT_EQ(context.ran, std::vector<int>{3});
    EXPECT_EQ(context.seenNumbers.size(), 8u);

    context.succeed = true;
    editor->MenuCustomClick(item);
    EXPECT_EQ(Items(editor->Numbers()), (std::vector<int>{11, 12, 13, 14, 15}));
    EXPECT_EQ(Items(editor->StartTimes()), (std::vector<int>{100, 200}));

    // Candidates with ranks: Bibo 3 of 5 adds 13, 12, 11, 14, 15 and warns
    // of the tie at the Bibo's edge.
    context.openPreparation = true;
    guitest::OnNextModal([&](TCustomForm* form) {
        auto* prepare = dynamic_cast<TQXDialogStartListPrepare*>(form);
        ASSERT_NE(prepare, nullptr);
        EXPECT_EQ(prepare->Caption(), u"Qualifiés");
        prepare->CheckBoxAddAfter->SetChecked(false);
        prepare->EditBibo->SetValue(3);
        prepare->EditQualified->SetValue(5);
        prepare->BtnSaveClick();
        prepare->SetModalResult(mrOk);
    });
    boxes.shown.clear();
    editor->MenuCustomClick(item);
    EXPECT_EQ(Items(editor->Numbers()), (std::vector<int>{13, 12, 11, 14, 15}));
    EXPECT_EQ(BoxTexts("warning"),
              std::vector<WideString>{u"Attention aux égalités à la place 3 pour le bibo"});
    SetQXParameters(previous);
}

// The knock-out round managers open the editor through EditHeatStartList:
// duels of two, the round's places, empty places saved.
TEST_F(StartListEditorTest, AParallelRoundEditedAsItsManagerOpensIt) {
    TSampleEventOptions options;
    options.discipline = 15;
    options.competitors = 16;
    OpenRace(options);
    competitors = Context().GetDbCompetitors();
    list.reset(Context().OpenStartList(1));
    tableName = "TSTARTLIST_PARF_HEAT4__0";
    ASSERT_EQ(list->Count(), 16);
    const Lines before = StoredLines();
    ASSERT_EQ(before.size(), 16u);

    guitest::OnNextModal([&](TCustomForm* form) {
        auto* editor = dynamic_cast<TQXDialogStartList*>(form);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Caption(), u"Liste de départ");
        EXPECT_EQ(editor->GroupSize(), 2);
        EXPECT_EQ(editor->MaxRowCount(), 16);
        EXPECT_TRUE(editor->SaveEmptyPlaces());
        EXPECT_EQ(editor->Grid->RowCount(), 17);
        EXPECT_EQ(Cell(editor, 1, 3), u"2"); // duel 2
        // Place 3 emptied, the two of duel 4 exchanged.
        editor->GridEditNum->SetValue(0);
        editor->GridSaveValue(2, 3);
        editor->GridEditNum->SetValue(before[7].number);
        editor->GridSaveValue(2, 7);
        editor->GridEditNum->SetValue(before[6].number);
        editor->GridSaveValue(2, 8);
        editor->SetModalResult(mrOk);
    });
    EXPECT_EQ(EditHeatStartList(list.get(), competitors, 2, 16), mrOk);
    Lines expected = before;
    expected[2].number = 0;
    std::swap(expected[6].number, expected[7].number);
    EXPECT_EQ(StoredLines(), expected);
    EXPECT_TRUE(boxes.shown.empty());
}
