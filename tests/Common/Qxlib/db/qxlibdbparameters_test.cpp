/*
 * Tests for TQXDbParameters, a key and value store kept either in a database table or in a section
 * of an ini file. ParametersTest binds it to the fixture connection db and checks results through
 * a second connection, other, which also makes the foreign writes; IniParametersTest binds it to
 * an ini file in a temporary folder. Typed readers and writers convert to and from text forms,
 * each table write raises the table's change counter, and an optional cache is refreshed by Reload
 * when that counter has been moved by another writer. The retrying readers pause on the fixture
 * clock, whose pauses the tests count.
 */
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "tests/support/db_fixtures.h"
#include "tests/Common/Qxlib/db/table_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ParametersTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        params.SetDb(&db);
        ASSERT_TRUE(params.CreateTable());
    }
    // Reads the raw stored text through the other connection, past any cache in params; a missing
    // key gives "".
    AnsiString Stored(const AnsiString& key) {
        return other.QueryValue("SELECT C_VALUE FROM TPARAMETERS WHERE C_PARAM='" + QuoteSql(key) +
                                "'");
    }
    // Writes a row through the other connection; the cache tests rely on this moving the change
    // counter that Reload watches.
    void StoreForeign(const AnsiString& key, const AnsiString& value) {
        ForeignWrite(other, "TPARAMETERS",
                     {"INSERT OR REPLACE INTO TPARAMETERS VALUES('" + QuoteSql(key) + "','" +
                      QuoteSql(value) + "')"});
    }

    // Arguments are the read-only flag, the table name and the ini section; SetUp fails the test
    // unless CreateTable really creates the table.
    TQXDbParameters params{false, "TPARAMETERS", "Parameters"};
};

class IniParametersTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ini = std::make_unique<TQXIniFile>(WidePath("user.ini"));
        params.SetIniFile(ini.get());
    }

    std::unique_ptr<TQXIniFile> ini;
    TQXDbParameters params{false, "TPARAMETERS", "Parameters"};
};

} // namespace

TEST_F(ParametersTest, CreateTableOnlyWhenMissingAndOutsideTransactions) {
    EXPECT_TRUE(other.TableExists("TPARAMETERS"));
    // A second CreateTable returns false because the table already exists.
    EXPECT_FALSE(params.CreateTable());

    TQXDbParameters second(false, "TSECOND", "");
    second.SetDb(&db);
    db.BeginTransaction();
    // Creation is refused inside a transaction, so nothing is left after the rollback.
    EXPECT_FALSE(second.CreateTable());
    db.Rollback();
    EXPECT_FALSE(other.TableExists("TSECOND"));

    TQXDbParameters readOnly(true, "TREADONLY", "");
    readOnly.SetDb(&db);
    // A read-only store reports success without creating anything.
    EXPECT_TRUE(readOnly.CreateTable());
    EXPECT_FALSE(other.TableExists("TREADONLY"));

    TQXDbParameters unbound(false, "TUNBOUND", "");
    // With no database bound there is nowhere to create the table.
    EXPECT_FALSE(unbound.CreateTable());
}

TEST_F(ParametersTest, TypedValuesAreStoredInTheirTextForms) {
    params.WriteWideString("EVENT_NAME", u"Coupe d'\u00E9t\u00E9");
    params.WriteInteger("RANKING_MAX_PAGE", -12);
    params.WriteBool("SHOW_FLAGS", true);
    params.WriteColor("BACK_COLOR", clNavy);
    params.WriteColor("TEXT_COLOR", RGBColor(0x12, 0x34, 0x56));
    // Wide text is stored as UTF-8, integers in decimal, true as "1", a named colour by name and
    // any other colour as "$00" plus six hex digits, blue first: RGBColor(0x12, 0x34, 0x56) gives
    // "$00563412".
    EXPECT_EQ(Stored("EVENT_NAME"), "Coupe d'\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(Stored("RANKING_MAX_PAGE"), "-12");
    EXPECT_EQ(Stored("SHOW_FLAGS"), "1");
    EXPECT_EQ(Stored("BACK_COLOR"), "clNavy");
    EXPECT_EQ(Stored("TEXT_COLOR"), "$00563412");

    EXPECT_EQ(params.ReadWideString("EVENT_NAME"), u"Coupe d'\u00E9t\u00E9");
    EXPECT_EQ(params.ReadInteger("RANKING_MAX_PAGE", 5), -12);
    EXPECT_TRUE(params.ReadBool("SHOW_FLAGS", false));
    EXPECT_EQ(params.ReadColor("BACK_COLOR"), clNavy);
    EXPECT_EQ(params.ReadColor("TEXT_COLOR"), RGBColor(0x12, 0x34, 0x56));
    // A missing key and an empty key both read as empty text.
    EXPECT_EQ(params.ReadWideString("MISSING"), u"");
    EXPECT_EQ(params.ReadValue(""), "");
}

TEST_F(ParametersTest, IntegersAndBooleansFallBackToTheirDefaults) {
    struct Case {
        AnsiString stored;
        int asInteger;
        int asBool; // -1: the default
    } cases[] = {
        {"", 7, -1},
        {"0", 0, 0},
        {"1", 1, 1},
        {"2", 2, -1},
        {"+3", 3, -1},
        {"-0", 0, -1},
        {"abc", 7, -1},
        {"12x", 7, -1},
        {" 1", 7, -1},
        {"true", 7, -1},
        {"2147483647", 2147483647, -1},
        {"2147483648", 7, -1},
    };
    // Integers need the whole text to be a decimal that fits in int: "+3" reads as 3, but " 1",
    // "12x" and 2147483648 give the default 7. Booleans accept only "0" and "1"; anything else,
    // even "2", "-0" or "true", gives the default, checked with both true and false.
    for (const Case& c : cases) {
        StoreForeign("K", c.stored);
        EXPECT_EQ(params.ReadInteger("K", 7), c.asInteger) << c.stored;
        EXPECT_EQ(params.ReadBool("K", true), c.asBool == -1 ? true : c.asBool == 1) << c.stored;
        EXPECT_EQ(params.ReadBool("K", false), c.asBool == -1 ? false : c.asBool == 1) << c.stored;
    }
}

TEST_F(ParametersTest, ColoursReadWhiteWhenMissingOrMalformed) {
    struct Case {
        AnsiString stored;
        TColor color;
    } cases[] = {
        {"", clWhite},         {"clRed", clRed},
        {"CLRED", clRed},      {"$00FF8000", MakeColor(0xFF8000)},
        {"255", clRed},        {"clBtnFace", clBtnFace},
        {"red", clWhite},      {"$GG", clWhite},
        {"clLtGray", clWhite},
    };
    // Names match without regard to case, plain numbers and "$" hex are read too, and the other
    // cases read as white.
    for (const Case& c : cases) {
        StoreForeign("COLOR", c.stored);
        EXPECT_EQ(params.ReadColor("COLOR"), c.color) << c.stored;
    }
}

TEST_F(ParametersTest, FontsReadFieldByField) {
    // A missing key gives the default font.
    EXPECT_EQ(params.ReadFont("FONT"), TQXFont());

    // The style digits stand for Bold, Italic, StrikeOut and Underline in that order, so "1001"
    // sets the first and last.
    StoreForeign("FONT", "Verdana;12;clRed;1001");
    TQXFont font = params.ReadFont("FONT");
    EXPECT_EQ(font.Name, u"Verdana");
    EXPECT_EQ(font.Size, 12);
    EXPECT_EQ(font.Color, clRed);
    EXPECT_TRUE(font.Bold);
    EXPECT_FALSE(font.Italic);
    EXPECT_FALSE(font.StrikeOut);
    EXPECT_TRUE(font.Underline);

    StoreForeign("FONT", ";big;no colour;111");
    TQXFont defaults = params.ReadFont("FONT");
    // Each field that fails to parse keeps its default; the style needs all four digits.
    EXPECT_EQ(defaults, TQXFont()); // name kept, size 8, colour black, style too short

    TQXFont written{u"Courier", 14, clGreen, false, true, true, false};
    params.WriteFont("FONT", written);
    EXPECT_EQ(Stored("FONT"), "Courier;14;clGreen;0110");
    EXPECT_EQ(params.ReadFont("FONT"), written);
    params.WriteFont("FONT", TQXFont());
    // The default font is written as Arial, size 8, black, with no style.
    EXPECT_EQ(Stored("FONT"), "Arial;8;clBlack;0000");
}

TEST_F(ParametersTest, KeysHoldingQuotesStayInsideTheirLiterals) {
    params.WriteValue("FLAGS_DIRECTORY", "flags/");
    EXPECT_EQ(other.QueryValue("SELECT C_VALUE FROM TPARAMETERS WHERE C_PARAM='FLAGS_DIRECTORY'"),
              "flags/");
    // Quotes are doubled in both key and value, so the key stays a single literal.
    params.WriteValue("O'KEY", "it's");
    EXPECT_EQ(Stored("O'KEY"), "it's");
    EXPECT_EQ(params.ReadValue("O'KEY"), "it's");
    params.WriteValue("X' OR '1'='1", "injected");
    EXPECT_EQ(params.ReadValue("FLAGS_DIRECTORY"), "flags/");
    // Three rows show the key holding OR became one new row instead of matching others.
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TPARAMETERS"), "3");
}

TEST_F(ParametersTest, EveryWriteRaisesTheChangeCounter) {
    params.WriteInteger("A", 1);
    params.WriteInteger("A", 2);
    // Two writes to one key raise the counter twice; DeleteAll raises it once for all rows.
    EXPECT_EQ(other.GetUpdateValue("TPARAMETERS"), 2);
    params.DeleteAll();
    EXPECT_EQ(other.GetUpdateValue("TPARAMETERS"), 3);
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TPARAMETERS"), "0");
}

TEST_F(ParametersTest, CacheReloadsOnlyOnForeignWrites) {
    StoreForeign("A", "1");
    // Caching with preload reads every row and records the counter, here 1 from the foreign write.
    params.SetCacheMode(true, true);
    EXPECT_EQ(params.LastUpdateValue(), 1);
    EXPECT_FALSE(params.Reload());

    params.WriteValue("B", "2"); // our own write
    // Own writes update the cache, so Reload finds nothing new.
    EXPECT_FALSE(params.Reload());
    EXPECT_EQ(params.ReadValue("B"), "2");

    // A change without a counter increment stays unseen: reads come from the cache.
    other.Exec("UPDATE TPARAMETERS SET C_VALUE='9' WHERE C_PARAM='A'");
    EXPECT_EQ(params.ReadValue("A"), "1");

    StoreForeign("C", "3");
    // The foreign insert moved the counter, so Reload rereads the table and picks up the quiet
    // update as well.
    EXPECT_TRUE(params.Reload());
    EXPECT_EQ(params.ReadValue("A"), "9");
    EXPECT_EQ(params.ReadValue("C"), "3");
    // Nothing changed since, so a second Reload returns false.
    EXPECT_FALSE(params.Reload());
}

TEST_F(ParametersTest, CacheWithoutPreloadKeepsWhatWasRead) {
    // Without preload, keys are cached as they are read.
    params.SetCacheMode(true, false);
    EXPECT_EQ(params.ReadValue("A"), "");
    StoreForeign("A", "1");
    EXPECT_EQ(params.ReadValue("A"), ""); // a miss is cached too
    // The foreign write moved the counter, so Reload drops the cached miss.
    EXPECT_TRUE(params.Reload());
    EXPECT_EQ(params.ReadValue("A"), "1");
}

TEST_F(ParametersTest, ReloadFailsWhileLockedAndTriesAgainLater) {
    params.SetCacheMode(true, true);
    StoreForeign("A", "1");
    other.Exec("BEGIN EXCLUSIVE");
    // The exclusive lock on the other connection makes the reload fail; the change is still seen
    // by the call after the commit.
    EXPECT_FALSE(params.Reload());
    other.Exec("COMMIT");
    EXPECT_TRUE(params.Reload());
    EXPECT_EQ(params.ReadValue("A"), "1");

    TQXDbParameters noCache(false, "TPARAMETERS", "");
    noCache.SetDb(&db);
    // Without a cache there is nothing to reload.
    EXPECT_FALSE(noCache.Reload());
}

TEST_F(ParametersTest, ReadOnlyTableWritesOnlyIntoItsCache) {
    TQXDbParameters readOnly(true, "TPARAMETERS", "");
    readOnly.SetDb(&db);
    readOnly.SetCacheMode(true, true);
    // The read-only store keeps the write in its cache only; the table and counter stay untouched.
    readOnly.WriteValue("A", "mine");
    EXPECT_EQ(readOnly.ReadValue("A"), "mine");
    EXPECT_EQ(Stored("A"), "");
    EXPECT_EQ(other.GetUpdateValue("TPARAMETERS"), 0);
    // Reload replaces the cache with the table's contents, losing the local value.
    EXPECT_TRUE(readOnly.Reload());
    EXPECT_EQ(readOnly.ReadValue("A"), "");
}

TEST_F(ParametersTest, WideTextsAreCutTo255CharactersNeverInsideAPair) {
    // Wide text is cut to 255 UTF-16 code units.
    params.WriteWideString("T", WideString(300, u'x'));
    EXPECT_EQ(params.ReadWideString("T"), WideString(255, u'x'));

    WideString pairAtTheCut = WideString(254, u'a') + u"\U0001F600" + u"b";
    // 254 units plus a surrogate pair would cut the pair at unit 255, so the whole pair is
    // dropped.
    params.WriteWideString("T", pairAtTheCut);
    EXPECT_EQ(params.ReadWideString("T"), WideString(254, u'a'));

    WideString pairBeforeTheCut = WideString(253, u'a') + u"\U0001F600" + u"b";
    // With 253 units the pair ends exactly at 255 and is kept.
    params.WriteWideString("T", pairBeforeTheCut);
    EXPECT_EQ(params.ReadWideString("T"), WideString(253, u'a') + u"\U0001F600");
}

TEST_F(ParametersTest, MultiLineTextsAreStoredInPiecesOf255Bytes) {
    WideString text;
    for (int i = 0; i < 149; ++i)
        text += u"ab\u00E9\r\n"; // 4 bytes each, the line break stored as \CR\ (4 bytes more)
    text += u"end";
    params.WriteLines("NOTES", text);
    // The count row holds the stored byte length, 1195 here; pieces of 255 bytes give four full
    // ones (1020) and a fifth of 175.
    EXPECT_EQ(Stored("NOTES_COUNT"), std::to_string(149 * 8 + 3));
    EXPECT_EQ(Stored("NOTES_LINE1").size(), 255u);
    EXPECT_EQ(Stored("NOTES_LINE4").size(), 255u);
    EXPECT_EQ(Stored("NOTES_LINE5").size(), 149u * 8 + 3 - 4 * 255);
    EXPECT_EQ(Stored("NOTES_LINE1").substr(0, 8), "ab\xC3\xA9\\CR\\");
    EXPECT_EQ(params.ReadLines("NOTES"), text);
    // Six writes, the count and five pieces, raise the counter to 6.
    EXPECT_EQ(other.GetUpdateValue("TPARAMETERS"), 6);

    params.WriteLines("NOTES", u"short");
    // The shorter text fully replaces the longer one on read.
    EXPECT_EQ(params.ReadLines("NOTES"), u"short");
    EXPECT_EQ(params.ReadLines("NONE"), u"");
}

TEST_F(ParametersTest, MultiLineTextIsWrittenInOneTransaction) {
    params.WriteLines("NOTES", u"old");
    // The other program refuses the third piece: nothing of the new text may stay.
    other.Exec("CREATE TRIGGER REFUSE BEFORE INSERT ON TPARAMETERS WHEN NEW.C_PARAM='NOTES_LINE3' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // 600 characters need three pieces; the trigger refuses the third, so the whole write is
    // rolled back and the exception reaches the caller.
    EXPECT_THROW(params.WriteLines("NOTES", WideString(600, u'n')), TQXDbException);
    EXPECT_FALSE(db.InTransaction());
    // The old count and piece are left intact.
    EXPECT_EQ(Stored("NOTES_COUNT"), "3");
    EXPECT_EQ(Stored("NOTES_LINE1"), "old");
    EXPECT_EQ(params.ReadLines("NOTES"), u"old");
}

// The pieces written before the refusal reached the cache, not the file: the
// cache may not serve them, even once another writer has moved the change
// counter as far as the lost writes had.
TEST_F(ParametersTest, RefusedMultiLineTextLeavesNothingInTheCache) {
    params.SetCacheMode(true, true);
    params.WriteLines("NOTES", u"old");
    other.Exec("CREATE TRIGGER REFUSE BEFORE INSERT ON TPARAMETERS WHEN NEW.C_PARAM='NOTES_LINE3' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(params.WriteLines("NOTES", WideString(600, u'n')), TQXDbException);
    for (int i = 1; i <= 3; ++i) // the count and two pieces were lost
        StoreForeign("OTHER", std::to_string(i));
    // Reload must still see a change and drop the unsaved pieces, although the counter now equals
    // what the lost writes would have made it.
    EXPECT_TRUE(params.Reload());
    EXPECT_EQ(params.ReadLines("NOTES"), u"old");
}

TEST_F(ParametersTest, RetryingReadersAnswerTheDefaultWhenTheLockLasts) {
    params.WriteInteger("N", 42);
    other.Exec("BEGIN EXCLUSIVE");
    // Under the lock the retrying reader makes five attempts, 75 ms apart, then returns the
    // default.
    EXPECT_EQ(params.ReadIntegerRetry("N", -1), -1);
    EXPECT_EQ(clock.PauseCount(), 4); // five attempts, 75 ms apart
    EXPECT_EQ(clock.PausedMs(), 300u);
    // Four more pauses, bringing the count to 8.
    EXPECT_EQ(params.ReadWideStringRetry("N"), u"");
    other.Exec("COMMIT");
    // After the commit the first attempt succeeds without pausing.
    EXPECT_EQ(params.ReadIntegerRetry("N", -1), 42);

    TQXDbParameters missing(false, "TMISSING", "");
    missing.SetDb(&db);
    // On a missing table each retrying reader returns its default at once; only the plain reader
    // throws.
    EXPECT_EQ(missing.ReadIntegerRetry("N", -1), -1);
    EXPECT_TRUE(missing.ReadBoolRetry("N", true));
    EXPECT_EQ(missing.ReadColorRetry("N"), clWhite);
    EXPECT_EQ(missing.ReadFontRetry("N"), TQXFont());
    EXPECT_EQ(missing.ReadLinesRetry("N"), u"");
    EXPECT_THROW(missing.ReadValue("N"), TQXDbException);
    EXPECT_EQ(clock.PauseCount(), 8); // a missing table is not worth a second attempt
}

TEST_F(ParametersTest, CopyFromAnotherTableAndAnIniSection) {
    params.WriteValue("A", "1");
    params.WriteValue("B", "2");
    TQXDbParameters copy(false, "TCOPY", "");
    copy.SetDb(&db);
    copy.CreateTable();
    // CopyFrom brings every key of the source across.
    copy.CopyFrom(params);
    EXPECT_EQ(copy.ReadValue("A"), "1");
    EXPECT_EQ(copy.ReadValue("B"), "2");

    TQXIniFile ini(WidePath("model.ini"));
    TQXDbParameters section(false, "", "Module");
    section.SetIniFile(&ini);
    section.WriteValue("C", "3");
    copy.CopyFrom(section);
    // Copying from the ini section adds C and leaves the earlier A in place.
    EXPECT_EQ(copy.ReadValue("C"), "3");
    EXPECT_EQ(copy.ReadValue("A"), "1");
}

TEST_F(IniParametersTest, ValuesLiveInTheSection) {
    params.WriteWideString("NAME", u"\u00C9cole");
    params.WriteInteger("SIZE", 10);
    params.WriteValue("TWO_LINES", "first\r\nsecond");
    // The ini file holds one byte per character for this text, unlike the UTF-8 of the table, and
    // a value with a line break is written only up to the break.
    EXPECT_EQ(ReadBytes("user.ini"), "[Parameters]\r\nNAME=\xC9"
                                     "cole\r\nSIZE=10\r\nTWO_LINES=first\r\n");
    EXPECT_EQ(params.ReadWideString("NAME"), u"\u00C9cole");
    EXPECT_EQ(params.ReadInteger("SIZE", 0), 10);
    // An ini store has no tables: TableExists is true for any name and CreateTable creates
    // nothing.
    EXPECT_TRUE(params.TableExists("ANY"));
    EXPECT_FALSE(params.CreateTable());
    params.SetCacheMode(true, true); // database only
    // So Reload has nothing to watch and returns false.
    EXPECT_FALSE(params.Reload());
}

TEST_F(IniParametersTest, MultiLineTextsRoundTripAndSaveOnce) {
    WideString text = u"l\u00E9gende\r\n" + WideString(300, u'z');
    params.WriteLines("NOTES", text);
    EXPECT_EQ(params.ReadLines("NOTES"), text);
    // The multi-line write closes its batched update of the ini file.
    EXPECT_FALSE(ini->IsUpdating());
}

TEST_F(IniParametersTest, DeleteAllErasesTheSection) {
    TQXDbParameters otherSection(false, "", "Other");
    otherSection.SetIniFile(ini.get());
    otherSection.WriteValue("KEEP", "1");
    params.WriteValue("A", "1");
    params.DeleteAll();
    // DeleteAll removes the Parameters section with its header and keeps the other section.
    EXPECT_EQ(ReadBytes("user.ini"), "[Other]\r\nKEEP=1\r\n");
}
