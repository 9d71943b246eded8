// The lists published as workbooks: NSKIV (40), RFEDI (44) and the FIS
// cross-country list for USSA (35). Most tests register a converter that
// stands in for the spreadsheet program: the workbook file the test writes
// holds the text the program would write, and the stand-in copies it to the
// text path. The last tests run LibreOffice itself on workbooks it made from
// CSV files.

#include "import/spreadsheetlists.h"

#include "Common/Qxlib/db/qxlibmessages.h"
#include "import/listimporters.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "tests/support/list_import_fixture.h"
#include "tests/support/spreadsheet_standin.h"
#include "tests/support/workbook_maker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

namespace {

const std::string kRefused = "Importation impossible";

std::string Missing(const WideString& path) {
    return "Le fichier " + Utf16ToUtf8(path) +
           " n'existe pas. (T\u00E9l\u00E9charger la liste ou s\u00E9lectionner le bon dossier)";
}

// A ranking that could not be read, named by its suffix.
std::string RefusedRanking(const std::string& suffix) {
    return kRefused + Utf16ToUtf8(GetLabelSuffix()) + suffix;
}

std::string Joined(std::initializer_list<std::string> cells) {
    std::string line;
    bool first = true;
    for (const std::string& cell : cells) {
        line += (first ? "" : "\t") + cell;
        first = false;
    }
    return line;
}

class SpreadsheetListsTest : public ListImportTest {
protected:
    void SetUp() override {
        ListImportTest::SetUp();
        previous_ =
            SetListSheetConverter([this](const WideString& workbook, const WideString& text) {
                conversions.emplace_back(Name(workbook), Name(text));
                if (!platform::FileExists(workbook) || failing.count(Name(workbook)))
                    return false;
                std::string bytes;
                platform::ReadWholeFile(workbook, bytes);
                std::ofstream(platform::FsPath(text), std::ios::binary | std::ios::trunc) << bytes;
                return true;
            });
    }
    void TearDown() override {
        SetListSheetConverter(previous_);
        ListImportTest::TearDown();
    }

    // A path of the list folder by its name there.
    std::string Name(const WideString& path) const {
        return Utf16ToUtf8(path.substr(0, listFolder.size()) == listFolder
                               ? path.substr(listFolder.size())
                               : path);
    }
    bool Exists(const std::string& name) const { return platform::FileExists(ListPath(name)); }
    std::string Content(const std::string& name) const {
        std::string bytes;
        platform::ReadWholeFile(ListPath(name), bytes);
        return bytes;
    }

    // The (workbook, text) name pairs the converter was handed, in order.
    std::vector<std::pair<std::string, std::string>> conversions;
    // Workbooks the converter cannot convert.
    std::set<std::string> failing;

private:
    TListSheetConverter previous_;
};

// ---- NSKIV ----

TEST_F(SpreadsheetListsTest, NskivReadsItsConvertedTextLineByLine) {
    WriteLines("nskiv-skierlijst.xls",
               {Joined({"Skier ID", "NSKIV nr", "Naam", "Geslacht", "Jaar", "Clubcode", "Club",
                        "Team", "x", "Baan", "SL", "RS"}),
                Joined({"007", "1234", "De Vries , Jan ", "M", "1998", "C1", "M\xFCller SC",
                        "Team A", "never", "12,34", "0,125", "12.34", "never"}),
                Joined({"0", "9", "Nul, Niemand", "M"}), Joined({"", "9", "Leeg, Niemand", "M"}),
                Joined({"42", "", "Jansen Piet", "D", "2001"}),
                Joined({"43", "", "Bakker,  Anna , jr", "V"})});
    ASSERT_EQ(Import(40, 3), 1);
    EXPECT_EQ(conversions, (std::vector<std::pair<std::string, std::string>>{
                               {"nskiv-skierlijst.xls", "NSKIV_alpin.txt"}}));
    EXPECT_TRUE(Exists("NSKIV_alpin.txt")); // the text stays in the folder
    EXPECT_TRUE(boxes.shown.empty());
    const auto rows = Rows(40);
    ASSERT_EQ(rows.size(), 3u);
    ExpectFields(rows[0], {{6, "7"},
                           {26, "1234"},
                           {4, "De Vries"},
                           {5, "Jan"},
                           {8, "1"},
                           {9, "1998"},
                           {13, "C1"},
                           {14, "M\u00FCller SC"},
                           {15, "Team A"},
                           {21, "1234"},
                           {23, "13"},
                           {22, "1234"},
                           {24, "99999"},
                           {25, "99999"},
                           {16, ""}});
    for (const auto& [field, text] : rows[0])
        EXPECT_NE(text, "never") << "field " << field; // columns 9 and 13 are not read
    // No comma: the whole text is the last name, the table takes the first
    // name after its last blank; empty points are 0, not the maximum.
    ExpectFields(rows[1], {{6, "42"},
                           {4, "Jansen Piet"},
                           {5, "Piet"},
                           {8, "2"},
                           {26, "0"}, // a number field of the table
                           {21, "0"},
                           {22, "0"},
                           {23, "0"}});
    // The first name runs to the next comma.
    ExpectFields(rows[2], {{4, "Bakker"}, {5, "Anna"}, {8, "0"}});
    // The box moves on every line.
    EXPECT_EQ(progress.Positions(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 6}));
}

TEST_F(SpreadsheetListsTest, NskivSexTextsAndASecondImportReplacingTheFirst) {
    const std::pair<const char*, const char*> sexes[] = {
        {"M", "1"}, {"m", "1"}, {"H", "1"}, {"D", "2"}, {"F", "2"},
        {"W", "2"}, {"L", "2"}, {"V", "0"}, {"", "0"},  {"x", "0"}};
    std::string text;
    int id = 100;
    for (const auto& [sex, code] : sexes)
        text += Joined({std::to_string(++id), "", "Naam, Voor", sex}) + "\r\n";
    WriteFile("nskiv-skierlijst.xls", text);
    ASSERT_EQ(Import(40, 3), 1);
    const auto rows = Rows(40);
    ASSERT_EQ(rows.size(), std::size(sexes));
    for (size_t i = 0; i < rows.size(); ++i)
        ExpectFields(rows[i], {{8, sexes[i].second}}, "sex '" + std::string(sexes[i].first) + "'");

    WriteLines("nskiv-skierlijst.xls", {Joined({"105", "", "Nieuw, Lid", "M"})});
    ASSERT_EQ(Import(40, 4), 1);
    EXPECT_EQ(Codes(40), std::vector<std::string>{"105"});
}

// ---- Failures of the single-workbook lists ----

// A missing workbook is named; a workbook that cannot be converted, or a
// text that cannot be read, is refused: in every case the answer is 0 and the
// list keeps what it held, where the text read as "no lines" would have
// emptied it and answered 1.
TEST_F(SpreadsheetListsTest, AFailedWorkbookLeavesTheListAsItWas) {
    struct Case {
        int list;
        int edition;
        const char* workbook;
        const char* missingName; // the name the missing-file message gives
        const char* text;
    };
    const Case cases[] = {
        {40, 3, "nskiv-skierlijst.xls", "nskiv-skierlijst.xls", "NSKIV_alpin.txt"},
        {35, 1504, "CrossCountry_FIS_List15_4.xls", "CrossCountry_FIS_List15_4.xlsx", "1504.xls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Seed(c.list, {"kept"});
        auto expectKept = [&](const std::string& what, const std::vector<std::string>& errors) {
            SCOPED_TRACE(what);
            EXPECT_EQ(Import(c.list, c.edition), 0);
            EXPECT_EQ(Codes(c.list), std::vector<std::string>{"kept"});
            EXPECT_EQ(Messages("error"), errors);
            if (progress.made > 0) {
                EXPECT_EQ(progress.log.back(), "destroyed");
                EXPECT_TRUE(progress.Has("close"));
            }
            boxes.shown.clear();
            progress.log.clear();
            progress.made = 0;
        };

        expectKept("missing", {Missing(ListPath(c.missingName))});
        EXPECT_TRUE(conversions.empty());

        WriteLines(c.workbook, {Joined({"1", "2"})});
        failing.insert(c.workbook);
        expectKept("not converted", {kRefused});
        failing.clear();

        MakeUnreadable(c.text);
        expectKept("text unreadable", {kRefused + "\r\n" + Utf16ToUtf8(ListPath(c.text))});
        ReadEveryFile();

        WriteFile(c.workbook, "");
        expectKept("empty text", {kRefused + "\r\n" + Utf16ToUtf8(ListPath(c.text))});
        conversions.clear();
    }
}

TEST_F(SpreadsheetListsTest, TheDispatcherReachesEachSpreadsheetList) {
    const std::pair<int, const char*> cases[] = {
        {35, "CrossCountry_FIS_List0_7.xlsx"},
        {40, "nskiv-skierlijst.xls"},
        {44, "0%C2%AA%20207%20ABS%20DAMAS_1.xlsx"},
    };
    for (const auto& [list, file] : cases) {
        SCOPED_TRACE(list);
        boxes.shown.clear();
        EXPECT_EQ(Import(list, 7), 0);
        EXPECT_EQ(Messages("error"), std::vector<std::string>{Missing(ListPath(file))});
    }
}

// ---- RFEDI ----

// The six rankings of edition 314, as downloaded, as renamed, as converted.
struct RfediNames {
    const char* download;
    const char* plain;
    const char* text;
};
const RfediNames kRfedi314[] = {
    {"3%C2%AA%202014%20ABS%20DAMAS_1.xlsx", "3_2014_ABS_DAMAS_1.xlsx", "3_2014_ABS_DAMAS_1.txt"},
    {"3%C2%AA%202014%20ABS%20HOMBRES.xlsx", "3_2014_ABS_HOMBRES.xlsx", "3_2014_ABS_HOMBRES.txt"},
    {"3%C2%AA%202014%20U-14%20%28%20INF.I%20%29%20DAMAS.xlsx", "3_2014_U-14_INF.I_DAMAS.xlsx",
     "3_2014_U-14_INF.I_DAMAS.txt"},
    {"3%C2%AA%202014%20U-14%20%28%20INF.I%20%29%20HOMBRES.xlsx", "3_2014_U-14_INF.I_HOMBRES.xlsx",
     "3_2014_U-14_INF.I_HOMBRES.txt"},
    {"3%C2%AA%202014%20U-16%20%28%20INF.II%20%29%20DAMAS.xlsx", "3_2014_U-16_INF.II_DAMAS.xlsx",
     "3_2014_U-16_INF.II_DAMAS.txt"},
    {"3%C2%AA%202014%20U-16%20%28%20INF.II%20%29%20HOMBRES.xlsx", "3_2014_U-16_INF.II_HOMBRES.xlsx",
     "3_2014_U-16_INF.II_HOMBRES.txt"},
};
enum { kAbsDamas, kAbsHombres, kU14Damas, kU14Hombres, kU16Damas, kU16Hombres };

// A competitor line of a ranking: team, (unread), points, code, the two
// parts of the last name, first name, year, committee, club, category.
std::string RfediLine(const std::string& code, const std::string& points = "10",
                      const std::string& year = "98", const std::string& name = "GARCIA") {
    return Joined({"Team " + code, "x", points, code, name, "LOPEZ", "Ana", year, "CAT",
                   "Club " + code, "U21"});
}

// A ranking: eight heading lines (one of them looks like a competitor),
// then the competitors.
std::string RfediRanking(std::initializer_list<std::string> competitors) {
    std::string text;
    for (int i = 1; i <= 8; ++i)
        text += (i == 5 ? RfediLine("999") : "heading " + std::to_string(i)) + "\r\n";
    for (const std::string& line : competitors)
        text += line + "\r\n";
    return text;
}

TEST_F(SpreadsheetListsTest, RfediNamesItsFilesByTheTwoPartsOfTheEdition) {
    for (size_t k = 0; k < std::size(kRfedi314); ++k)
        WriteFile(kRfedi314[k].download, RfediRanking({RfediLine(std::to_string(k + 1))}));
    ASSERT_EQ(Import(44, 314), 1);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(conversions.size(), 6u);
    for (size_t k = 0; k < std::size(kRfedi314); ++k) {
        SCOPED_TRACE(kRfedi314[k].plain);
        EXPECT_EQ(conversions[k],
                  std::make_pair(std::string(kRfedi314[k].plain), std::string(kRfedi314[k].text)));
        EXPECT_FALSE(Exists(kRfedi314[k].download));
        EXPECT_TRUE(Exists(kRfedi314[k].plain));
        EXPECT_TRUE(Exists(kRfedi314[k].text));
    }
    EXPECT_EQ(Codes(44), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    const auto rows = Rows(44);
    for (size_t k = 0; k < rows.size(); ++k)
        ExpectFields(rows[k], {{8, k % 2 == 0 ? "2" : "1"}, {16, "314"}});

    // Edition 1205: 12 and 5, the year written 20 and 5.
    conversions.clear();
    WriteFile("12%C2%AA%20205%20ABS%20DAMAS_1.xlsx", RfediRanking({RfediLine("7")}));
    ASSERT_EQ(Import(44, 1205), 1);
    ASSERT_EQ(conversions.size(), 1u);
    EXPECT_EQ(conversions[0], std::make_pair(std::string("12_205_ABS_DAMAS_1.xlsx"),
                                             std::string("12_205_ABS_DAMAS_1.txt")));
    EXPECT_EQ(Messages("warning"),
              std::vector<std::string>{Missing(ListPath("12%C2%AA%20205%20ABS%20HOMBRES.xlsx"))});
}

// The text is named after the workbook's own name: a folder whose name holds
// ".xlsx" keeps its name.
TEST_F(SpreadsheetListsTest, RfediTextsStayInTheListFolder) {
    const WideString odd = folder.MakeFolder(u"lists/2014.xlsx") + u"/";
    folder.Write(u"lists/2014.xlsx/" + Utf8ToUtf16(kRfedi314[kAbsDamas].download),
                 RfediRanking({RfediLine("1")}));
    ASSERT_EQ(ImportListByNumber(Table(44), 44, 314, odd), 1);
    EXPECT_TRUE(platform::FileExists(odd + Utf8ToUtf16(kRfedi314[kAbsDamas].text)));
    EXPECT_EQ(Codes(44), std::vector<std::string>{"1"});
}

// A competitor ranked twice, in one file or in two, is the first line that
// names the code; headings are never read.
TEST_F(SpreadsheetListsTest, RfediTakesTheFirstLineOfEachCode) {
    WriteFile(kRfedi314[kAbsDamas].download,
              RfediRanking({Joined({"Equipo", "x", "123,45", "00123",
                                    "GARC\xCD"
                                    "A",
                                    "L\xD3PEZ", "Ana", "98", "CAT", "Club X", "U21", "more"}),
                            RfediLine("123", "1", "99", "AGAIN"), RfediLine("456", "123.45"),
                            RfediLine("789", ""), RfediLine("abc"), RfediLine("0")}));
    WriteFile(kRfedi314[kU16Damas].download,
              RfediRanking({RfediLine("123", "7", "05", "U16"), RfediLine("555", "x")}));
    ASSERT_EQ(Import(44, 314), 1);
    EXPECT_EQ(Codes(44), (std::vector<std::string>{"123", "456", "789", "555"}));
    const auto rows = Rows(44);
    ExpectFields(rows[0], {{15, "Equipo"},
                           {21, "12345"},
                           {6, "123"},
                           {4, "GARC\u00CDA L\u00D3PEZ"},
                           {5, "Ana"},
                           {9, "1998"},
                           {13, "CAT"},
                           {14, "Club X"},
                           {10, "U21"},
                           {8, "2"},
                           {16, "314"},
                           {22, "99999"},
                           {25, "99999"}});
    ExpectFields(rows[1], {{21, "12345"}});
    ExpectFields(rows[2], {{21, "0"}}); // an empty cell is 0, not the maximum
    ExpectFields(rows[3], {{21, "0"}, {8, "2"}});
}

TEST_F(SpreadsheetListsTest, RfediYearsFollowTheSeason) {
    platform::ManualClock clock({2015, 3, 1, 12, 0, 0, 0});
    platform::ScopedClock useClock(clock);
    const std::pair<const char*, const char*> years[] = {{"98", "1998"}, {"05", "2005"},
                                                         {"14", "2014"}, {"15", "1915"},
                                                         {"", "2000"},   {"2003", "2003"}};
    std::vector<std::string> lines;
    for (size_t i = 0; i < std::size(years); ++i)
        lines.push_back(RfediLine(std::to_string(i + 1), "1", years[i].first));
    std::string ranking = RfediRanking({});
    for (const std::string& line : lines)
        ranking += line + "\r\n";
    WriteFile(kRfedi314[kAbsHombres].download, ranking);
    ASSERT_EQ(Import(44, 314), 1);
    const auto rows = Rows(44);
    ASSERT_EQ(rows.size(), std::size(years));
    for (size_t i = 0; i < rows.size(); ++i)
        ExpectFields(rows[i], {{9, years[i].second}}, "year '" + std::string(years[i].first) + "'");
}

TEST_F(SpreadsheetListsTest, RfediWithOnlyTheU16MensRanking) {
    WriteFile(kRfedi314[kU16Hombres].download, RfediRanking({RfediLine("1"), RfediLine("2")}));
    ASSERT_EQ(Import(44, 314), 1);
    EXPECT_EQ(Messages("warning"),
              std::vector<std::string>{Missing(ListPath(kRfedi314[kAbsDamas].download))});
    EXPECT_TRUE(Messages("error").empty());
    const auto rows = Rows(44);
    ASSERT_EQ(rows.size(), 2u);
    for (const ListRow& row : rows)
        ExpectFields(row, {{8, "1"}});
}

// The write phase moves the box every eleven records; reading does not.
TEST_F(SpreadsheetListsTest, RfediMovesItsBoxEveryElevenRecords) {
    std::string ranking = RfediRanking({});
    for (int i = 1; i <= 23; ++i)
        ranking += RfediLine(std::to_string(i)) + "\r\n";
    WriteFile(kRfedi314[kAbsDamas].download, ranking);
    ASSERT_EQ(Import(44, 314), 1);
    EXPECT_EQ(progress.Positions(), (std::vector<int>{0, 11, 22, 23}));
    EXPECT_TRUE(progress.Has("max 23"));
}

// A plain file of an older edition in the way is replaced, never imported as
// the new one; a ranking that still cannot take its plain name is reported
// and passed over.
TEST_F(SpreadsheetListsTest, RfediReplacesAnOlderPlainFile) {
    WriteFile(kRfedi314[kAbsDamas].plain, RfediRanking({RfediLine("1")}));
    WriteFile(kRfedi314[kAbsDamas].download, RfediRanking({RfediLine("2")}));
    ASSERT_EQ(Import(44, 314), 1);
    EXPECT_EQ(Codes(44), std::vector<std::string>{"2"});
    EXPECT_EQ(Content(kRfedi314[kAbsDamas].plain), RfediRanking({RfediLine("2")}));
    EXPECT_TRUE(Messages("error").empty());

    // A folder of the plain name cannot be replaced.
    folder.MakeFolder(u"lists/" + Utf8ToUtf16(kRfedi314[kAbsHombres].plain) + u"/in the way");
    WriteFile(kRfedi314[kAbsHombres].download, RfediRanking({RfediLine("3")}));
    WriteFile(kRfedi314[kAbsDamas].download, RfediRanking({RfediLine("4")}));
    boxes.shown.clear();
    ASSERT_EQ(Import(44, 314), 1);
    EXPECT_EQ(Messages("error"), std::vector<std::string>{RefusedRanking(" ABS Hombres")});
    EXPECT_EQ(Codes(44), std::vector<std::string>{"4"});
    EXPECT_TRUE(Exists(kRfedi314[kAbsHombres].download)); // left as it came
}

// Each ranking that fails is named; when none could be read the list keeps
// what it held and the answer is 0.
TEST_F(SpreadsheetListsTest, RfediKeepsTheListWhenEveryRankingFails) {
    Seed(44, {"kept"});
    EXPECT_EQ(Import(44, 314), 0);
    EXPECT_EQ(Messages("error"),
              std::vector<std::string>{Missing(ListPath(kRfedi314[kAbsDamas].download))});
    EXPECT_EQ(progress.made, 0);

    boxes.shown.clear();
    WriteFile(kRfedi314[kAbsDamas].download, RfediRanking({RfediLine("1")}));
    WriteFile(kRfedi314[kAbsHombres].download, RfediRanking({RfediLine("2")}));
    failing.insert(kRfedi314[kAbsDamas].plain);
    MakeUnreadable(kRfedi314[kAbsHombres].text);
    EXPECT_EQ(Import(44, 314), 0);
    EXPECT_EQ(Messages("error"),
              (std::vector<std::string>{RefusedRanking(" ABS Damas"),
                                        RefusedRanking(" ABS Hombres"), kRefused}));
    EXPECT_EQ(Codes(44), std::vector<std::string>{"kept"});
    EXPECT_EQ(progress.log.back(), "destroyed");
    EXPECT_TRUE(progress.Has("close"));
}

// ---- FIS cross-country list for USSA ----

TEST_F(SpreadsheetListsTest, CrossCountryForUssaTakesTheXlsBeforeTheXlsx) {
    const std::string sheet = Joined({"F", "3505123", "Smith", "Jane"}) + "\r\n";
    WriteFile("CrossCountry_FIS_List15_4.xlsx", sheet);
    ASSERT_EQ(Import(35, 1504), 1);
    WriteFile("CrossCountry_FIS_List15_4.xls", sheet);
    ASSERT_EQ(Import(35, 1504), 1);
    EXPECT_EQ(conversions, (std::vector<std::pair<std::string, std::string>>{
                               {"CrossCountry_FIS_List15_4.xlsx", "1504.xls"},
                               {"CrossCountry_FIS_List15_4.xls", "1504.xls"}}));
    EXPECT_TRUE(boxes.shown.empty());
}

// Points 27 and 28 are fixed until the update gives a competitor the points
// of the USSA alpine list, joined by the USSA identifier.
TEST_F(SpreadsheetListsTest, CrossCountryForUssaRecordsAndTheirUssaPoints) {
    OpenEvent({{"REGULATION", "41"}, {"LEVEL", "0"}});
    TDbCompetitorsImport& ussa = Table(36);
    ussa.AddRecord(
        {{6, u"U777"}, {21, u"100"}, {22, u"200"}, {23, u"300"}, {24, u"400"}, {25, u"500"}}, 0);
    SetImportedEdition(36, 9);
    WriteLines("CrossCountry_FIS_List15_4.xls",
               {Joined({"Sex", "FIS code", "Last", "First", "Nation", "Born", "DI", "SP", "USSA",
                        "Assoc"}),
                Joined({"F", "3505123", "  Smith ", " Jane", "USA", "1999-04-02", "123,45",
                        "123.45", "  U777", "NENSA", "ignored"}),
                Joined({"X", "3505124", "Doe", "John", "CAN", "2001", "", "", "", ""}),
                Joined({"M", "abc", "Not", "Read"}), Joined({"M", "0", "Not", "Read"})});
    ASSERT_EQ(Import(35, 1504), 1);
    const auto rows = Rows(35);
    ASSERT_EQ(rows.size(), 2u);
    ExpectFields(rows[0], {{6, "3505123"},
                           {8, "2"},
                           {4, "Smith"},
                           {5, "Jane"},
                           {12, "USA"},
                           {9, "1999"},
                           {7, "U777"},
                           {32, "NENSA"},
                           {21, "12345"},
                           {22, "12345"},
                           {23, "99999"},
                           {27, "100"},
                           {28, "200"},
                           {29, "300"},
                           {30, "400"},
                           {31, "500"},
                           {16, "1504 (USSA:9)"}});
    ExpectFields(rows[1], {{6, "3505124"},
                           {8, "0"},
                           {21, "0"},
                           {22, "0"},
                           {23, "99999"},
                           {24, "99999"},
                           {25, "99999"},
                           {27, "99000"},
                           {28, "99000"},
                           {29, "99999"},
                           {31, "99999"},
                           {16, "1504"}});
    EXPECT_TRUE(Exists("1504.xls"));
}

// ---- The spreadsheet program ----

using SpreadsheetProgramSetting = ListImportTest;

// The program settings name the spreadsheet program; without the setting it
// is "soffice" on PATH. The time-outs stay as they were.
TEST_F(SpreadsheetProgramSetting, NamesTheProgramThatConverts) {
    platform::TSheetConverter before = GetSpreadsheetConverter();
    before.FirstTimeoutMs = 12345;
    ConverterGuard guard(before);
    ConverterStandIn standIn("printf 'x\\n' > \"$out/$stem.txt\"");
    TQXDbParameters& settings = *Context().GetSettings();
    settings.WriteWideString(kSpreadsheetConverterKey, u" " + standIn.script + u" ");
    ApplySpreadsheetConverterSetting(settings);
    EXPECT_EQ(GetSpreadsheetConverter().Program, standIn.script);
    EXPECT_EQ(GetSpreadsheetConverter().FirstTimeoutMs, 12345);
    ASSERT_TRUE(ConvertSpreadsheetToText(folder.Write(u"list.xls", "x"), folder / u"list.txt"));
    EXPECT_TRUE(standIn.Ran());

    for (const char16_t* unset : {u"", u"  "}) {
        settings.WriteWideString(kSpreadsheetConverterKey, unset);
        ApplySpreadsheetConverterSetting(settings);
        EXPECT_EQ(GetSpreadsheetConverter().Program, u"soffice");
    }
}

// ---- Through LibreOffice ----

// Each list end to end: LibreOffice makes the workbook from a CSV file, and
// the importer reads it through the program's own converter.
class SpreadsheetListsThroughLibreOffice : public ListImportTest {
protected:
    void SetUp() override {
        ListImportTest::SetUp();
        if (!HaveLibreOffice())
            GTEST_SKIP() << "LibreOffice is not installed (scripts/setup.sh installs it)";
        csvFolder = folder.MakeFolder(u"csv") + u"/";
        profile = folder.MakeFolder(u"profile");
    }
    // Writes the CSV file (UTF-8) and saves it as a workbook of the kind in
    // the out folder.
    void MakeSheet(const std::string& stem, const std::string& kind, const std::string& csv,
                   const WideString& outFolder) {
        const WideString path = folder.Write(u"csv/" + Utf8ToUtf16(stem) + u".csv", csv);
        ASSERT_TRUE(MakeWorkbook(path, outFolder, kind, profile));
        ASSERT_TRUE(platform::FileExists(outFolder + Utf8ToUtf16(stem + "." + kind)));
    }

    WideString csvFolder;
    WideString profile;
};

TEST_F(SpreadsheetListsThroughLibreOffice, NskivFromAnXlsWorkbook) {
    MakeSheet("nskiv-skierlijst", "xls",
              "Skier ID,NSKIV nr,Naam,Geslacht,Jaar,Clubcode,Club,Team,x,Baan,SL,RS\n"
              "7,1234,\"De Vries, Jan\",M,1998,C1,M\u00FCller SC,Team A,x,12.5,3,0.25\n"
              "8,1235,J\u00F6rg Jansen,D,2001,C2,Club,,,,,\n",
              listFolder);
    ASSERT_EQ(Import(40, 3), 1);
    EXPECT_TRUE(boxes.shown.empty());
    const auto rows = Rows(40);
    ASSERT_EQ(rows.size(), 2u);
    ExpectFields(rows[0], {{6, "7"},
                           {26, "1234"},
                           {4, "De Vries"},
                           {5, "Jan"},
                           {8, "1"},
                           {9, "1998"},
                           {14, "M\u00FCller SC"},
                           {21, "1250"},
                           {23, "300"},
                           {22, "25"}});
    ExpectFields(rows[1], {{4, "J\u00F6rg Jansen"}, {5, "Jansen"}, {8, "2"}, {21, "0"}});
    EXPECT_TRUE(platform::FileExists(ListPath("NSKIV_alpin.txt")));
}

TEST_F(SpreadsheetListsThroughLibreOffice, RfediFromItsDownloadedWorkbook) {
    platform::ManualClock clock({2015, 3, 1, 12, 0, 0, 0});
    platform::ScopedClock useClock(clock);
    std::string csv;
    for (int i = 1; i <= 8; ++i)
        csv += "heading " + std::to_string(i) + "\n";
    csv += "Equipo,x,123.45,00123,GARC\u00CDA,L\u00D3PEZ,Ana,98,CAT,Club X,U21\n"
           "Equipo,x,7,456,PUIG,ROS,Mar,5,CAT,Club Y,U16\n";
    MakeSheet("abs", "xlsx", csv, csvFolder);
    ASSERT_TRUE(platform::RenameFile(csvFolder + u"abs.xlsx",
                                     ListPath("3%C2%AA%202014%20ABS%20DAMAS_1.xlsx")));
    ASSERT_EQ(Import(44, 314), 1);
    EXPECT_TRUE(Messages("error").empty());
    EXPECT_EQ(Messages("warning").size(), 1u); // the five others are missing
    const auto rows = Rows(44);
    ASSERT_EQ(rows.size(), 2u);
    ExpectFields(rows[0], {{6, "123"},
                           {4, "GARC\u00CDA L\u00D3PEZ"},
                           {5, "Ana"},
                           {9, "1998"},
                           {21, "12345"},
                           {8, "2"},
                           {14, "Club X"}});
    ExpectFields(rows[1], {{6, "456"}, {9, "2005"}, {21, "700"}});
    EXPECT_TRUE(platform::FileExists(ListPath("3_2014_ABS_DAMAS_1.xlsx")));
    EXPECT_TRUE(platform::FileExists(ListPath("3_2014_ABS_DAMAS_1.txt")));
}

TEST_F(SpreadsheetListsThroughLibreOffice, CrossCountryForUssaFromAnXlsxWorkbook) {
    MakeSheet("CrossCountry_FIS_List15_4", "xlsx",
              "Sex,FIS code,Last,First,Nation,Born,DI,SP,USSA,Assoc\n"
              "F,3505123,Smith,Jos\u00E9e,USA,1999,123.45,12,U777,NENSA\n",
              listFolder);
    ASSERT_EQ(Import(35, 1504), 1);
    EXPECT_TRUE(boxes.shown.empty());
    const auto rows = Rows(35);
    ASSERT_EQ(rows.size(), 1u);
    ExpectFields(rows[0], {{6, "3505123"},
                           {8, "2"},
                           {5, "Jos\u00E9e"},
                           {9, "1999"},
                           {7, "U777"},
                           {21, "12345"},
                           {22, "1200"},
                           {27, "99000"},
                           {16, "1504"}});
    EXPECT_TRUE(platform::FileExists(ListPath("1504.xls")));
}

} // namespace
