/*
 * Tests of the language-file lookups served by the TQXMessage singleton and the free functions
 * around it. The fixture opens a language file through the singleton and a second SQLite
 * connection to the same file, which writes rows of TMESSAGE directly and reads back what the
 * singleton recorded. TearDown frees the singleton, so each test starts with no file open and
 * nothing cached. The cases cover defaults, caching, three-digit common names, quoting,
 * translation marks, unreadable or locked files, reference-name lists and action-list translation.
 */
#include "Common/Qxlib/db/qxlibmessages.h"
#include "tests/support/db_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class LanguageTest : public TempFolderTest {
protected:
    void TearDown() override {
        // Freeing the singleton drops its open file and cache, so the next test's Instance()
        // starts fresh.
        TQXMessage::FreeInstance();
        other.Close();
    }

    // Opens the language file and the timing program's connection to it.
    void Open(bool translationMode = false) {
        // The third argument is the label suffix; the test at 47 reads it back through
        // GetLabelSuffix.
        TQXMessage::Instance()->OpenLanguageFile(WidePath("fr.qxlg"), translationMode, u" :");
        // Opened second, after OpenLanguageFile has made the file and its tables.
        ASSERT_TRUE(other.Open(WidePath("fr.qxlg"), u"", u"", false));
    }
    void Store(const AnsiString& section, const AnsiString& name, const WideString& value) {
        // Section, name and value are quoted, so texts holding apostrophes stay inside their
        // literals, as the quoting test at 93 needs.
        other.Exec("INSERT OR REPLACE INTO TMESSAGE VALUES('" + QuoteSql(section) + "','" +
                   QuoteSql(name) + "','" + QuoteSqlWide(value) + "')");
    }
    AnsiString Stored(const AnsiString& section, const AnsiString& name) {
        // Answers the column's raw bytes, so a wide text written by translation mode comes back as
        // UTF-8, as the checks at 109 and 112 show.
        return other.QueryValue("SELECT C_VALUE FROM TMESSAGE WHERE C_SECTION='" +
                                QuoteSql(section) + "' AND C_NAME='" + QuoteSql(name) + "'");
    }

    // Closed in TearDown; opened by Open or by a test itself.
    TQXDb other{TQXDb::KindSqlite};
};

} // namespace

TEST_F(LanguageTest, WithoutLanguageFileEveryLookupAnswersItsDefault) {
    EXPECT_EQ(GetMessageText("MainForm", "Caption", u"Affichage"), u"Affichage");
    EXPECT_EQ(GetCommonMessageText(63, u"Erreur"), u"Erreur");
    EXPECT_EQ(GetLabelSuffix(), u"");

    // A file in a missing folder leaves the singleton closed, and lookups keep answering their
    // defaults.
    TQXMessage::Instance()->OpenLanguageFile(WidePath("missing/fr.qxlg"), false, u":");
    EXPECT_FALSE(TQXMessage::Instance()->IsOpen());
    EXPECT_EQ(GetMessageText("MainForm", "Caption", u"Affichage"), u"Affichage");
}

TEST_F(LanguageTest, OpeningCreatesTheTextTable) {
    Open();
    EXPECT_TRUE(TQXMessage::Instance()->IsOpen());
    EXPECT_TRUE(other.TableExists("TMESSAGE"));
    EXPECT_TRUE(other.TableExists("TUPDATEVALUES"));
    EXPECT_EQ(GetLabelSuffix(), u" :");
}

// The first lookup reads the row; a later change stays unseen until ClearCache, and a key with no
// row answers its default.
TEST_F(LanguageTest, StoredTextsAreReadOnceThenCached) {
    Open();
    Store("MainForm", "Caption", u"Display \u00E9cran");
    EXPECT_EQ(GetMessageText("MainForm", "Caption", u"Affichage"), u"Display \u00E9cran");
    Store("MainForm", "Caption", u"Changed");
    EXPECT_EQ(GetMessageText("MainForm", "Caption", u"Affichage"), u"Display \u00E9cran");
    TQXMessage::Instance()->ClearCache();
    EXPECT_EQ(GetMessageText("MainForm", "Caption", u"Affichage"), u"Changed");
    EXPECT_EQ(GetMessageText("OtherForm", "Caption", u"Autre"), u"Autre");
}

// A stored empty text counts as absent and its default is cached: the later stored "Empty" is
// never read.
TEST_F(LanguageTest, EmptyTextAnswersTheDefaultAndCachesIt) {
    Open();
    Store("MainForm", "Empty", u"");
    EXPECT_EQ(GetMessageText("MainForm", "Empty", u"Vide"), u"Vide");
    Store("MainForm", "Empty", u"Empty");
    EXPECT_EQ(GetMessageText("MainForm", "Empty", u"Vide"), u"Vide");
}

// A failed query (table dropped) answers the default without caching it, so the text stored after
// the table is remade is read at once.
TEST_F(LanguageTest, ErrorsAnswerTheDefaultUncached) {
    Open();
    other.Exec("DROP TABLE TMESSAGE");
    EXPECT_EQ(GetMessageText("MainForm", "Caption", u"Affichage"), u"Affichage");
    other.Exec("CREATE TABLE TMESSAGE (C_SECTION, C_NAME, C_VALUE)");
    Store("MainForm", "Caption", u"Display");
    EXPECT_EQ(GetMessageText("MainForm", "Caption", u"Affichage"), u"Display");
}

// Common texts live in section "Common" under the number padded to three digits: 60 is read as
// "060", 1234 keeps its four digits, and 7 looks up "007", which is absent. The row "60" is never
// read.
TEST_F(LanguageTest, CommonTextsAreNamedOnThreeDigits) {
    Open();
    Store("Common", "060", u"sixty");
    Store("Common", "1234", u"big");
    Store("Common", "60", u"wrong");
    EXPECT_EQ(GetCommonMessageText(60, u"soixante"), u"sixty");
    EXPECT_EQ(GetCommonMessageText(1234, u"grand"), u"big");
    EXPECT_EQ(GetCommonMessageText(7, u"sept"), u"sept");
}

TEST_F(LanguageTest, SectionAndNameHoldingQuotesStayInsideTheirLiterals) {
    Open();
    Store("Main'Form", "it's", u"quoted");
    Store("MainForm", "Caption", u"other");
    EXPECT_EQ(GetMessageText("Main'Form", "it's", u"d\u00E9faut"), u"quoted");
    // Names shaped like SQL conditions match no row and answer the default rather than any stored
    // text.
    EXPECT_EQ(GetMessageText("x' OR '1'='1", "y' OR '1'='1", u"d\u00E9faut"), u"d\u00E9faut");
}

// In translation mode the default is answered with a mark: "*N* " when the key was absent (the
// default is then recorded), "*** " when the stored text equals the default, "*E* " when it
// differs, in which case the stored text is overwritten by the default in UTF-8.
TEST_F(LanguageTest, TranslationModeRecordsDefaultsAndMarksTexts) {
    Open(true);
    EXPECT_EQ(GetMessageText("MainForm", "New", u"Nouveau"), u"*N* Nouveau");
    EXPECT_EQ(Stored("MainForm", "New"), "Nouveau");
    EXPECT_EQ(GetMessageText("MainForm", "New", u"Nouveau"), u"*** Nouveau");

    Store("MainForm", "Edited", u"Translated");
    EXPECT_EQ(GetMessageText("MainForm", "Edited", u"Modifi\u00E9"), u"*E* Modifi\u00E9");
    EXPECT_EQ(Stored("MainForm", "Edited"), "Modifi\xC3\xA9");

    EXPECT_EQ(GetMessageText("Main'Form", "it's", u"l'\u00E9t\u00E9"), u"*N* l'\u00E9t\u00E9");
    EXPECT_EQ(Stored("Main'Form", "it's"), "l'\xC3\xA9t\xC3\xA9");
}

TEST_F(LanguageTest, AFileWhoseTextTableCannotBeMadeIsLeftClosedAndUntouched) {
    // 4096 bytes that are not a database: opening fails and must not write to the file.
    WriteBytes("fr.qxlg", std::string(4096, 'x'));
    TQXMessage::Instance()->OpenLanguageFile(WidePath("fr.qxlg"), false, u":");
    EXPECT_FALSE(TQXMessage::Instance()->IsOpen());
    EXPECT_EQ(GetMessageText("MainForm", "Caption", u"Affichage"), u"Affichage");
    EXPECT_EQ(ReadBytes("fr.qxlg"), std::string(4096, 'x'));
}

// The other connection holds an exclusive lock, so opening gives up after four pauses counted on
// the fixture's clock, then succeeds once the lock is released.
TEST_F(LanguageTest, AFileLockedByAnotherProgramEndsTheOpeningAfterBoundedAttempts) {
    {
        TQXDb create(TQXDb::KindSqlite);
        ASSERT_TRUE(create.Open(WidePath("fr.qxlg"), u"", u"", true));
    }
    ASSERT_TRUE(other.Open(WidePath("fr.qxlg"), u"", u"", false));
    other.Exec("BEGIN EXCLUSIVE");
    TQXMessage::Instance()->OpenLanguageFile(WidePath("fr.qxlg"), false, u":");
    EXPECT_FALSE(TQXMessage::Instance()->IsOpen());
    EXPECT_EQ(clock.PauseCount(), 4);
    other.Exec("COMMIT");
    TQXMessage::Instance()->OpenLanguageFile(WidePath("fr.qxlg"), false, u":");
    EXPECT_TRUE(TQXMessage::Instance()->IsOpen());
}

TEST_F(LanguageTest, ReferenceNamesComeInSectionAndNameOrder) {
    Open();
    Store("B", "two", u"x");
    Store("A", "z", u"y");
    // The name é, stored as two UTF-8 bytes, is listed as the single Windows-1252 byte 0xE9.
    Store("A", "\xC3\xA9", u"z"); // a UTF-8 name reaches the lists in Windows-1252
    TQXList2<AnsiString> sections, names;
    sections.Add("stale");
    // Without a reference file the call fails and still empties the lists, dropping the stale
    // entry.
    EXPECT_FALSE(TQXMessage::Instance()->ListReferenceNames(sections, names));
    EXPECT_EQ(sections.Count(), 0);

    TQXMessage::Instance()->SetReferenceFileName(WidePath("fr.qxlg"));
    ASSERT_TRUE(TQXMessage::Instance()->ListReferenceNames(sections, names));
    // Entries come 1-based, sorted by section then name: A/z, A/é, B/two.
    ASSERT_EQ(sections.Count(), 3);
    EXPECT_EQ(sections.Get(1), "A");
    EXPECT_EQ(names.Get(1), "z");
    EXPECT_EQ(names.Get(2), "\xE9");
    EXPECT_EQ(sections.Get(3), "B");

    TQXMessage::Instance()->SetReferenceFileName(WidePath("none.qxlg"));
    // A reference file that does not exist fails the listing and is not created.
    EXPECT_FALSE(TQXMessage::Instance()->ListReferenceNames(sections, names));
    EXPECT_FALSE(Exists("none.qxlg"));
}

namespace {

// Keeps the name, caption and hint in public fields so the test can check what the translation
// wrote.
struct FakeAction : TQXAction {
    FakeAction(AnsiString n, WideString c, WideString h) : name(n), caption(c), hint(h) {}
    AnsiString Name() const override { return name; }
    WideString Caption() const override { return caption; }
    void SetCaption(const WideString& c) override { caption = c; }
    WideString Hint() const override { return hint; }
    void SetHint(const WideString& h) override { hint = h; }
    AnsiString name;
    WideString caption, hint;
};

// Holds action pointers it does not own; a null entry stands for a slot with no action.
struct FakeActionList : TQXTranslatableActions {
    int Count() const override { return static_cast<int>(actions.size()); }
    TQXAction* Action(int i) override { return actions[static_cast<size_t>(i)]; }
    std::vector<TQXAction*> actions;
};

} // namespace

// Caption texts are stored under the action's name and hints under name plus "_hint". An action
// whose hint equals its caption takes the translated caption as hint too, so "ActSame_hint" is
// never read. An empty hint also takes the caption. An action with an empty caption keeps it, even
// though "ActEmpty" has a stored text.
TEST_F(LanguageTest, ActionListsTakeTranslatedCaptionsAndHints) {
    Open();
    Store("MainForm", "ActOpen", u"Open");
    Store("MainForm", "ActOpen_hint", u"Open an event");
    Store("MainForm", "ActSame", u"Close");
    Store("MainForm", "ActSame_hint", u"never read");
    Store("MainForm", "ActEmpty", u"Filled");
    FakeAction open("ActOpen", u"Ouvrir", u"Ouvrir une course");
    FakeAction same("ActSame", u"Fermer", u"Fermer");
    FakeAction noHint("ActNoHint", u"Quitter", u"");
    FakeAction empty("ActEmpty", u"", u"");
    FakeActionList list;
    list.actions = {&open, nullptr, &same, &noHint, &empty};

    TranslateActionList("MainForm", &list);
    EXPECT_EQ(open.caption, u"Open");
    EXPECT_EQ(open.hint, u"Open an event");
    EXPECT_EQ(same.caption, u"Close");
    EXPECT_EQ(same.hint, u"Close");
    EXPECT_EQ(noHint.caption, u"Quitter");
    EXPECT_EQ(noHint.hint, u"Quitter");
    EXPECT_EQ(empty.caption, u"");
    // A null list must be accepted without effect.
    TranslateActionList("MainForm", nullptr);
}
