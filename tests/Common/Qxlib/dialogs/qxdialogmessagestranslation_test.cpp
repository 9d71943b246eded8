/*
 * Checks the message translation editor and the rules it relies on: the counter light colour,
 * fitting a typed translation to the source's ending, and the square marks. EditorFixture writes
 * two SQLite language files into a temporary folder, makes that folder current, sets "fr.qxlg" as
 * the reference and builds the editor with a callback that counts how often the program is told to
 * reload. The editor opens on the reference and on "user.qxlg" in the current folder. The checks
 * drive the grid, edits and buttons, then read the Translations list, the labels, the rows stored
 * on disk through Saved, and the message boxes and dialogs the scripted helpers recorded.
 */
#include "Common/Qxlib/dialogs/qxdialogmessagestranslation.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxgridalpha.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogopensave.h"
#include "Common/Qxlib/dialogs/qxtranslationrules.h"
#include "Common/Qxlib/utils/qxlibsingletons.h"
#include "tests/support/current_folder_guard.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace platform;

namespace {

// One row of a language file; WriteLanguageFile inserts them in the order given.
struct Message {
    const char* section;
    const char* name;
    const char16_t* text;
};

// Writes a language file holding the messages.
void WriteLanguageFile(const WideString& path, const std::vector<Message>& messages) {
    TQXDb db(TQXDb::KindSqlite);
    // An ASSERT in a void helper only leaves this helper; the caller goes on without the file.
    ASSERT_TRUE(db.Open(path, u"", u"", true));
    CreateMessageTable(db);
    // Only the text goes through QuoteSqlWide; section and name are pasted raw, so they must hold
    // no quote.
    for (const Message& m : messages)
        db.Exec(AnsiString("INSERT INTO TMESSAGE VALUES('") + m.section + "','" + m.name + "','" +
                QuoteSqlWide(m.text) + "')");
}

// The reference messages, in section and name order.
const std::vector<Message> kFrench = {
    {"Common", "001", u"Ok"},
    {"Common", "343", u"Le champ %s est déjà attribué."},
    {"Common", "633", u"Le dossard %d de %s ?"},
    {"Display", "Speaker", u"Mode speaker"},
    {"Display", "Title", u"Titre :"},
};

// An editor on language files of a test folder that is the program's
// folder: "fr.qxlg" as the reference, "en.qxlg" as a second source.
struct EditorFixture {
    // Declared first, so the folder exists before the guard makes it current and outlives
    // everything below.
    TestFolder folder;
    CurrentFolderGuard here{folder.Path()};
    ScriptedMessageBoxes boxes;
    guitest::ScriptedDialogs dialogs;
    // Counts calls of the callback handed to the editor: building the editor already makes it 1,
    // and each Apply adds one.
    int applied = 0;
    std::unique_ptr<TQXDialogMessagesTranslation> editor;

    EditorFixture() {
        WriteLanguageFile(folder / u"fr.qxlg", kFrench);
        // The second source holds three of the five reference keys with other texts; "Common/343"
        // and "Common/633" are missing, so their source texts read as empty when it is chosen.
        WriteLanguageFile(folder / u"en.qxlg", {{"Common", "001", u"Ok"},
                                                {"Display", "Speaker", u"Speaker mode"},
                                                {"Display", "Title", u"Title:"}});
        // Must be set before the editor is built, because the constructor reads the reference and
        // raises when it cannot.
        TQXMessage::Instance()->SetReferenceFileName(folder / u"fr.qxlg");
        editor = std::make_unique<TQXDialogMessagesTranslation>(nullptr, [this] { ++applied; });
    }
    ~EditorFixture() {
        // Hiding comes before destruction; the destructor also saves the translations to the user
        // file.
        if (editor)
            editor->Hide();
        editor.reset();
        // Drops the message singleton so the next test's reference file name starts fresh.
        ReleaseLibrarySingletons();
    }

    void Show() {
        // Fixed bounds keep cell rectangles, and so the pixel checks and clicks, at the same place
        // in every run.
        editor->SetBounds(0, 0, 800, 600);
        guitest::ShowAndActivate(editor.get());
    }
    // The destination file's rows as "section/name=text", in key order.
    std::vector<std::string> Saved(const WideString& path) {
        TQXDb db(TQXDb::KindSqlite);
        EXPECT_TRUE(db.Open(path, u"", u"", false));
        TQXDbQuery q;
        q.SetDb(&db);
        // Query rows and cells are 1-based; the ORDER BY gives the key order the expected vectors
        // use.
        q.Execute("SELECT C_SECTION, C_NAME, C_VALUE FROM TMESSAGE ORDER BY C_SECTION, C_NAME");
        std::vector<std::string> rows;
        for (int r = 1; r <= q.RowCount(); ++r)
            rows.push_back(q.Cell(r, 1) + "/" + q.Cell(r, 2) + "=" + q.Cell(r, 3));
        return rows;
    }
    // The user translation file the editor opens, inside the test folder since that folder is
    // current.
    WideString User() { return CurrentDirectory() + u"user.qxlg"; }
};

std::vector<WideString> Items(const TQXList2<WideString>& list) {
    std::vector<WideString> out;
    for (int i = 1; i <= list.Count(); ++i)
        out.push_back(list.Get(i));
    return out;
}

// Whether the cell of the grid shows a pixel of the colour.
bool CellShows(TQXStringGrid* grid, int col, int row, TColor colour) {
    // One screenshot is scanned pixel by pixel over the cell's rectangle; the first pixel within a
    // tolerance of 2 of the colour answers true.
    TBitmap shot = guitest::Grab(grid);
    const TRect r = grid->CellRect(col, row);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (guitest::NearColor(shot.Pixel(x, y), colour, 2))
                return true;
    return false;
}

} // namespace

// The cases fit red rising by about 8.5 per missing message up to 30 (15 gives 127), then green
// falling by the same step (31 gives 246, 45 gives 127), saturating at pure red from 60 on.
TEST(TranslationRules, TheCounterLightGoesFromGreenThroughYellowToRed) {
    struct Case {
        int missing;
        TColor colour;
    };
    for (const Case& c : {Case{0, RGBColor(0, 255, 0)}, Case{15, RGBColor(127, 255, 0)},
                          Case{30, RGBColor(255, 255, 0)}, Case{31, RGBColor(255, 246, 0)},
                          Case{45, RGBColor(255, 127, 0)}, Case{60, RGBColor(255, 0, 0)},
                          Case{500, RGBColor(255, 0, 0)}})
        EXPECT_EQ(TranslationCounterColor(c.missing), c.colour) << c.missing;
}

TEST(TranslationRules, ATypedTranslationTakesTheSourcesEnding) {
    struct Case {
        const char16_t* typed;
        const char16_t* source;
        const char16_t* stored;
    };
    // Trailing spaces are trimmed, then the source's ending (" :", ".", " ?") is added when the
    // typed text has no ending of its own. "Name:" keeps its colon, all-blank text gives "", an
    // empty source adds nothing, and "Mode speaker" has no ending to copy.
    const std::vector<Case> cases = {
        {u"Name", u"Nom :", u"Name :"},    {u"End", u"Fin.", u"End."},
        {u"Why", u"Pourquoi ?", u"Why ?"}, {u"Name:", u"Nom :", u"Name:"},
        {u"Done.", u"Fini.", u"Done."},    {u"Trailing  ", u"Fin", u"Trailing"},
        {u"Name  ", u"Nom :", u"Name :"},  {u"  ", u"Fin.", u""},
        {u"Alone", u"", u"Alone"},         {u"Mode", u"Mode speaker", u"Mode"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseTranslation(c.typed, c.source), c.stored) << Utf16ToUtf8(c.typed);
}

TEST(TranslationRules, TheSquareMarksPlaceholdersAndChanges) {
    struct Case {
        const char16_t* source;
        const char16_t* translation;
        TQXTranslationMark mark;
    };
    using M = TQXTranslationMark;
    // Empty is red; a translation that drops or reorders %s and %d is red; one identical to the
    // source has no mark; any other change is yellow. A final "%" and "%x" are not placeholders.
    const std::vector<Case> cases = {
        {u"Bib %d of %s", u"", M::Red},
        {u"Bib %d of %s", u"Dossard %d de %s", M::Yellow},
        {u"Bib %d of %s", u"Dossard de %s", M::Red},
        {u"Bib %d of %s", u"Dossard %s de %d", M::Red},
        {u"Bib %d of %s", u"Bib %d of %s", M::None},
        {u"Hello", u"Bonjour", M::Yellow},
        {u"Hello", u"Hello", M::None},
        {u"100%", u"100 %", M::Yellow}, // a "%" at the end holds no placeholder
        {u"%d", u"%d", M::None},
        {u"Rate %x", u"Taux", M::Yellow}, // only %s and %d count
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslationMark(c.source, c.translation), c.mark)
            << Utf16ToUtf8(c.source) << " / " << Utf16ToUtf8(c.translation);
}

TEST(TQXDialogMessagesTranslation, OpensOnTheReferenceAndTheUserTranslation) {
    EditorFixture f;
    TQXDialogMessagesTranslation& e = *f.editor;
    // Each list holds one entry per grid row, 1-based: row 4 is the first Display message and row
    // 3 is "Common/633".
    ASSERT_EQ(e.Sections.Count(), 5);
    EXPECT_EQ(e.Sections.Get(4), "Display");
    EXPECT_EQ(e.Idents.Get(3), "633");
    EXPECT_EQ(e.SourceText(2), u"Le champ %s est déjà attribué.");
    EXPECT_EQ(e.QXEditAlpha1->Text(), f.User());
    EXPECT_TRUE(FileExistsWide(f.User()));
    EXPECT_EQ(f.applied, 1);
    EXPECT_EQ(e.LabelNumber->Caption(), u"    0 / 5");
    // No translation out of five means five missing: 5 times about 8.5 gives the red of 42.
    EXPECT_EQ(e.LabelNumber->LightColor(), RGBColor(42, 255, 0));
    EXPECT_EQ(Items(e.Translations), std::vector<WideString>(5));
    // The known files that exist, the user file made just now included.
    ASSERT_EQ(e.CBOriginalMessage->ItemCount(), 3);
    EXPECT_EQ(e.CBOriginalMessage->GetValue(), 0);
    EXPECT_EQ(e.CBOriginalMessage->GetText(1), u"en.qxlg");
    EXPECT_EQ(e.CBOriginalMessage->GetText(999), u"user.qxlg");
    EXPECT_EQ(e.GroupFlags.Get(3), false);
    // True only on row 4, where the section changes from Common to Display.
    EXPECT_EQ(e.GroupFlags.Get(4), true);
}

TEST(TQXDialogMessagesTranslation, AnUnreadableReferenceRaises) {
    TestFolder folder;
    CurrentFolderGuard here(folder.Path());
    TQXMessage::Instance()->SetReferenceFileName(folder / u"missing.qxlg");
    try {
        // The constructor itself raises, so no editor exists to close; the singletons are released
        // by hand after the try.
        TQXDialogMessagesTranslation editor(nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "MessagesTranslation error");
    }
    ReleaseLibrarySingletons();
}

// Typing into the translation cell stores the text with the source's ending
// and counts it; the source column's editor stores nothing.
TEST(TQXDialogMessagesTranslation, EditingACellStoresTheTranslation) {
    EditorFixture f;
    f.Show();
    TQXDialogMessagesTranslation& e = *f.editor;
    // Column 3 is the translation and column 2 the source; row 5 is "Display/Title" with source
    // "Titre :", so "Title   " is stored as "Title :".
    e.Grid->SetCol(3);
    e.Grid->SetRow(5);
    e.Grid->DblClick();
    ASSERT_TRUE(e.GridAlpha1->Visible());
    e.GridAlpha1->SetText(u"Title   ");
    guitest::PressKey(e.GridAlpha1, VK_RETURN);
    EXPECT_EQ(e.Translations.Get(5), u"Title :");
    EXPECT_EQ(e.LabelNumber->Caption(), u"    1 / 5");

    e.Grid->SetCol(2);
    e.Grid->SetRow(4);
    // The source column opens its own editor, which shows the source text, but Return changes
    // neither the source nor the translation.
    e.Grid->DblClick();
    ASSERT_TRUE(e.GridAlpha2->Visible());
    EXPECT_EQ(e.GridAlpha2->Text(), u"Mode speaker");
    e.GridAlpha2->SetText(u"changed");
    guitest::PressKey(e.GridAlpha2, VK_RETURN);
    EXPECT_EQ(e.SourceText(4), u"Mode speaker");
    EXPECT_EQ(e.Translations.Get(4), u"");
}

TEST(TQXDialogMessagesTranslation, TestAllInTheFirstRowFillsEveryRowAsTyped) {
    EditorFixture f;
    f.Show();
    TQXDialogMessagesTranslation& e = *f.editor;
    e.Grid->SetCol(3);
    e.Grid->SetRow(1);
    e.Grid->DblClick();
    // A "test all" prefix typed in the first row puts the remainder, "X " as typed and not fitted
    // to any ending, into every row, so all five count as translated.
    e.GridAlpha1->SetText(u"test allX ");
    guitest::PressKey(e.GridAlpha1, VK_RETURN);
    EXPECT_EQ(Items(e.Translations), std::vector<WideString>(5, u"X "));
    EXPECT_EQ(e.LabelNumber->Caption(), u"    5 / 5");
}

TEST(TQXDialogMessagesTranslation, TheSquaresShowInTheTranslationColumn) {
    EditorFixture f;
    TQXDialogMessagesTranslation& e = *f.editor;
    // Set before Show so the first paint already draws the marks.
    e.Translations.Set(1, u"Ok");                     // the source itself: none
    e.Translations.Set(2, u"The field %s is taken."); // yellow
    e.Translations.Set(3, u"Bib of %s ?");            // a "%d" dropped: red
    e.Translations.Set(4, u"");                       // empty: red, no text
    f.Show();
    e.Grid->SetCol(0);
    // Moves the selection to row 5, column 0, away from the cells whose pixels are checked.
    e.Grid->SetRow(5);
    guitest::ProcessEvents();
    EXPECT_FALSE(CellShows(e.Grid, 3, 1, RGBColor(255, 0, 0)));
    EXPECT_FALSE(CellShows(e.Grid, 3, 1, RGBColor(255, 255, 0)));
    EXPECT_TRUE(CellShows(e.Grid, 3, 2, RGBColor(255, 255, 0)));
    EXPECT_TRUE(CellShows(e.Grid, 3, 3, RGBColor(255, 0, 0)));
    EXPECT_TRUE(CellShows(e.Grid, 3, 4, RGBColor(255, 0, 0)));
}

TEST(TQXDialogMessagesTranslation, SearchFindsInAnyCaseAndF3GoesOn) {
    EditorFixture f;
    f.Show();
    TQXDialogMessagesTranslation& e = *f.editor;
    e.Translations.Set(4, u"Speaker MODE");
    // Typing in the search edit jumps at once to the first match in any case: "MODE" matches the
    // source "Mode speaker" in column 2 before the translation in column 3.
    e.QXEditAlpha2->SetText(u"MODE");
    EXPECT_EQ(e.Grid->Col(), 2);
    EXPECT_EQ(e.Grid->Row(), 4);
    // VK_F1 + 2 is F3, which goes on from the current cell; the next match is the translation
    // "Speaker MODE" on the same row.
    guitest::PressKey(e.Grid, VK_F1 + 2);
    EXPECT_EQ(e.Grid->Col(), 3);
    EXPECT_EQ(e.Grid->Row(), 4);
    guitest::PressKey(e.Grid, VK_F1 + 2); // nothing further: the cell stays
    EXPECT_EQ(e.Grid->Col(), 3);
    EXPECT_EQ(e.Grid->Row(), 4);
    e.QXEditAlpha2->SetText(u"déjà");
    EXPECT_EQ(e.Grid->Col(), 2);
    EXPECT_EQ(e.Grid->Row(), 2);
}

// The source texts are read when the file is opened: another program that
// holds the source file does not slow down painting or searching.
TEST(TQXDialogMessagesTranslation, SourceTextsAreReadOnceWhenTheFileOpens) {
    EditorFixture f;
    TQXDialogMessagesTranslation& e = *f.editor;
    TQXDb other(TQXDb::KindSqlite);
    ASSERT_TRUE(other.Open(f.folder / u"fr.qxlg", u"", u"", false));
    // The exclusive transaction locks the reference with changed texts; painting and searching
    // must finish within 500 ms and still show "Titre :", proving they use the texts read at
    // opening.
    other.Exec("BEGIN EXCLUSIVE");
    other.Exec("UPDATE TMESSAGE SET C_VALUE='changed'");
    f.Show();
    const auto start = std::chrono::steady_clock::now();
    e.Grid->Repaint();
    e.QXEditAlpha2->SetText(u"titre");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(e.Grid->Row(), 5);
    EXPECT_EQ(e.SourceText(5), u"Titre :");
    // The rollback leaves the reference file as written.
    other.Exec("ROLLBACK");
}

TEST(TQXDialogMessagesTranslation, ChoosingAnotherSourceShowsItsTexts) {
    EditorFixture f;
    f.Show();
    TQXDialogMessagesTranslation& e = *f.editor;
    // Setting the combo box does not reload by itself here; ChangeSourceFile reads the chosen
    // file.
    e.CBOriginalMessage->SetValue(1);
    e.ChangeSourceFile();
    EXPECT_EQ(e.SourceText(4), u"Speaker mode");
    EXPECT_EQ(e.SourceText(2), u""); // not in the English file
}

// Every reference message gets its row, the empty ones too, and Apply makes
// the program read the new texts.
TEST(TQXDialogMessagesTranslation, ApplyWritesEveryRowAndTheProgramReadsIt) {
    EditorFixture f;
    TQXDialogMessagesTranslation& e = *f.editor;
    // The program reads the user file, whose texts start empty, so the default "Titre :" comes
    // back until Apply.
    TQXMessage::Instance()->OpenLanguageFile(f.User(), false, u":");
    EXPECT_EQ(GetMessageText("Display", "Title", u"Titre :"), u"Titre :");
    e.Translations.Set(5, u"Title :");
    e.Translations.Set(2, u"It's taken");
    // Apply writes all five reference keys, empty translations included, then calls the callback.
    e.BtnApply->Click();
    EXPECT_EQ(f.applied, 2);
    EXPECT_EQ(f.Saved(f.User()),
              (std::vector<std::string>{"Common/001=", "Common/343=It's taken", "Common/633=",
                                        "Display/Speaker=", "Display/Title=Title :"}));
    EXPECT_EQ(GetMessageText("Display", "Title", u"Titre :"), u"Title :");
}

TEST(TQXDialogMessagesTranslation, DestroyingTheEditorSavesIt) {
    EditorFixture f;
    f.editor->Translations.Set(1, u"OK!");
    // Destroying the editor writes its translations to the user file.
    f.editor.reset();
    EXPECT_EQ(f.Saved(f.User())[0], "Common/001=OK!");
}

// A destination that refuses writes keeps nothing half-written: the texts
// stay in the editor and the error box shows the database's message.
TEST(TQXDialogMessagesTranslation, AFailedSaveKeepsTheTextsWithTheBox) {
    EditorFixture f;
    TQXDialogMessagesTranslation& e = *f.editor;
    e.Translations.Set(1, u"First");
    e.BtnApply->Click();
    {
        TQXDb other(TQXDb::KindSqlite);
        ASSERT_TRUE(other.Open(f.User(), u"", u"", false));
        // The trigger aborts every insert into the user file, so the second Apply fails.
        other.Exec("CREATE TRIGGER refuse BEFORE INSERT ON TMESSAGE "
                   "BEGIN SELECT RAISE(ABORT, 'the file refuses writes'); END");
    }
    e.Translations.Set(1, u"Second");
    e.Translations.Set(2, u"Also");
    f.boxes.shown.clear();
    e.BtnApply->Click();
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].kind, "error");
    EXPECT_FALSE(f.boxes.shown[0].text.empty());
    EXPECT_EQ(e.Translations.Get(1), u"Second");
    EXPECT_EQ(e.Translations.Get(2), u"Also");
    // The file still holds the first save with all five rows: nothing of the failed save stays.
    EXPECT_EQ(f.Saved(f.User())[0], "Common/001=First");
    EXPECT_EQ(f.Saved(f.User()).size(), 5u);
}

TEST(TQXDialogMessagesTranslation, AnotherDestinationGetsTheLanguageExtension) {
    EditorFixture f;
    TQXDialogMessagesTranslation& e = *f.editor;
    e.Translations.Set(1, u"kept");
    const WideString chosen = f.folder.Write(u"mine.txt", "");
    f.dialogs.openAnswers = {chosen};
    // The scripted dialog answers the open request; its filter must start with the language
    // extension.
    e.BtnOpenClick();
    EXPECT_EQ(f.dialogs.openRequests.at(0).Filter.substr(0, 7), u"*.qxlg|");
    // ".qxlg" is appended to the chosen name even though it already has an extension.
    EXPECT_EQ(e.QXEditAlpha1->Text(), chosen + u".qxlg");
    EXPECT_EQ(f.Saved(f.User())[0], "Common/001=kept"); // the old one was written first
    // The new destination holds no texts, so every translation is empty again.
    EXPECT_EQ(Items(e.Translations), std::vector<WideString>(5));
    EXPECT_EQ(f.applied, 2);
}

TEST(TQXDialogMessagesTranslation, EmptyMessagesAreLoadedFromAnotherFile) {
    EditorFixture f;
    TQXDialogMessagesTranslation& e = *f.editor;
    e.Translations.Set(4, u"mine");
    f.dialogs.openAnswers = {f.folder / u"en.qxlg"};
    // Fills only empty translations from the chosen file: "mine" stays, and rows 2 and 3, absent
    // from the English file, stay empty.
    e.DestFileOption1Click();
    EXPECT_EQ(Items(e.Translations),
              (std::vector<WideString>{u"Ok", u"", u"", u"mine", u"Title:"}));
    EXPECT_EQ(e.SourceText(4), u"Mode speaker"); // the source came back
    EXPECT_EQ(e.LabelNumber->Caption(), u"    3 / 5");
}

TEST(TQXDialogMessagesTranslation, DeletingAllAsksTwice) {
    EditorFixture f;
    TQXDialogMessagesTranslation& e = *f.editor;
    e.Translations.Set(1, u"a");
    // Answers are used in order; a "no" to the second question keeps the texts.
    f.boxes.answers = {true, false};
    e.DestFileOption2Click();
    EXPECT_EQ(e.Translations.Get(1), u"a");
    f.boxes.answers = {true, true};
    e.DestFileOption2Click();
    EXPECT_EQ(e.Translations.Get(1), u"");
    // Four boxes in all, two per call: a warning question, then "Are you sure ?".
    ASSERT_EQ(f.boxes.shown.size(), 4u);
    EXPECT_EQ(f.boxes.shown[0].kind, "question-warning");
    EXPECT_EQ(f.boxes.shown[1].text, u"Are you sure ?");
}
