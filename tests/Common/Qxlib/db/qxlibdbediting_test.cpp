/*
 * Tests a store of layout-numbered parameters and the named readers of editing parameters. The
 * store keeps its values in a table keyed by layout and parameter, or in numbered sections of an
 * ini file. EditingFormatTest and EditingParametersTest create their table on one connection and
 * check rows through the other, so only committed data is seen. IniEditingFormatTest backs the
 * store with an ini file in a temporary folder. The layout set with SetNumEdit selects the rows
 * read and written, and layouts 0 and below read and write nothing.
 */
#include "Common/Qxlib/db/qxlibdbeditingformat.h"
#include "Common/Qxlib/db/qxlibdbeditingparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "tests/support/db_fixtures.h"
#include "tests/Common/Qxlib/db/table_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Table name shared by the fixtures and the expected statements.
const AnsiString kFormats = "TEDITINGFORMATS";

class EditingFormatTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        formats.SetDb(&db);
        ASSERT_TRUE(formats.CreateTable());
    }

    // The store gets its table name and a section prefix; in an ini file layout 3 becomes the
    // section EditingFormats3.
    TQXDbEditingFormat formats{false, kFormats, "EditingFormats"};
};

class IniEditingFormatTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ini = std::make_unique<TQXIniFile>(WidePath("formats.ini"));
        // The ini file becomes the backing store in place of a database.
        formats.SetIniFile(ini.get());
    }

    std::unique_ptr<TQXIniFile> ini;
    TQXDbEditingFormat formats{false, kFormats, "EditingFormats"};
};

class EditingParametersTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        params.SetDb(&db);
        ASSERT_TRUE(params.CreateTable());
    }
    // Writes a raw value under an exact key, so tests can set the keys the named readers look up.
    void Store(const AnsiString& key, const AnsiString& value) { params.WriteValue(key, value); }

    TQXDbEditingParameters params{false};
};

} // namespace

// ---------------------------------------------------------------------------
// Editing format

TEST_F(EditingFormatTest, TableHasTheExactLayoutAndIsCreatedOnce) {
    // The two-column primary key holds one row per layout and parameter, so writing the same key
    // again replaces its value.
    EXPECT_EQ(CreateStatement(other, kFormats),
              "CREATE TABLE " + kFormats +
                  " (C_NUMEDIT INTEGER NOT NULL, C_PARAM CHAR(32) NOT NULL, C_VALUE VARCHAR(510), "
                  "PRIMARY KEY(C_NUMEDIT, C_PARAM))");
    EXPECT_FALSE(formats.CreateTable());
    EXPECT_EQ(formats.ClassName(), "TQXDbEditingFormat");

    // Inside an open transaction CreateTable returns false and creates nothing, so the rollback
    // leaves no TSECOND behind.
    TQXDbEditingFormat second(false, "TSECOND", "X");
    second.SetDb(&db);
    db.BeginTransaction();
    EXPECT_FALSE(second.CreateTable());
    db.Rollback();
    EXPECT_FALSE(other.TableExists("TSECOND"));
}

// Layout 0 is the starting layout: writes are dropped and reads return the default, and layout -1
// reads nothing either.
TEST_F(EditingFormatTest, LayoutZeroReadsAndWritesNothing) {
    formats.WriteInteger("MARGIN", 5);
    formats.WriteWideString("TITLE", u"x");
    EXPECT_EQ(RowsIn(other, kFormats), 0);
    EXPECT_EQ(formats.ReadInteger("MARGIN", 9), 9);
    formats.SetNumEdit(1);
    formats.WriteInteger("MARGIN", 5);
    formats.SetNumEdit(0);
    EXPECT_EQ(formats.ReadValue("MARGIN"), "");
    formats.SetNumEdit(-1);
    EXPECT_EQ(formats.ReadValue("MARGIN"), "");
}

TEST_F(EditingFormatTest, EachLayoutKeepsItsOwnValues) {
    formats.SetNumEdit(1);
    formats.WriteInteger("MARGIN", 10);
    formats.WriteWideString("TITLE", u"L'été");
    formats.SetNumEdit(2);
    formats.WriteInteger("MARGIN", 20);
    formats.WriteInteger("MARGIN", 21); // replaces
    // Values are stored as UTF-8, and the quote in the title is kept as data.
    EXPECT_EQ(Rows(other, "SELECT C_NUMEDIT, C_PARAM, C_VALUE FROM " + kFormats +
                              " ORDER BY C_NUMEDIT, C_PARAM"),
              "1,MARGIN,10;1,TITLE,L'\xC3\xA9t\xC3\xA9;2,MARGIN,21;");
    EXPECT_EQ(formats.ReadInteger("MARGIN", 0), 21);
    formats.SetNumEdit(1);
    EXPECT_EQ(formats.ReadInteger("MARGIN", 0), 10);
    EXPECT_EQ(formats.ReadWideString("TITLE"), u"L'été");
    // Four writes, the replacing one included, raise the change counter to 4.
    EXPECT_EQ(other.GetUpdateValue(kFormats), 4);

    // A key holding a quote reaches the table as data.
    formats.WriteValue("K'Y", "v");
    EXPECT_EQ(formats.ReadValue("K'Y"), "v");
}

// Turning the cache on has no effect: a foreign write is read at once and Reload returns false.
TEST_F(EditingFormatTest, CacheStaysOffAndDeleteAllEmptiesTheTable) {
    formats.SetCacheMode(true, true);
    formats.SetNumEdit(1);
    formats.WriteInteger("A", 1);
    ForeignWrite(other, kFormats, {"UPDATE " + kFormats + " SET C_VALUE='2'"});
    EXPECT_EQ(formats.ReadInteger("A", 0), 2);
    EXPECT_FALSE(formats.Reload());
    formats.DeleteAll();
    EXPECT_EQ(RowsIn(other, kFormats), 0);
}

// Copying from a database store takes every layout above 0, here 1 and 3. The row under layout 0,
// inserted directly, is skipped.
TEST_F(EditingFormatTest, CopyFromADatabaseCopiesEveryLayout) {
    TQXDbEditingFormat source(false, "TSOURCEFORMATS", "EditingFormats");
    source.SetDb(&db);
    ASSERT_TRUE(source.CreateTable());
    for (int layout : {3, 1}) {
        source.SetNumEdit(layout);
        source.WriteInteger("MARGIN", layout * 10);
        source.WriteValue("NOTE", "it's " + Dec(layout));
    }
    other.Exec("INSERT INTO TSOURCEFORMATS VALUES('0','MARGIN','99')");
    formats.CopyFrom(source);
    EXPECT_EQ(Rows(other, "SELECT C_NUMEDIT, C_PARAM, C_VALUE FROM " + kFormats +
                              " ORDER BY C_NUMEDIT, C_PARAM"),
              "1,MARGIN,10;1,NOTE,it's 1;3,MARGIN,30;3,NOTE,it's 3;");

    // A plain parameter store has no layouts, so nothing is copied from it.
    TQXDbParameters plain(false, "TPLAIN", "");
    plain.SetDb(&db);
    plain.CreateTable();
    plain.WriteInteger("MARGIN", 1);
    formats.DeleteAll();
    formats.CopyFrom(plain);
    EXPECT_EQ(RowsIn(other, kFormats), 0);
}

// In an ini file a multi-line value keeps only its first line, and DeleteAll leaves the file's
// values in place.
TEST_F(IniEditingFormatTest, LayoutsAreSectionsAndKeepOnlyTheFirstLine) {
    formats.SetNumEdit(3);
    formats.WriteValue("HEADER", "first\r\nsecond");
    formats.WriteInteger("MARGIN", 7);
    EXPECT_EQ(ini->ReadString(u"EditingFormats3", u"HEADER", u"?"), u"first");
    EXPECT_EQ(formats.ReadInteger("MARGIN", 0), 7);
    formats.SetNumEdit(4);
    EXPECT_EQ(formats.ReadInteger("MARGIN", 0), 0);
    formats.DeleteAll();
    EXPECT_EQ(ini->ReadString(u"EditingFormats3", u"MARGIN", u"?"), u"7");
}

// Only sections named by the prefix followed by a number are copied, so EditingFormatsX and Other2
// are skipped.
TEST_F(EditingFormatTest, CopyFromAnIniFileTakesTheNumberedSections) {
    WriteBytes("source.ini", "[EditingFormats1]\r\nMARGIN=10\r\n"
                             "[EditingFormatsX]\r\nMARGIN=99\r\n"
                             "[Other2]\r\nMARGIN=98\r\n"
                             "[EditingFormats2]\r\nMARGIN=20\r\nTITLE=T\r\n");
    TQXIniFile ini(WidePath("source.ini"));
    TQXDbEditingFormat source(false, kFormats, "EditingFormats");
    source.SetIniFile(&ini);
    formats.CopyFrom(source);
    EXPECT_EQ(Rows(other, "SELECT C_NUMEDIT, C_PARAM, C_VALUE FROM " + kFormats +
                              " ORDER BY C_NUMEDIT, C_PARAM"),
              "1,MARGIN,10;2,MARGIN,20;2,TITLE,T;");
    // The current layout is the last one copied.
    EXPECT_EQ(formats.ReadValue("TITLE"), "T");
}

// ---------------------------------------------------------------------------
// Editing parameters

TEST_F(EditingParametersTest, NamesItsTableAndSection) {
    EXPECT_EQ(params.ClassName(), "TQXDbEditingParameters");
    EXPECT_EQ(params.TableName(), "TEDITINGPARAMETERS");
    EXPECT_EQ(params.SectionName(), "EditingParameters");
    EXPECT_TRUE(other.TableExists("TEDITINGPARAMETERS"));
}

// On an empty table the readers fall back to zeros, empty texts and default fonts. DisplayTitle is
// false for title 1 but true for title 3, and the HTML background is white.
TEST_F(EditingParametersTest, DefaultsOfAnEmptyTable) {
    int l = 1, t = 1, r = 1, b = 1;
    params.GetMargins(1, l, t, r, b);
    EXPECT_EQ(l + t + r + b, 0);
    EXPECT_EQ(params.TitlesAlign(1), 0);
    EXPECT_EQ(params.TitleFont(1), TQXFont());
    EXPECT_FALSE(params.DisplayTitle(1));
    EXPECT_TRUE(params.DisplayTitle(3));
    EXPECT_FALSE(params.DrawTab());
    EXPECT_EQ(params.GreyLineDensity(), 0);
    EXPECT_EQ(params.HtmlBackgroundColor(), clWhite);
    EXPECT_EQ(params.HtmlZoneFont(), TQXFont());
    EXPECT_EQ(params.Logo(1), u"");
    EXPECT_EQ(params.Signature(1), u"");
    EXPECT_EQ(params.LanguageMode(), 0);
    EXPECT_EQ(params.RtfHeaderFile(), u"");
}

// Page 1 reads the _PAGE1 keys and other pages read the general keys, for margins and title
// alignment alike.
TEST_F(EditingParametersTest, PageAndTitleNumbersChooseTheirKeys) {
    Store("MARGIN_PAGE1_LEFT", "1");
    Store("MARGIN_PAGE1_TOP", "2");
    Store("MARGIN_PAGE1_RIGHT", "3");
    Store("MARGIN_PAGE1_BOTTOM", "4");
    Store("MARGIN_LEFT", "5");
    Store("MARGIN_TOP", "6");
    Store("MARGIN_RIGHT", "7");
    Store("MARGIN_BOTTOM", "8");
    int l, t, r, b;
    params.GetMargins(1, l, t, r, b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({1, 2, 3, 4}));
    params.GetMargins(2, l, t, r, b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({5, 6, 7, 8}));

    Store("TITLES_ALIGN_PAGE1", "1");
    Store("TITLES_ALIGN", "2");
    EXPECT_EQ(params.TitlesAlign(1), 1);
    EXPECT_EQ(params.TitlesAlign(7), 2);

    // Titles 1 and 2 have their own font keys; other numbers, 5 and 0 here, read FONT_TITLE3.
    Store("FONT_TITLE1", "A;10;clBlack;0000");
    Store("FONT_TITLE2", "B;11;clBlack;0000");
    Store("FONT_TITLE3", "C;12;clBlack;0000");
    EXPECT_EQ(params.TitleFont(1).Name, u"A");
    EXPECT_EQ(params.TitleFont(2).Name, u"B");
    EXPECT_EQ(params.TitleFont(5).Name, u"C");
    EXPECT_EQ(params.TitleFont(0).Name, u"C");

    Store("DISPLAY_TITLE2", "1");
    EXPECT_TRUE(params.DisplayTitle(2));
    EXPECT_FALSE(params.DisplayTitle(1));
}

TEST_F(EditingParametersTest, NamedReadersReadTheirKeys) {
    // Fonts are stored as semicolon-separated text. As read back, the first part is the name and
    // the second the size, and "1000" in the last part sets Bold.
    Store("FONT_TITLE_ZONE", "Zone;9;clRed;1000");
    Store("FONT_ZONE", "Z;9;clBlack;0000");
    Store("FONT_FOOTNOTES", "F;7;clBlack;0000");
    Store("DRAW_TAB", "1");
    Store("AUTO_RESIZE_CELL", "1");
    Store("LOGO_ONLY_FIRST_PAGE", "1");
    Store("HTML_WIDTH", "800");
    Store("HTML_BKCOLOR", "clNavy");
    Store("HTML_LINE_COLOR", "clRed");
    Store("HTML_FONT_TITLE", "H;14;clBlack;0000");
    Store("HTML_BKCOLOR_TITLE_ZONE", "clGreen");
    Store("HTML_FONT_TITLE_ZONE", "HT;14;clBlack;0000");
    Store("HTML_BKCOLOR_ZONE", "clYellow");
    Store("LANGUAGE_MODE", "2");
    params.WriteWideString("LOGO3", u"logo é.png");
    params.WriteWideString("SIGNATURE4", u"Chief");
    params.WriteWideString("SIGNATURE4_FILE", u"chief.png");

    EXPECT_EQ(params.TitleZoneFont().Name, u"Zone");
    EXPECT_TRUE(params.TitleZoneFont().Bold);
    EXPECT_EQ(params.ZoneFont().Name, u"Z");
    EXPECT_EQ(params.FootnotesFont().Size, 7);
    EXPECT_TRUE(params.DrawTab());
    EXPECT_TRUE(params.AutoResizeCell());
    EXPECT_TRUE(params.LogoOnlyFirstPage());
    EXPECT_EQ(params.HtmlWidth(), 800);
    EXPECT_EQ(params.HtmlBackgroundColor(), clNavy);
    EXPECT_EQ(params.HtmlLineColor(), clRed);
    EXPECT_EQ(params.HtmlTitleFont().Name, u"H");
    EXPECT_EQ(params.HtmlTitleZoneBackgroundColor(), clGreen);
    EXPECT_EQ(params.HtmlTitleZoneFont().Name, u"HT");
    EXPECT_EQ(params.HtmlZoneBackgroundColor(), clYellow);
    EXPECT_EQ(params.LanguageMode(), 2);
    EXPECT_EQ(params.Logo(3), u"logo é.png");
    EXPECT_EQ(params.Signature(4), u"Chief");
    EXPECT_EQ(params.SignatureFile(4), u"chief.png");
    // Signature 5 and signature file 0 have no stored keys, so both read empty.
    EXPECT_EQ(params.Signature(5), u"");
    EXPECT_EQ(params.SignatureFile(0), u"");
}

// The stored density is returned only once DRAW_GREY_LINE is 1; until then it reads 0.
TEST_F(EditingParametersTest, GreyLineDensityOnlyWhileGreyLinesAreDrawn) {
    Store("GREY_LINE_DENSITY", "40");
    EXPECT_EQ(params.GreyLineDensity(), 0);
    Store("DRAW_GREY_LINE", "1");
    EXPECT_EQ(params.GreyLineDensity(), 40);
}

// Each corner gets its own key built from the logo number, such as LOGO12_Y2, with LOGO_LANDSCAPE
// for landscape. A logo without keys reads all zeros.
TEST_F(EditingParametersTest, LogoPositionsRoundTrip) {
    params.SetLogoPosition(12, 1, 2, 3, 4);
    params.SetLandscapeLogoPosition(12, 5, 6, 7, 8);
    EXPECT_EQ(other.QueryValue("SELECT C_VALUE FROM TEDITINGPARAMETERS WHERE C_PARAM='LOGO12_Y2'"),
              "4");
    EXPECT_EQ(other.QueryValue(
                  "SELECT C_VALUE FROM TEDITINGPARAMETERS WHERE C_PARAM='LOGO_LANDSCAPE12_X1'"),
              "5");
    int x1, y1, x2, y2;
    params.GetLogoPosition(12, x1, y1, x2, y2);
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({1, 2, 3, 4}));
    params.GetLandscapeLogoPosition(12, x1, y1, x2, y2);
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({5, 6, 7, 8}));
    params.GetLogoPosition(13, x1, y1, x2, y2);
    EXPECT_EQ(x1 + y1 + x2 + y2, 0);
}

// RtfHeaderFile writes the stored lines to qxheader.rtf in the temporary directory. The é reaches
// the file as the single byte E9, and every line ends with CRLF, the last included.
TEST_F(EditingParametersTest, RtfHeaderIsWrittenToAPrivateTemporaryFile) {
    params.WriteLines("RTF_HEADER", u"{\\rtf1\r\n\\b Coupe d'\u00E9t\u00E9\r\n}");
    const WideString path = params.RtfHeaderFile();
    EXPECT_EQ(path, TempDirectory() + u"qxheader.rtf");
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "{\\rtf1\r\n\\b Coupe d'\xE9t\xE9\r\n}\r\n");
    // The file is removed so later tests start without it.
    platform::DeleteFile(path);
}
