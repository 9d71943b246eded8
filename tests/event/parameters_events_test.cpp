// The event lifecycle: the events folder and its file names, the event
// picker, opening (with the creation and stamp of a new event and the upgrade
// of an old one), and the faults of a folder or file that cannot serve.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbeditingparameters.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "tests/event/event_context_test.h"
#include "tests/support/scripted_list_picker.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each helper below opens its own TQXDb connection to the event file, so a test checks what
// OpenEvent left on disk rather than what the context holds in memory.
class EventLifecycleTest : public EventContextTest {
protected:
    void SetUp() override {
        EventContextTest::SetUp();
        Context(); // the first run writes EVENT_DIRECTORY: the "Events" folder
    }

    // The number is padded to three digits and never cut: 7 gives "Events/Event007.qxdb", 7 with
    // second set gives "Events/Event007Ex.qxdb", 1234 gives "Events/Event1234.qxdb". Forty bytes
    // hold the longest text an int can produce here.
    static std::string EventPath(int number, bool second = false) {
        char name[40];
        std::snprintf(name, sizeof name,
                      second ? "Events/Event%03dEx.qxdb" : "Events/Event%03d.qxdb", number);
        return name;
    }
    // An event file as the timing program leaves it: its parameters only.
    void MakeEventFile(int number,
                       std::initializer_list<std::pair<AnsiString, const char*>> parameters) {
        // The folder is made here as well, because a test may call this before anything has asked
        // the context for its events folder.
        std::filesystem::create_directories(Path("Events"));
        TQXDb file(TQXDb::KindSqlite);
        // Passes true where the readers below pass false, since here the file need not exist yet.
        ASSERT_TRUE(file.Open(WidePath(EventPath(number)), u"", u"", true));
        // Only the parameter table is created: the event's other tables and its stamp are left for
        // OpenEvent to add.
        TQXDbParameters table(false, "TPARAMETERS", "Parameters");
        table.SetDb(&file);
        table.CreateTable();
        // Rows go in with plain SQL in list order, so no stamp is added and the rowid order
        // matches the list, which KeysInWritingOrder relies on.
        for (const auto& [key, value] : parameters)
            file.Exec("INSERT INTO TPARAMETERS VALUES('" + QuoteSql(key) + "','" + QuoteSql(value) +
                      "')");
    }
    // The keys of the event's parameters in the order they were last written.
    std::vector<AnsiString> KeysInWritingOrder(int number) {
        TQXDb file(TQXDb::KindSqlite);
        EXPECT_TRUE(file.Open(WidePath(EventPath(number)), u"", u"", false));
        TQXDbQuery query;
        query.SetDb(&file);
        // Rows come back in rowid order, the order in which they were inserted.
        query.Execute("SELECT C_PARAM FROM TPARAMETERS ORDER BY rowid");
        std::vector<AnsiString> keys;
        // Query rows are numbered from 1. Trailing blanks are trimmed so a padded stored key still
        // compares equal to the plain key lists below.
        for (int row = 1; row <= query.RowCount(); ++row)
            keys.push_back(TrimRightBlanksAnsi(query.Cell(row, 1)));
        return keys;
    }
    AnsiString Stored(int number, const AnsiString& key) {
        TQXDb file(TQXDb::KindSqlite);
        EXPECT_TRUE(file.Open(WidePath(EventPath(number)), u"", u"", false));
        TQXDbQuery query;
        query.SetDb(&file);
        query.Execute("SELECT C_VALUE FROM TPARAMETERS WHERE C_PARAM='" + QuoteSql(key) + "'");
        // "-" stands for a missing key, so a test can tell a key that was never written from one
        // written with an empty value.
        return query.RowCount() > 0 ? query.Cell(1, 1) : AnsiString("-");
    }
    // SQLite treats a file whose header says it was written by a later
    // format as read-only: every write fails, whoever the user is.
    void MakeReadOnly(const std::string& name) {
        std::string bytes = ReadBytes(name);
        // Guarantees that byte 18 exists, so a file that is too short fails the test instead of
        // being written out of range.
        ASSERT_GT(bytes.size(), 19u);
        // Only the write version is raised and the read version in byte 19 is left alone, so the
        // file can still be opened and read.
        bytes[18] = 3;
        WriteBytes(name, bytes);
    }
};

// The keys a new event gets, in the order the stamp writes them. "SOTWARE" is spelled as the
// stored key is. Tests compare the first keys of a file against this list.
const std::vector<AnsiString> kStampKeys{"SOTWARE",
                                         "SOFTWARE_VERSION",
                                         "DATE",
                                         "SEPARATE_FILES",
                                         "FFS_USE_POINTS",
                                         "M_FFS_USE_POINTS",
                                         "W_FFS_USE_POINTS",
                                         "COEF_PMAX",
                                         "COEF_MEN_PMAX",
                                         "COEF_WOMEN_PMAX",
                                         "DISCIPLINE_TYPE",
                                         "DISCIPLINE",
                                         "SKICROSS_USE_COLOR",
                                         "SKICROSS_COLOR_MODE",
                                         "PARALLEL_FINAL_RANKING_EXAEQUO"};

// The count is clamped to the list's size, so a file holding fewer keys gives a shorter vector and
// a failed comparison instead of a read past the end.
std::vector<AnsiString> Prefix(const std::vector<AnsiString>& keys, size_t count) {
    return std::vector<AnsiString>(keys.begin(), keys.begin() + std::min(count, keys.size()));
}

} // namespace

// ---------------------------------------------------------------------------
// The events folder and its file names

TEST_F(EventLifecycleTest, TheEventsFolderIsMadeWhenFirstNeeded) {
    // SetUp has already run Context(), yet the folder does not exist, so it is made by the first
    // GetEventDirectory call and not when the setting is written.
    EXPECT_FALSE(Exists("Events"));
    EXPECT_EQ(Context().GetEventDirectory(), WidePath("Events/"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("Events")));

    // The setting is read again on each call, and a trailing separator is added when it is
    // missing: "Other" comes back as "Other/" and is made because its parent exists.
    Context().GetSettings()->WriteWideString("EVENT_DIRECTORY", WidePath("Other"));
    EXPECT_EQ(Context().GetEventDirectory(), WidePath("Other/"));
    // One level only: a folder whose parent is missing is not made.
    Context().GetSettings()->WriteWideString("EVENT_DIRECTORY", WidePath("Missing/Events/"));
    // An empty result is how the context reports that it has no usable folder.
    EXPECT_EQ(Context().GetEventDirectory(), u"");
    Context().GetSettings()->WriteWideString("EVENT_DIRECTORY", u"");
    EXPECT_EQ(Context().GetEventDirectory(), u"");
}

// Kind 1 names the main file and kind 2 the second file with "Ex". A number of zero or less, or a
// kind outside 1 to 2, gives an empty name. No upper bound applies: 1234 keeps its four digits.
TEST_F(EventLifecycleTest, EventFileNames) {
    struct Case {
        int number;
        int kind;
        const char16_t* name;
    };
    for (const Case& c : std::vector<Case>{{7, 1, u"Event007.qxdb"},
                                           {7, 2, u"Event007Ex.qxdb"},
                                           {200, 1, u"Event200.qxdb"},
                                           {1234, 2, u"Event1234Ex.qxdb"},
                                           {0, 1, u""},
                                           {-5, 1, u""},
                                           {7, 3, u""},
                                           {7, 0, u""}})
        EXPECT_EQ(Context().GetEventFileName(c.number, c.kind), c.name)
            << c.number << "/" << c.kind;
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(EventLifecycleTest, AMissingEventIsNotMadeWithoutCreate) {
    // With the first flag false, a missing file is a plain failure: no question is asked, neither
    // file is made and no event is left open.
    EXPECT_FALSE(Context().OpenEvent(false, 7, false));
    EXPECT_FALSE(Context().IsEventOpen());
    EXPECT_FALSE(Exists(EventPath(7)));
    EXPECT_FALSE(Exists(EventPath(7, true)));
}

// Only the main file exists here, and opening it adds the second file next to it.
TEST_F(EventLifecycleTest, AnEventWithoutItsSecondFileGetsOne) {
    MakeEventFile(7, {{"SOTWARE", "NIVORA PRO"}, {"SOFTWARE_VERSION", "2.0.00"}, {"LEVEL", "2"}});
    ASSERT_TRUE(Context().OpenEvent(false, 7, false));
    EXPECT_EQ(Context().GetEventNumber(), 7);
    EXPECT_FALSE(Context().IsNewEvent());
    // The level comes from the LEVEL value "2" written above.
    EXPECT_EQ(Context().GetLevel(), 2);
    EXPECT_TRUE(Exists(EventPath(7, true)));
    // A stamped event of this edition is not upgraded.
    EXPECT_EQ(Stored(7, "SOFTWARE_VERSION_UPDATED"), "-");
}

// The defaults file supplies both event parameters and editing parameters, each in its own
// section.
TEST_F(EventLifecycleTest, ANewEventIsStampedThenGetsTheInstallationsDefaults) {
    WriteBytes("DefaultEvent.ini", "[Parameters]\r\nDISCIPLINE=2\r\nTITLE1=Slalom geant\r\n"
                                   "[EditingParameters]\r\nMARGIN_LEFT=12\r\n");
    ScriptedMessageBoxes boxes;
    // With both flags true a missing event is created without asking, which the empty list of
    // shown boxes confirms.
    ASSERT_TRUE(Context().OpenEvent(true, 7, true));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(Context().IsNewEvent());
    EXPECT_TRUE(Context().IsEventOpen());

    // The stamp comes first and the defaults follow. The defaults' DISCIPLINE=2 rewrites the
    // stamped key and moves it after the stamp's last key, so DISCIPLINE leaves its stamp position
    // and sits just before TITLE1.
    std::vector<AnsiString> expected = kStampKeys;
    std::erase(expected, AnsiString("DISCIPLINE"));
    expected.insert(expected.end(), {"DISCIPLINE", "TITLE1"});
    EXPECT_EQ(Prefix(KeysInWritingOrder(7), expected.size()), expected);
    EXPECT_EQ(Stored(7, "SOTWARE"), "NIVORA PRO");
    EXPECT_EQ(Stored(7, "SOFTWARE_VERSION"), "2.0.00");
    // DATE holds the test clock's current day as EncodeDateDays numbers it.
    EXPECT_EQ(Stored(7, "DATE"), std::to_string(EncodeDateDays(2026, 1, 15)));
    EXPECT_EQ(Stored(7, "SEPARATE_FILES"), "1");
    EXPECT_EQ(Stored(7, "COEF_WOMEN_PMAX"), "999");
    EXPECT_EQ(Stored(7, "DISCIPLINE_TYPE"), "41");
    // The value from the defaults wins over the stamp's value.
    EXPECT_EQ(Stored(7, "DISCIPLINE"), "2");
    EXPECT_EQ(Stored(7, "PARALLEL_FINAL_RANKING_EXAEQUO"), "2");
    // A freshly stamped event carries no upgrade mark.
    EXPECT_EQ(Stored(7, "SOFTWARE_VERSION_UPDATED"), "-");
    EXPECT_EQ(Context().GetDiscipline(), 2);
    // The editing parameters are written into the same event file, so a separate
    // TQXDbEditingParameters bound to it reads the 12 from the defaults file.
    TQXDbEditingParameters editing(true);
    TQXDb file(TQXDb::KindSqlite);
    ASSERT_TRUE(file.Open(WidePath(EventPath(7)), u"", u"", false));
    editing.SetDb(&file);
    EXPECT_EQ(editing.ReadInteger("MARGIN_LEFT", 0), 12);

    // The next opening finds it: not new, nothing written again.
    const std::vector<AnsiString> before = KeysInWritingOrder(7);
    // The event now exists, so this opening asks nothing and stamps nothing. Comparing the first
    // keys shows that none were rewritten and moved.
    ASSERT_TRUE(Context().OpenEvent(true, 7, false));
    EXPECT_FALSE(Context().IsNewEvent());
    EXPECT_EQ(Prefix(KeysInWritingOrder(7), expected.size()), Prefix(before, expected.size()));
}

// The defaults file sits in the test folder and the working folder becomes its "work" subfolder,
// so the file can only be found one level up.
TEST_F(EventLifecycleTest, DefaultsAreFoundOneFolderAboveAndAreOptional) {
    std::filesystem::create_directories(Path("work"));
    WriteBytes("DefaultEvent.ini", "[Parameters]\r\nTITLE2=from above\r\n");
    // Drops the shared context, so the one built inside the block starts from the new working
    // folder.
    FreeParameters();
    {
        ScopedWorkingFolder inner(WidePath("work"));
        ASSERT_TRUE(GetParameters()->OpenEvent(true, 3, true));
        EXPECT_EQ(GetParameters()->GetDbParameters()->ReadWideStringRetry("TITLE2"), u"from above");
        // Freed inside the block, so no context made under "work" survives once the working folder
        // is restored.
        FreeParameters();
    }
    // Without a defaults file, creation still succeeds and the file holds the stamp's keys in
    // stamp order.
    std::filesystem::remove(Path("DefaultEvent.ini"));
    ASSERT_TRUE(Context().OpenEvent(true, 4, true));
    EXPECT_EQ(Prefix(KeysInWritingOrder(4), kStampKeys.size()), kStampKeys);
}

// The scripted answers are used in order: the first question is declined and the second one is
// accepted.
TEST_F(EventLifecycleTest, TheCreationQuestionDecides) {
    ScriptedMessageBoxes boxes;
    boxes.answers = {false, true};
    // A declined question creates no file and leaves the new-event flag unset.
    EXPECT_FALSE(Context().OpenEvent(true, 9, false));
    EXPECT_FALSE(Exists(EventPath(9)));
    EXPECT_FALSE(Context().IsNewEvent());
    ASSERT_TRUE(Context().OpenEvent(true, 9, false));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].kind, "question");
    EXPECT_EQ(boxes.shown[0].text, u"Cette \u00E9preuve n'existe pas. Voulez-vous la cr\u00E9er ?");
    EXPECT_TRUE(Context().IsNewEvent());
}

// An event is opened first so the test can see that a failed opening also closes it.
TEST_F(EventLifecycleTest, BadNumbersAndAMissingFolderOpenNothing) {
    MakeEventFile(7, {{"SOTWARE", "NIVORA PRO"}, {"SOFTWARE_VERSION", "2.0.00"}});
    ASSERT_TRUE(Context().OpenEvent(false, 7, false));
    // A negative number fails even when creation is allowed without a question.
    for (int number : {-1, -5})
        EXPECT_FALSE(Context().OpenEvent(true, number, true)) << number;
    EXPECT_FALSE(Context().IsEventOpen());
    // No file with a minus sign in its name, such as one made from a negative number, appears in
    // the folder.
    for (const auto& entry : std::filesystem::directory_iterator(Path("Events")))
        EXPECT_EQ(entry.path().filename().string().find('-'), std::string::npos);

    // Without an events folder nothing falls back on the program's folder.
    Context().GetSettings()->WriteWideString("EVENT_DIRECTORY", WidePath("Missing/Events/"));
    EXPECT_FALSE(Context().OpenEvent(true, 5, true));
    // The relative check looks in the test's own folder, where a fallback would have put the file.
    EXPECT_FALSE(Exists("Event005.qxdb"));
    EXPECT_FALSE(Context().IsEventOpen());
}

TEST_F(EventLifecycleTest, FilesThatCannotServeOpenNothingAndLoseNothing) {
    // A damaged main file: left as it is.
    std::filesystem::create_directories(Path("Events"));
    // The main file exists but is not a database.
    WriteBytes(EventPath(3), "This is no database: a text file that has the event's name.");
    EXPECT_FALSE(Context().OpenEvent(false, 3, true));
    EXPECT_FALSE(Context().IsEventOpen());
    // The bytes are unchanged, so a failed opening neither deletes nor overwrites a file it did
    // not create.
    EXPECT_EQ(ReadBytes(EventPath(3)),
              "This is no database: a text file that has the event's name.");

    // A read-only file that lacks the event's tables.
    MakeEventFile(4, {});
    MakeReadOnly(EventPath(4));
    EXPECT_FALSE(Context().OpenEvent(false, 4, true));
    EXPECT_FALSE(Context().IsEventOpen());

    // A second file that cannot be made: the main file made by this call goes.
    folder.MakeFolder(WidePath(EventPath(5, true)).substr(folder.Path().size()));
    EXPECT_FALSE(Context().OpenEvent(true, 5, true));
    // The main file this call created is removed again, and the new-event flag is reset.
    EXPECT_FALSE(Exists(EventPath(5)));
    EXPECT_FALSE(Context().IsNewEvent());
    // ... but an existing main file stays.
    MakeEventFile(5, {{"TITLE1", "kept"}});
    EXPECT_FALSE(Context().OpenEvent(true, 5, true));
    EXPECT_EQ(Stored(5, "TITLE1"), "kept");
}

TEST_F(EventLifecycleTest, AReadOnlyEventThatTheTimingProgramMadeOpens) {
    MakeEventFile(6, {{"SOTWARE", "NIVORA PRO"}, {"SOFTWARE_VERSION", "2.0.00"}, {"LEVEL", "1"}});
    // Its tables made and brought to the current format, as the timing
    // program leaves them.
    for (int opening = 1; opening <= 2; ++opening)
        ASSERT_TRUE(Context().OpenEvent(false, 6, true));
    // Closed so that no connection of the context still holds the file while its header bytes are
    // rewritten.
    Context().CloseEvent();
    MakeReadOnly(EventPath(6));
    // A read-only file that already has every table opens, because nothing needs to be written to
    // it.
    ASSERT_TRUE(Context().OpenEvent(false, 6, true));
    EXPECT_EQ(Context().GetLevel(), 1);
}

TEST_F(EventLifecycleTest, AnEventThatTheTimingProgramKeepsLockedIsGivenUp) {
    // The timing program holds the file locked for good.
    TQXDb locker(TQXDb::KindSqlite);
    MakeEventFile(8, {});
    ASSERT_TRUE(locker.Open(WidePath(EventPath(8)), u"", u"", false));
    locker.Exec("BEGIN EXCLUSIVE TRANSACTION");
    // Waits go through the test clock, so PauseCount tells how many times the context paused
    // between attempts. The bound shows that the retries stop.
    const int pausesBefore = clock.PauseCount();
    EXPECT_FALSE(Context().OpenEvent(false, 8, true));
    EXPECT_FALSE(Context().IsEventOpen());
    EXPECT_LE(clock.PauseCount() - pausesBefore, DbWriteAttempts);
    // Once the lock is released the same opening succeeds, so the earlier failure came from the
    // lock alone.
    locker.Exec("ROLLBACK");
    EXPECT_TRUE(Context().OpenEvent(false, 8, true));
}

TEST_F(EventLifecycleTest, AFailedOpenLeavesNoEventAndAClosedFile) {
    MakeEventFile(7, {{"SOTWARE", "NIVORA PRO"}, {"SOFTWARE_VERSION", "2.0.00"}});
    ASSERT_TRUE(Context().OpenEvent(false, 7, false));
    // Event 8 does not exist. The failed attempt also closes event 7, which was open before.
    EXPECT_FALSE(Context().OpenEvent(false, 8, false));
    EXPECT_FALSE(Context().IsEventOpen());
    // With no event bound, the parameter reader gives an empty value for a key that event 7 holds.
    EXPECT_EQ(Context().GetDbParameters()->ReadWideStringRetry("SOTWARE"), u"");
    Context().CloseEvent();
    // A second CloseEvent with nothing open does nothing and does not fail.
    Context().CloseEvent();
    EXPECT_EQ(Context().GetEventNumber(), 0);
}

// The two events differ in TITLE1 and in SEPARATE_FILES, so reading a stale cache or using the
// wrong file would show.
TEST_F(EventLifecycleTest, TheNextEventIsNotReadFromThePreviousOnesCache) {
    MakeEventFile(1, {{"SOTWARE", "NIVORA PRO"},
                      {"SOFTWARE_VERSION", "2.0.00"},
                      {"SEPARATE_FILES", "0"},
                      {"TITLE1", "One"}});
    MakeEventFile(2, {{"SOTWARE", "NIVORA PRO"},
                      {"SOFTWARE_VERSION", "2.0.00"},
                      {"SEPARATE_FILES", "1"},
                      {"TITLE1", "Two"}});
    ASSERT_TRUE(Context().OpenEvent(false, 1, true));
    // The mediator keeps the event's parameters in memory.
    Context().GetDbParameters()->SetCacheMode(true, true);
    EXPECT_EQ(Context().GetDbParameters()->ReadWideStringRetry("TITLE1"), u"One");
    ASSERT_TRUE(Context().OpenEvent(false, 2, true));
    EXPECT_EQ(Context().GetDbParameters()->ReadWideStringRetry("TITLE1"), u"Two");
    // Its per-heat tables are found in its second file.
    delete Context().OpenStartList(1);
    TQXDb second(TQXDb::KindSqlite);
    ASSERT_TRUE(second.Open(WidePath(EventPath(2, true)), u"", u"", false));
    EXPECT_TRUE(second.TableExists("TSTARTLIST_HEAT1"));
}

// ---------------------------------------------------------------------------
// The upgrade of older events

TEST_F(EventLifecycleTest, EventsOfOlderVersionsAreUpgradedOnce) {
    // A null field means the key is not written at all.
    struct Case {
        const char* software; // null: missing
        const char* version;
        const char* updated;
        const char* grid;
        bool upgraded;
        const char* gridAfter;
    };
    // A version of 1.007, written with a dot or a comma, is upgraded, and so is a missing software
    // name, another name, or the name in lower case. The 1.008 mark, or version 1.008 or later,
    // prevents it. The grid value is rewritten as shown: 1410 becomes 1111, 1210 becomes 1112 and
    // 1510 becomes 1113, while 1310 and a missing grid stay as they are.
    const std::vector<Case> cases{
        {"NIVORA PRO", "1.007", nullptr, "1410", true, "1111"},
        {"NIVORA PRO", "1,007", nullptr, "1210", true, "1112"},
        {"NIVORA PRO", "1.007", nullptr, "1510", true, "1113"},
        {"NIVORA PRO", "1.007", nullptr, "1310", true, "1310"},
        {"NIVORA PRO", "1.007", nullptr, nullptr, true, "-"},
        {"NIVORA PRO", "1,008", nullptr, "1410", false, "1410"},
        {"NIVORA PRO", "1.008", nullptr, "1410", false, "1410"},
        {"NIVORA PRO", "1.007", "1.008", "1410", false, "1410"},
        {"NIVORA PRO", "2.0.00", nullptr, "1410", false, "1410"},
        {nullptr, nullptr, nullptr, "1410", true, "1111"},
        {"OTHER PRO", "3.0", nullptr, "1410", true, "1111"},
        {"OTHER PRO", "3.0", "1.008", "1410", false, "1410"},
        {"nivora pro", "2.0.00", nullptr, "1410", true, "1111"},
    };
    // Each case gets its own event, numbered from 11, and the number labels any failure.
    int number = 10;
    for (const Case& c : cases) {
        ++number;
        MakeEventFile(number, {});
        TQXDb file(TQXDb::KindSqlite);
        ASSERT_TRUE(file.Open(WidePath(EventPath(number)), u"", u"", false));
        for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
                 {"SOTWARE", c.software},
                 {"SOFTWARE_VERSION", c.version},
                 {"SOFTWARE_VERSION_UPDATED", c.updated},
                 {"GRID_CATEGORIES", c.grid}})
            if (value)
                file.Exec(AnsiString("INSERT INTO TPARAMETERS VALUES('") + key + "','" + value +
                          "')");
        // Closed before OpenEvent, so the rows written here are on disk when the context reads
        // them.
        file.Close();

        ASSERT_TRUE(Context().OpenEvent(false, number, true)) << number;
        const std::string label = std::to_string(number);
        // An upgrade writes the mark 1.008. Otherwise the mark keeps its given value, or stays
        // missing.
        EXPECT_EQ(Stored(number, "SOFTWARE_VERSION_UPDATED"),
                  c.upgraded ? "1.008" : (c.updated ? c.updated : "-"))
            << label;
        EXPECT_EQ(Stored(number, "GRID_CATEGORIES"), c.gridAfter) << label;
        // Only an upgrade adds these two keys.
        EXPECT_EQ(Stored(number, "COEF_MEN_PMAX"), c.upgraded ? "999" : "-") << label;
        EXPECT_EQ(Stored(number, "M_FFS_USE_POINTS"), c.upgraded ? "1" : "-") << label;
        // Once upgraded, never again.
        if (c.upgraded) {
            TQXDb again(TQXDb::KindSqlite);
            ASSERT_TRUE(again.Open(WidePath(EventPath(number)), u"", u"", false));
            // A value changed by hand must survive a reopening. The mark written above keeps the
            // upgrade from running over it again.
            again.Exec("UPDATE TPARAMETERS SET C_VALUE='7' WHERE C_PARAM='COEF_PMAX'");
            again.Close();
            ASSERT_TRUE(Context().OpenEvent(false, number, true));
            EXPECT_EQ(Stored(number, "COEF_PMAX"), "7") << label;
        }
    }
}

// ---------------------------------------------------------------------------
// The event picker

TEST_F(EventLifecycleTest, ThePickerOffersTheTwoHundredNumbers) {
    // The literal is split because 'a' is a hex digit and would otherwise extend the \xA9 escape.
    // The expected entry shows the line break in the title becoming " / " and TITLE2 following on
    // a second line.
    MakeEventFile(3, {{"TITLE1", "Slalom\r\nG\xC3\xA9"
                                 "ant"},
                      {"TITLE2", "Val Nivora"},
                      {"DATE", "46037"}});
    MakeEventFile(4, {{"TITLE1", "Only one title"}});
    // A locked file and one that is no database are not available.
    MakeEventFile(5, {{"TITLE1", "Locked"}});
    // A file held in an exclusive transaction, like the text file written below, is listed as not
    // available.
    TQXDb locker(TQXDb::KindSqlite);
    ASSERT_TRUE(locker.Open(WidePath(EventPath(5)), u"", u"", false));
    locker.Exec("BEGIN EXCLUSIVE TRANSACTION");
    WriteBytes(EventPath(6), "no database here, only some text of a file that is not one");

    ScriptedListPicker picker;
    picker.answers = {3};
    // The scripted picker returns 3, and SelectEvent hands that number back.
    EXPECT_EQ(Context().SelectEvent(u""), 3);
    ASSERT_EQ(picker.offered.size(), 1u);
    const ScriptedListPicker::Offered& list = picker.offered[0];
    EXPECT_EQ(list.title, u"S\u00E9lection de l'\u00E9preuve");
    // The list always has 200 entries, numbered from 1 to 200, whether or not files exist for
    // them.
    ASSERT_EQ(list.titles.Count(), 200);
    ASSERT_EQ(list.dates.Count(), 200);
    EXPECT_EQ(list.titles.Get(3), u"Slalom / G\u00E9ant\r\nVal Nivora+BITMAP0");
    // The stored DATE value is passed through as the entry's date. Entries that are not available
    // get 0.
    EXPECT_EQ(list.dates.Get(3), 46037);
    EXPECT_EQ(list.titles.Get(4), u"Only one title+BITMAP0");
    // Missing, locked and non-database files all show the same "N.C." entry with the other bitmap.
    for (int n : {1, 2, 5, 6, 200}) {
        EXPECT_EQ(list.titles.Get(n), u"N.C.+BITMAP2") << n;
        EXPECT_EQ(list.dates.Get(n), 0) << n;
    }
    locker.Exec("ROLLBACK");

    // The choice is the next picker's starting entry; a cancel keeps it.
    EXPECT_EQ(Context().SelectEvent(u"Qualification"), 0);
    EXPECT_EQ(picker.offered[1].title, u"Qualification");
    // The last choice, 3, is preselected, and the cancel just above did not replace it.
    EXPECT_EQ(picker.offered[1].preselected, 3);
    EXPECT_EQ(Context().ChooseEvent(), 0);
    EXPECT_EQ(picker.offered[2].preselected, 3);
}

TEST_F(EventLifecycleTest, NumberZeroLetsTheOperatorChoose) {
    MakeEventFile(3,
                  {{"SOTWARE", "NIVORA PRO"}, {"SOFTWARE_VERSION", "2.0.00"}, {"TITLE1", "Three"}});
    MakeEventFile(4,
                  {{"SOTWARE", "NIVORA PRO"}, {"SOFTWARE_VERSION", "2.0.00"}, {"TITLE1", "Four"}});
    ScriptedListPicker picker;
    picker.answers = {3, 0};
    // Number 0 shows the picker, and the scripted 3 opens event 3.
    ASSERT_TRUE(Context().OpenEvent(false, 0, false));
    EXPECT_EQ(Context().GetEventNumber(), 3);
    // A cancelled choice leaves the open event open.
    EXPECT_FALSE(Context().OpenEvent(false, 0, false));
    EXPECT_EQ(Context().GetEventNumber(), 3);

    // Without a folder there is nothing to choose from.
    Context().GetSettings()->WriteWideString("EVENT_DIRECTORY", u"");
    EXPECT_EQ(Context().SelectEvent(u""), 0);
    EXPECT_EQ(picker.offered.size(), 2u);
}
