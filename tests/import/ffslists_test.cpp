// The FFS lists: national lists of five disciplines, homologated slopes, Ski
// Open members and ESF instructors, each from small files in its layout.

#include "import/listimporters.h"

#include "tests/support/list_import_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Fixture for the FFS list imports: each test writes small list files, calls Import with a list
// number and an edition, then checks fields of the stored rows by field number.
class FfsListsTest : public ListImportTest {
protected:
    // The base SetUp must run first so that the clock and OpenEvent act on a prepared fixture; the
    // event set here decides the no-points value the expectations use.
    void SetUp() override {
        ListImportTest::SetUp();
        // The 2026 season; an FFS event of level 1: no points is 99990.
        clock.SetNow({2025, 9, 1, 10, 0, 0, 0});
        OpenEvent({{"REGULATION", "0"}, {"LEVEL", "1"}, {"DISCIPLINE_TYPE", "1"}});
    }

    // A competitor of "CoureurFFS.txt".
    static std::string Competitor(const std::string& code, const std::string& name, int club,
                                  int esfClub, const std::string& date = "") {
        // Builds one 19-column line separated by semicolons, with the code in column 1, the club
        // number in column 8, the date in column 9 and the ESF club number in column 19; columns
        // not set stay empty.
        return Columns(19,
                       {{1, code},
                        {2, name},
                        {3, "Anna"},
                        {4, "D"},
                        {5, "2001-02-03"},
                        {6, "FRA"},
                        {7, "MB"},
                        {8, std::to_string(club)},
                        {9, date},
                        {19, std::to_string(esfClub)}},
                       ";");
    }
    void WriteSharedFiles() {
        // Four competitors: MARTIN has club 12 and ESF club 5, PETIT has ESF club 0, GRAND has ESF
        // club 6, which Clubesf.txt does not list, and the last has no code; three rows are
        // expected, so the competitor without a code is not listed.
        WriteLines("CoureurFFS.txt",
                   {Competitor("FFS2100123", "MARTIN", 12, 5, "2015-01-31"),
                    Competitor("FFS2100124", "PETIT", 12, 0),
                    Competitor("FFS2100125", "GRAND", 13, 6), Competitor("", "SANSCODE", 12, 5)});
        // Club lines carry the number in column 1, the name in column 5 and an extra text in
        // column 6; the line with "x" as its number sits among them.
        WriteLines("club.txt",
                   {"12;x;x;x;CS Val Nivora;Divers 12", "13;x;x;x;SC Mont", "x;x;x;x;Rien"});
        WriteLines("Clubesf.txt", {"5;ESF Val Nivora", "0;ESF Zero"});
        // Team lines give the discipline in column 1, the season in column 3, the number without
        // its "FFS" prefix in column 5 and the team name in column 8.
        WriteLines("coureurequipe.txt",
                   {"ALP;x;2026;x;2100123;x;x;Equipe A", "ALP;x;2024;x;2100124;x;x;Equipe B",
                    "SB;x;2026;x;2100125;x;x;Equipe SB", "TELE;x;2026;x;2100124;x;x;Equipe T"});
    }
};

} // namespace

TEST_F(FfsListsTest, TheAlpineListJoinsPointsClubsEsfClubsAndTeams) {
    WriteSharedFiles();
    // Each ranking line is code;ranking code;x;points, and points are stored in hundredths.
    // MARTIN's AAU 45.5 and FAU 40 both go to field 21, which expects 4000 rather than 4550.
    // PETIT's AAU of 1500 would be 150000 and is capped. GRAND's FNBR is not an alpine code, and
    // the line without a code adds no row.
    WriteLines("classementFFSALP031.txt",
               {"FFS2100123;AAU;x;45.5", "FFS2100123;FAU;x;40", "FFS2100124;AAU;x;1500",
                "FFS2100125;FNBR;x;3", ";AAU;x;1"});
    // The first argument selects the list, the second is the edition that lands in field 16; a
    // return of 1 means the list was imported.
    ASSERT_EQ(Import(11, 31), 1);
    const auto rows = Rows(11);
    ASSERT_EQ(rows.size(), 3u);
    // The team name of the current season over the ESF club over the club.
    ExpectFields(rows[0], {{6, "FFS2100123"},
                           {4, "MARTIN"},
                           {8, "2"},
                           {9, "2001"},
                           {12, "FRA"},
                           {13, "EQ"},
                           {14, "Equipe A"},
                           {32, "Divers 12"},
                           {20, "42035"},
                           {21, "4000"},
                           {22, "99990"},
                           {25, "99990"},
                           {27, "99990"},
                           {28, "99990"},
                           {16, "31"}});
    // A member of an older season is "EQ" with his club; points above the
    // maximum are the maximum.
    ExpectFields(rows[1], {{13, "EQ"}, {14, "CS Val Nivora"}, {21, "99990"}, {20, "0"}});
    // Another discipline's team does not count; an ESF club number without a
    // club keeps the club.
    ExpectFields(rows[2], {{13, "MB"}, {14, "SC Mont"}, {32, ""}, {21, "99990"}});
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FfsListsTest, EachDisciplineReadsItsRankingCodes) {
    WriteSharedFiles();
    // Nordic codes map FFU to field 21, FBU to 22, FPU to 23, FOU to 24, FTU to 27 and FKU to 28,
    // so 30.25 becomes 3025.
    WriteLines("classementFFSNORD031.txt",
               {"FFS2100123;FFU;x;45.5", "FFS2100123;FBU;x;30.25", "FFS2100123;FOU;x;80",
                "FFS2100124;FTU;x;5", "FFS2100124;FKU;x;6", "FFS2100124;FPU;x;70",
                "FFS2100124;FFU;x;60"});
    ASSERT_EQ(Import(12, 31), 1);
    auto rows = Rows(12);
    // Field 25 holds the best of the four cross-country rankings.
    ExpectFields(rows[0], {{21, "4550"},
                           {22, "3025"},
                           {23, "99990"},
                           {24, "8000"},
                           {25, "3025"},
                           {27, "99990"},
                           {28, "99990"}});
    // PETIT's best is min(6000, 7000) = 6000; FTU 5 and FKU 6 become 500 and 600.
    ExpectFields(rows[1], {{21, "6000"}, {23, "7000"}, {25, "6000"}, {27, "500"}, {28, "600"}});
    ExpectFields(rows[2], {{21, "99990"}, {25, "99990"}});

    // Snowboard: no maximum, 0 without points; edition 212 keeps the FFS
    // clubs; only "SB" team lines count.
    WriteLines("classementFFSSB212.txt", {"FFS2100123;FNPAR;x;12345", "FFS2100123;FNBR;x;2",
                                          "FFS2100123;FNHP;x;3", "FFS2100123;AAU;x;4"});
    // FNPAR 12345 gives 1234500, above the alpine cap, and is kept. Fields without a line hold 0,
    // not 99990, and AAU is ignored here.
    ASSERT_EQ(Import(15, 212), 1);
    rows = Rows(15);
    ExpectFields(rows[0], {{21, "1234500"},
                           {22, "200"},
                           {23, "300"},
                           {24, "0"},
                           {27, "0"},
                           {13, "MB"},
                           {14, "CS Val Nivora"}});
    ExpectFields(rows[2], {{13, "EQ"}, {14, "Equipe SB"}});
    // With edition 213 the same member shows the ESF club name in field 14 instead of the FFS club
    // name.
    WriteLines("classementFFSSB213.txt", {"FFS2100123;FNPAR;x;1"});
    ASSERT_EQ(Import(15, 213), 1);
    ExpectFields(Rows(15)[0], {{14, "ESF Val Nivora"}});

    // Freestyle and telemark: every team line counts.
    WriteLines("classementFFSFS031.txt", {"FFS2100123;FRBO;x;1", "FFS2100123;FRHP;x;2",
                                          "FFS2100123;FRSLS;x;3", "FFS2100123;FRSX;x;4"});
    // FRBO, FRHP, FRSLS and FRSX fill fields 21 to 24, and field 25 is 0. PETIT's TELE team and
    // GRAND's SB team both make them "EQ".
    ASSERT_EQ(Import(14, 31), 1);
    rows = Rows(14);
    ExpectFields(rows[0], {{21, "100"}, {22, "200"}, {23, "300"}, {24, "400"}, {25, "0"}});
    ExpectFields(rows[1], {{13, "EQ"}, {14, "Equipe T"}});
    ExpectFields(rows[2], {{13, "EQ"}, {14, "Equipe SB"}});
    // Telemark caps FMU 100000 to 99990, and GRAND still shows his SB team.
    WriteLines("classementFFSTM031.txt", {"FFS2100125;FMU;x;100000", "FFS2100125;AAU;x;1"});
    ASSERT_EQ(Import(16, 31), 1);
    ExpectFields(Rows(16)[2], {{21, "99990"}, {13, "EQ"}, {14, "Equipe SB"}});
}

TEST_F(FfsListsTest, TheTeamFileMayBeMissingTheEsfClubFileMayNot) {
    WriteSharedFiles();
    WriteLines("classementFFSALP031.txt", {"FFS2100123;AAU;x;45.5"});
    // With no team file the import still returns 1 and reports one error naming the path; MARTIN
    // falls back to "MB" and the ESF club name.
    std::filesystem::remove(platform::FsPath(ListPath("coureurequipe.txt")));
    ASSERT_EQ(Import(11, 31), 1);
    ASSERT_EQ(Messages("error").size(), 1u);
    EXPECT_NE(Messages("error")[0].find(platform::Utf16ToUtf8(ListPath("coureurequipe.txt"))),
              std::string::npos);
    ExpectFields(Rows(11)[0], {{13, "MB"}, {14, "ESF Val Nivora"}});

    // An unreadable team file counts as missing.
    WriteSharedFiles();
    MakeUnreadable("coureurequipe.txt");
    boxes.shown.clear();
    ASSERT_EQ(Import(11, 31), 1);
    EXPECT_EQ(Messages("error").size(), 1u);
    ExpectFields(Rows(11)[0], {{13, "MB"}});

    // The team file is still unreadable, so this import adds a second error, and errors[1] is the
    // one for the missing ESF club file.
    std::filesystem::remove(platform::FsPath(ListPath("Clubesf.txt")));
    boxes.shown.clear();
    const std::string counter = ChangeCounter(11);
    // A missing ESF club file aborts the import with 0. The unchanged change counter and the three
    // old rows show that the stored list is left untouched.
    EXPECT_EQ(Import(11, 31), 0);
    const auto errors = Messages("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find(platform::Utf16ToUtf8(ListPath("Clubesf.txt"))), std::string::npos);
    EXPECT_EQ(ChangeCounter(11), counter);
    EXPECT_EQ(Rows(11).size(), 3u);
}

// ---- Slopes ----

TEST_F(FfsListsTest, SlopesTakeTheirHeightsInHundredths) {
    // The heading line is skipped. Field 22 is column 19 in hundredths (12 gives 1200), and field
    // 21 adds column 21 to it: 12 + 3.5 = 15.5 gives 1550. Columns 14 and 16 are trimmed and
    // stored in fields 34 and 33.
    WriteLines("pistesalp.txt", {"heading",
                                 Columns(21,
                                         {{2, "123"},
                                          {7, "Val Nivora"},
                                          {10, "Combe"},
                                          {11, "SL"},
                                          {12, "M"},
                                          {14, "  FIS-1 "},
                                          {16, "  FFS-2  "},
                                          {19, "12"},
                                          {21, "3.5"}},
                                         ";"),
                                 ""});
    ASSERT_EQ(Import(51, 4), 1);
    auto rows = Rows(51);
    ASSERT_EQ(rows.size(), 2u);
    ExpectFields(rows[0], {{1, "123"},
                           {4, "Val Nivora"},
                           {5, "Combe"},
                           {10, "SL"},
                           {11, "M"},
                           {21, "1550"},
                           {22, "1200"},
                           {33, "FFS-2"},
                           {34, "FIS-1"},
                           {16, "4"}});
    // An empty line is a slope without texts, at height 0.
    ExpectFields(rows[1], {{4, ""}, {21, "0"}, {22, "0"}, {33, ""}});

    // The nordic slope file accepts a comma as the decimal sign, so "1500,5" gives 150050. Column
    // 22 goes to field 23 and column 21 to field 24, and columns 20 and 16 are trimmed into fields
    // 33 and 34.
    WriteLines("Pistenord.txt", {"heading", Columns(22,
                                                    {{2, "7"},
                                                     {7, "Plateau"},
                                                     {10, "Boucle"},
                                                     {16, " H "},
                                                     {18, "1500,5"},
                                                     {19, "1400"},
                                                     {20, " 10 km"},
                                                     {21, "80"},
                                                     {22, "250"}},
                                                    ";")});
    ASSERT_EQ(Import(52, 4), 1);
    ExpectFields(Rows(52)[0], {{1, "7"},
                               {21, "150050"},
                               {22, "140000"},
                               {23, "25000"},
                               {24, "8000"},
                               {33, "10 km"},
                               {34, "H"},
                               {10, ""}});

    // A heading alone empties the list and is an import.
    WriteLines("pistesalp.txt", {"heading"});
    // The edition changes to 5 so that this is a new import of the same list.
    ASSERT_EQ(Import(51, 5), 1);
    EXPECT_TRUE(Rows(51).empty());
}

// ---- Ski Open and ESF ----

TEST_F(FfsListsTest, SkiOpenMembersGetTheirCodesInAPassOfTheirOwn) {
    // Tab-separated members. Column 5 gets an "FFS" prefix, while column 6, when set, is the code,
    // prefixed "ESF" unless it already starts with it. Column 17 "12,5" becomes 1250 hundredths
    // and column 18 is kept as a whole number.
    WriteLines("AdherentSkiOpen.txt",
               {Columns(18,
                        {{2, "DURAND"},
                         {3, "Eva"},
                         {4, "1990-07-14"},
                         {5, "123456"},
                         {7, "M"},
                         {8, "1 rue"},
                         {9, "Bat B"},
                         {10, "note"},
                         {11, "75001"},
                         {12, "Paris"},
                         {13, "France"},
                         {17, "12,5"},
                         {18, "12"}},
                        "\t"),
                Columns(18, {{5, "1985"}, {6, "ESF1234567"}, {7, "F"}, {18, "abc"}}, "\t"),
                Columns(18, {{6, "1234567890"}, {7, "m"}}, "\t"), ""});
    ASSERT_EQ(Import(39, 0), 1);
    const auto rows = Rows(39);
    ASSERT_EQ(rows.size(), 4u);
    ExpectFields(rows[0], {{6, "FFS123456"},
                           {4, "DURAND"},
                           {5, "Eva"},
                           {19, "33068"},
                           {9, "1990"},
                           {8, "1"},
                           {33, "1 rue"},
                           {34, "Bat B"},
                           {17, "note"},
                           {35, "75001"},
                           {36, "Paris"},
                           {37, "France"},
                           {21, "1250"},
                           {22, "12"},
                           {16, "0"}});
    // Sex "F" gives 2. Column 5 holds 1985 and gives the year, and the non-numeric column 18 gives
    // 99990.
    ExpectFields(rows[1], {{6, "ESF1234567"}, {9, "1985"}, {8, "2"}, {22, "99990"}});
    // Lower-case "m" gives 0, so the sex match is case-sensitive; with no date the year is 0.
    ExpectFields(rows[2], {{6, "ESF1234567890"}, {8, "0"}, {9, "0"}});
    // The trailing empty line still adds a row, with only the bare "FFS" prefix as its code.
    ExpectFields(rows[3], {{6, "FFS"}, {21, "0"}});
    // The caption sequence is import, then the code pass, then import again, so the code pass runs
    // between two import steps.
    EXPECT_EQ(progress.captions,
              (std::vector<WideString>{
                  u"Importation - Liste des adh\u00E9rents Ski Open",
                  u"R\u00E9cup\u00E9ration des codes coureurs - Liste des adh\u00E9rents Ski Open",
                  u"Importation - Liste des adh\u00E9rents Ski Open"}));
}

TEST_F(FfsListsTest, EsfInstructorsSkipTheRetired) {
    // Two heading lines are skipped. Column 2 loses its dash and gets "FFS" ("01-2345" gives
    // FFS012345), while "abc" gives an empty code. Only the upper-case "RETRAI" is dropped;
    // "retrai" stays. Dates are day/month/year, so 03/11/1975 gives 27701.
    WriteLines(
        "Moniteur.txt",
        {"heading 1", "heading 2",
         Columns(9,
                 {{2, "01-2345"},
                  {3, "DUPONT"},
                  {4, "Jean"},
                  {5, "M"},
                  {6, "ESF Val"},
                  {7, "NULL"},
                  {8, "ACTIF"},
                  {9, "03/11/1975"}},
                 "\t"),
         Columns(9, {{2, "abc"}, {5, "MLE"}, {6, "ESF A"}, {7, "ESF B"}, {9, "01/02/1980"}}, "\t"),
         Columns(9, {{2, "5"}, {3, "OLD"}, {8, "RETRAI"}}, "\t"),
         Columns(9, {{2, "6"}, {3, "LOW"}, {5, "Mme"}, {6, "ESFNULL"}, {8, "retrai"}}, "\t")});
    ASSERT_EQ(Import(42, 0), 1);
    const auto rows = Rows(42);
    ASSERT_EQ(rows.size(), 3u);
    ExpectFields(rows[0], {{6, "FFS012345"},
                           {4, "DUPONT"},
                           {5, "Jean"},
                           {8, "1"},
                           {15, "ESF Val"},
                           {9, "1975"},
                           {19, "27701"}});
    // Columns 6 and 7 are joined with "|" when column 7 is not "NULL"; "MLE" gives 2.
    ExpectFields(rows[1], {{6, ""}, {8, "2"}, {15, "ESF A|ESF B"}, {19, "29252"}});
    // "ESFNULL" is stored as "ESF", "Mme" gives 0, and no date gives year 0 and day number 0.
    ExpectFields(rows[2], {{6, "FFS6"}, {4, "LOW"}, {8, "0"}, {15, "ESF"}, {9, "0"}, {19, "0"}});

    // Headings alone: an empty list, imported.
    WriteLines("Moniteur.txt", {"heading 1", "heading 2"});
    ASSERT_EQ(Import(42, 0), 1);
    EXPECT_TRUE(Rows(42).empty());
}

TEST_F(FfsListsTest, SkiOpenAndEsfListsMissingSayNothing) {
    // The seeded code must survive: a missing Ski Open or ESF file returns 0 and shows no box,
    // starts no progress and changes no row.
    Seed(39, {"kept"});
    EXPECT_EQ(Import(39, 0), 0);
    EXPECT_EQ(Import(42, 0), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(progress.made, 0);
    EXPECT_EQ(Codes(39), std::vector<std::string>{"kept"});
}
