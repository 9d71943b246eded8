// The common frame of the importers: file names, finding and reading files,
// the value conversions, and what every importer family does with a missing,
// unreadable or empty file and with a database failure in the middle of its
// refill.

#include "import/importframe.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "tests/support/list_import_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

// Each case gives a pattern, the numbers its placeholders take in order, and the text for %s. The
// expected names show that a width is only a minimum (1234 under %03d keeps four digits), that a
// second %d takes the second number (3 then 2015), that a pattern with no placeholder ignores its
// number, and that the sign of -5 counts inside the width, giving AL-005.
TEST(ImportFrame, FileNamesReplaceTheirPlaceholders) {
    struct Case {
        const char16_t* pattern;
        std::initializer_list<int> numbers;
        const char16_t* text;
        const char16_t* name;
    } cases[] = {
        {u"AL%03dcom.csv", {7}, u"", u"AL007com.csv"},
        {u"M-CL-%04d-B.csv", {7}, u"", u"M-CL-0007-B.csv"},
        {u"bfx%03d.csv", {1234}, u"", u"bfx1234.csv"},
        {u"VEREIN%02d.DBF", {7}, u"", u"VEREIN07.DBF"},
        {u"CrossCountry_FIS_List%d_%d.xls", {3, 2015}, u"", u"CrossCountry_FIS_List3_2015.xls"},
        {u"AlpineCourses_%s.xml", {0}, u"SUI", u"AlpineCourses_SUI.xml"},
        {u"pistesalp.txt", {5}, u"", u"pistesalp.txt"},
        // Anything else stays as written: no formatting function sees it.
        {u"%n%x%5s%", {1}, u"", u"%n%x%5s%"},
        {u"AL%03d", {-5}, u"", u"AL-005"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatListFileName(c.pattern, c.numbers, c.text), WideString(c.name));
}

// ResolveListFile returns an existing path as given. A path that differs from a file on disk only
// in letter case comes back with the spelling stored on disk. A path that matches nothing comes
// back unchanged rather than empty.
TEST(ImportFrame, AFileIsFoundIgnoringTheCaseOfItsName) {
    TestFolder folder;
    folder.Write(u"Sb003Com.CSV", "x");
    EXPECT_EQ(ResolveListFile(folder / u"Sb003Com.CSV"), folder / u"Sb003Com.CSV");
    EXPECT_EQ(ResolveListFile(folder / u"SB003com.csv"), folder / u"Sb003Com.CSV");
    EXPECT_EQ(ResolveListFile(folder / u"SB004com.csv"), folder / u"SB004com.csv");
}

// ReadListFileBytes succeeds only for a non-empty regular file, and copies the bytes as they are,
// with CRLF kept. The out string is overwritten on every call: the "left over" text is replaced on
// success and cleared when the file is missing.
TEST(ImportFrame, FilesThatCannotBeReadAreRefused) {
    TestFolder folder;
    std::string bytes = "left over";
    EXPECT_TRUE(ReadListFileBytes(folder.Write(u"list.txt", "a\r\nb"), bytes));
    EXPECT_EQ(bytes, "a\r\nb");
    EXPECT_FALSE(ReadListFileBytes(folder / u"missing.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(ReadListFileBytes(folder.Write(u"empty.txt", ""), bytes));
    EXPECT_FALSE(ReadListFileBytes(folder.MakeFolder(u"folder.txt"), bytes));

    // A file larger than any list is not even read.
    const WideString huge = folder.Write(u"huge.txt", "x");
    // The file is stretched to one byte past kMaxListFileBytes. The counting reader installed next
    // then shows that the size is checked before any read is attempted.
    std::filesystem::resize_file(platform::FsPath(huge), kMaxListFileBytes + 1);
    int reads = 0;
    // SetListFileReader swaps the function that does the actual reading. This one counts its calls
    // and forwards to platform::ReadWholeFile, so a count of zero afterwards means no read
    // happened.
    SetListFileReader([&](const WideString& path, std::string& out) {
        ++reads;
        return platform::ReadWholeFile(path, out);
    });
    EXPECT_FALSE(ReadListFileBytes(huge, bytes));
    EXPECT_EQ(reads, 0);
    // A reader that fails: the file exists but cannot be read.
    SetListFileReader([](const WideString&, std::string&) { return false; });
    EXPECT_FALSE(ReadListFileBytes(folder / u"list.txt", bytes));
    // Passing nullptr puts back the default reading, which the two line readers below depend on.
    SetListFileReader(nullptr);

    std::vector<WideString> lines;
    // ReadListFileLines gives wide strings split at "\n". The three leading bytes of the file do
    // not appear in the first line.
    EXPECT_TRUE(
        ReadListFileLines(folder.Write(u"utf8.txt", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\n2"), lines));
    EXPECT_EQ(lines, (std::vector<WideString>{u"\u00E9t\u00E9", u"2"}));
    std::vector<AnsiString> narrow;
    // ReadListFileAnsiLines keeps the bytes unconverted and splits at CRLF. The blank line between
    // the two terminators is kept as "", while the final terminator adds no further empty line.
    EXPECT_TRUE(ReadListFileAnsiLines(folder.Write(u"ansi.txt", "\xE9t\xE9\r\n\r\n"), narrow));
    EXPECT_EQ(narrow, (std::vector<AnsiString>{"\xE9t\xE9", ""}));
}

// PointsHundredths accepts a comma or a dot, ignores surrounding spaces, and gives 0 for empty or
// non-numeric text. Rounding works on the exact decimal digits, with a half going up toward
// positive: 1.005 gives 100.5, which becomes 101, while -1.005 gives -100.5, which becomes -100.
// 0.005 becomes 1, but 0,004 becomes 0.
TEST(ImportFrame, ValuesConvertAsTheListsWriteThem) {
    struct Points {
        const char16_t* text;
        int hundredths;
    } points[] = {{u"12,5", 1250},
                  {u"12.34", 1234},
                  {u"12,34", 1234},
                  {u"0.005", 1},
                  {u"0,004", 0},
                  {u"", 0},
                  {u"abc", 0},
                  {u"-1.5", -150},
                  {u"1500,5", 150050},
                  // Halves are exact decimal halves, which binary floating
                  // point would round down.
                  {u"1.005", 101},
                  {u"2.675", 268},
                  {u"0.285", 29},
                  {u"1.0049", 100},
                  {u"-1.005", -100},
                  {u"  12,5 ", 1250}};
    for (const Points& p : points)
        EXPECT_EQ(PointsHundredths(std::u16string_view(p.text)), p.hundredths) << p.hundredths;
    // Whole units, as the course altitudes take them.
    struct Whole {
        const char* text;
        int value;
    } wholes[] = {{"1850,6", 1851}, {"1850.5", 1851}, {"1850.49", 1850},
                  {"-2.5", -2},     {"2.5", 3},       {"1999.4999", 1999}};
    // With zero decimals, ScaledRoundHalfUp rounds to whole units by the same rule. 1850.5 and
    // 1850,6 give 1851, 1850.49 gives 1850, and 1999.4999 gives 1999. A half goes toward positive,
    // so -2.5 gives -2 and 2.5 gives 3.
    for (const Whole& w : wholes)
        EXPECT_EQ(ScaledRoundHalfUp(w.text, 0), w.value) << w.text;

    // Upper and lower case are both accepted (h, d). M, h and Men give "1", and L, W, d and F give
    // "2". Empty or unlisted text gives "0" rather than failing.
    struct Sex {
        const char16_t* text;
        const char16_t* code;
    } sexes[] = {{u"M", u"1"}, {u"h", u"1"}, {u"Men", u"1"}, {u"L", u"2"}, {u"W", u"2"},
                 {u"d", u"2"}, {u"F", u"2"}, {u"", u"0"},    {u"X", u"0"}};
    for (const Sex& s : sexes)
        EXPECT_EQ(SexCode(s.text), WideString(s.code));

    // BirthYearText takes the first four characters without checking them, so "91-02-03" yields
    // "91-0". Empty text stays empty.
    EXPECT_EQ(BirthYearText(u"1998-03-12"), u"1998");
    EXPECT_EQ(BirthYearText(u"91-02-03"), u"91-0");
    EXPECT_EQ(BirthYearText(u""), u"");
    // The three numbers are the 1-based positions of year, month and day. In "2015-01-17" they are
    // 1, 6 and 9, and in "17/01/2015" they are 7, 4 and 1. Both give the same day number. Month
    // 13, or text too short to hold a month and a day, gives 0.
    EXPECT_EQ(DateDaysAt(u"2015-01-17", 1, 6, 9), 42021);
    EXPECT_EQ(DateDaysAt(u"17/01/2015", 7, 4, 1), 42021);
    EXPECT_EQ(DateDaysAt(u"2015-13-17", 1, 6, 9), 0);
    EXPECT_EQ(DateDaysAt(u"2015", 1, 6, 9), 0);
    // DigitsInt keeps only the digits, in order, so "FFS-01-2345" gives 12345. Text without digits
    // gives 0.
    EXPECT_EQ(DigitsInt(u"FFS-01-2345"), 12345);
    EXPECT_EQ(DigitsInt(u"none"), 0);
}

// ---- Every importer family alike ----

namespace {

// Describes one importer family: its list number, and the edition that fills the file-name
// placeholders (7 gives SB007, 123 gives FLM123). It also holds the files written to the list
// folder with their exact bytes and the number of records a full import must give.
struct Family {
    const char* name;
    int list;
    int edition;
    std::vector<std::pair<std::string, std::string>> files;
    // The file each failure test removes, damages or empties. It is left empty for the telemark
    // family added below.
    std::string refused; // a required file of the family
    size_t records;
    // Only the Ski Open and ESF families set this. For them, the missing-file test expects no
    // message box at all.
    bool silentWhenMissing = false;
};

// Every line, the last one included, is followed by CRLF.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

std::vector<Family> Families() {
    const std::string ffsCompetitors =
        Lines({"FFS1;A;a;M;2000;FRA;MB;1", "FFS2;B;b;D;2001;FRA;MB;1"});
    return {
        {"FIS points",
         10,
         7,
         {{"SB007com.csv", Lines({"1\tx\t501\tA\ta\tM", "2\tx\t502\tB\tb\tL"})},
          {"SB007pts.csv", Lines({"x\tx\t1\tPAR\t1"})}},
         "SB007pts.csv",
         2},
        {"FIS for the FFS",
         3,
         31,
         {{"ClassementFISALP031.txt", Lines({"1;IADH;x;1"})},
          {"CoureurFISALP.txt", Lines({"1;A;a;M", "2;B;b;D"})},
          {"correspondancealp.txt", Lines({"1;FFS1"})},
          {"coureurequipe.txt", Lines({"ALP;x;2026;x;1;x;x;T"})},
          {"club.txt", Lines({"1;x;x;x;C"})}},
         "club.txt",
         2},
        {"FIS for the USSA",
         5,
         123,
         {{"FLM123", Lines({std::string("A, a").append(24, ' ') + ",USA,1"})},
          {"FLW123", Lines({std::string("B, b").append(24, ' ') + ",USA,2"})}},
         "FLW123",
         2},
        {"FFS national",
         11,
         31,
         {{"classementFFSALP031.txt", Lines({"FFS1;AAU;x;1"})},
          {"CoureurFFS.txt", ffsCompetitors},
          {"club.txt", Lines({"1;x;x;x;C"})},
          {"coureurequipe.txt", Lines({"ALP;x;2026;x;1;x;x;T"})},
          {"Clubesf.txt", Lines({"1;E"})}},
         "CoureurFFS.txt",
         2},
        {"FFS slopes",
         51,
         1,
         {{"pistesalp.txt", Lines({"heading", "x;1", "x;2"})}},
         "pistesalp.txt",
         2},
        {"Ski Open",
         39,
         0,
         {{"AdherentSkiOpen.txt", Lines({"x\tA", "x\tB"})}},
         "AdherentSkiOpen.txt",
         2,
         true},
        {"ESF",
         42,
         0,
         {{"Moniteur.txt", Lines({"h1", "h2", "x\t1", "x\t2"})}},
         "Moniteur.txt",
         2,
         true},
        {"FAE", 31, 7, {{"FAEA007.TXT", Lines({"1|A a", "2|B b"})}}, "FAEA007.TXT", 2},
        {"USSA",
         36,
         12,
         {{"NLM012", Lines({"A,A,a,R,1,M"})}, {"NLW012", Lines({"B,B,b,R,2,F"})}},
         "NLW012",
         2},
        {"USSA snowboard",
         34,
         12,
         {{"bfx012.csv", Lines({"heading", "A,a,USA,R,M,2000,,,,,,1", "B,b,USA,R,F,2000,,,,,,2"})}},
         "bfx012.csv",
         2},
        {"ACA", 43, 12, {{"NAT0012.txt", Lines({"heading", "U16,A", "U16,B"})}}, "NAT0012.txt", 2},
    };
}

// Shares the list-import fixture, with a fixed date so that the season compared with the "2026"
// team lines is the same on every run.
class ImportFamiliesTest : public ListImportTest {
protected:
    void SetUp() override {
        ListImportTest::SetUp();
        clock.SetNow({2025, 9, 1, 10, 0, 0, 0});
    }
    void WriteFamily(const Family& family) {
        for (const auto& [name, bytes] : family.files)
            WriteFile(name, bytes);
    }
    // The message for an unreadable, empty or oversized file: a heading line, CRLF, then the
    // file's path. It differs from the "n'existe pas" text used for a missing file.
    std::string Refused(const Family& family) {
        return "Importation impossible\r\n" + platform::Utf16ToUtf8(ListPath(family.refused));
    }
};

} // namespace

// The log is cleared for each family, so each import's box sequence is checked on its own. The
// sequence must open with caption, show and pos 0 and end with close then destroyed, and no
// message box may appear for any family.
TEST_F(ImportFamiliesTest, AFullFileSetIsImportedUnderOneProgressBox) {
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.name);
        WriteFamily(family);
        progress.log.clear();
        ASSERT_EQ(Import(family.list, family.edition), 1);
        EXPECT_EQ(Rows(family.list).size(), family.records);
        ASSERT_GE(progress.log.size(), 6u);
        EXPECT_EQ(progress.log[0].rfind("caption Importation - ", 0), 0u);
        EXPECT_EQ(progress.log[1], "show");
        EXPECT_EQ(progress.log[2], "pos 0");
        EXPECT_EQ(progress.log[progress.log.size() - 2], "close");
        EXPECT_EQ(progress.log.back(), "destroyed");
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// A missing file must stop the import before anything changes. The seeded record and the change
// counter stay as they were, and progress.made stays equal, so no progress box is created at all.
TEST_F(ImportFamiliesTest, AMissingFileLeavesTheListAsItWas) {
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.name);
        WriteFamily(family);
        std::filesystem::remove(platform::FsPath(ListPath(family.refused)));
        Seed(family.list, {"old"});
        const std::string counter = ChangeCounter(family.list);
        boxes.shown.clear();
        const int made = progress.made;
        EXPECT_EQ(Import(family.list, family.edition), 0);
        if (family.silentWhenMissing) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(Messages("error").size(), 1u);
            EXPECT_EQ(Messages("error")[0], "Le fichier " +
                                                platform::Utf16ToUtf8(ListPath(family.refused)) +
                                                " n'existe pas. (T\u00E9l\u00E9charger la liste "
                                                "ou s\u00E9lectionner le bon dossier)");
        }
        EXPECT_EQ(Codes(family.list), std::vector<std::string>{"old"});
        EXPECT_EQ(ChangeCounter(family.list), counter);
        EXPECT_EQ(progress.made, made);
    }
}

// Runs every family twice, first with the chosen file unreadable and then empty. Both ways give
// exactly the Refused message. Here the box has been opened and closed before the message, but
// "max 2" is never logged, so the records were never counted.
TEST_F(ImportFamiliesTest, AnUnreadableOrEmptyFileIsRefused) {
    for (const bool empty : {false, true}) {
        for (const Family& family : Families()) {
            SCOPED_TRACE(::testing::Message() << family.name << (empty ? " empty" : " unreadable"));
            WriteFamily(family);
            if (empty)
                WriteFile(family.refused, "");
            else
                MakeUnreadable(family.refused);
            Seed(family.list, {"old"});
            const std::string counter = ChangeCounter(family.list);
            boxes.shown.clear();
            progress.log.clear();
            EXPECT_EQ(Import(family.list, family.edition), 0);
            EXPECT_EQ(Messages("error"), std::vector<std::string>{Refused(family)});
            EXPECT_EQ(Codes(family.list), std::vector<std::string>{"old"});
            EXPECT_EQ(ChangeCounter(family.list), counter);
            // The box went before the message.
            EXPECT_TRUE(progress.Has("close"));
            EXPECT_FALSE(progress.Has("max 2"));
            ReadEveryFile();
        }
    }
}

// Only the first family, FIS points, is used. Its points file is made one byte too large, and it
// is refused with the same message as an unreadable file.
TEST_F(ImportFamiliesTest, AListLargerThanAnyListIsRefused) {
    const Family family = Families()[0];
    WriteFamily(family);
    std::filesystem::resize_file(platform::FsPath(ListPath(family.refused)), kMaxListFileBytes + 1);
    EXPECT_EQ(Import(family.list, family.edition), 0);
    EXPECT_EQ(Messages("error"), std::vector<std::string>{Refused(family)});
}

// Adds a telemark family, whose four files merge into three competitors (1, 2 and 3). The thrown
// TQXDbException leaves Import. The two seeded records still being there shows that the delete and
// the first insert were undone, and the box is still closed and destroyed.
TEST_F(ImportFamiliesTest, ADatabaseFailureInTheRefillKeepsTheOldRecords) {
    std::vector<Family> families = Families();
    families.push_back({"telemark",
                        2,
                        7,
                        {{"M-CL-0007-B.csv", Lines({"1;A;a;NOR;1", "2;B;b;NOR;2"})},
                         {"L-CL-0007-B.csv", Lines({"3;C;c;NOR;1"})},
                         {"M-SP-0007-B.csv", Lines({"1;A;a;NOR;1"})},
                         {"L-SP-0007-B.csv", Lines({"3;C;c;NOR;1"})}},
                        "",
                        3});
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        WriteFamily(family);
        Seed(family.list, {"old1", "old2"});
        // The delete passes, the first record passes, the second fails.
        FailTableWritesFrom(lists, "TLIST" + std::to_string(family.list),
                            std::stoi(ChangeCounter(family.list)) + 3);
        progress.log.clear();
        EXPECT_THROW(Import(family.list, family.edition), TQXDbException);
        // Failing writes are switched off before the checks, so the reads and the second import
        // run against a working table.
        StopFailingWrites(lists);
        EXPECT_EQ(Codes(family.list), (std::vector<std::string>{"old1", "old2"}));
        EXPECT_TRUE(progress.Has("close"));
        EXPECT_EQ(progress.log.back(), "destroyed");
        // The table takes the next import as if nothing had happened.
        ASSERT_EQ(Import(family.list, family.edition), 1);
        EXPECT_EQ(Rows(family.list).size(), family.records);
    }
}
