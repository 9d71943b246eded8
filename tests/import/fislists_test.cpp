// The FIS lists: the points lists of every discipline, the telemark lists and
// the FIS lists in the FFS's file set, each from small files in its layout.

#include "import/listimporters.h"

#include "tests/support/list_import_fixture.h"

#include <gtest/gtest.h>

namespace {

using FisListsTest = ListImportTest;

std::string Tabs(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& f : fields)
        line += (line.empty() ? "" : "\t") + f;
    return line;
}

// A competitors line: key, code, name, first name, sex, birth date, nation,
// club, association.
std::string Competitor(const std::string& key, const std::string& code, const std::string& name,
                       const std::string& sex, const std::string& birth) {
    return Tabs({key, "A", code, name, "Anna", sex, birth, "FRA", "x", "CS Nivora", "FFS"});
}
std::string Points(const std::string& key, const std::string& code, const std::string& points) {
    return Tabs({"1", "x", key, code, points});
}

} // namespace

TEST_F(FisListsTest, PointsListsJoinThePointsOfEachDisciplineToTheirCompetitor) {
    WriteLines("AL007com.csv", {Tabs({"Listid", "Status", "Fiscode", "Lastname", "Firstname",
                                      "Gender", "Birthdate", "Nation", "X", "Club", "Association"}),
                                Tabs({"4711", "O", "51234", "MARTIN", "Paul", "M", "1998-03-12",
                                      "FRA", "x", "CS Val Nivora", "FFS"}),
                                Competitor("4712", "51235", "PETIT", "L", ""),
                                Competitor("0", "51236", "ZERO", "W", "2001-01-01"),
                                Competitor("4713", "51237", "VIDE", "", "2003-05-06")});
    WriteLines("AL007pts.csv",
               {Points("4711", "SL", "12,5"), Points("4711", "DH", "0.005"),
                Points("4711", "GS", "30"), Points("4711", "GS", "31.5"), Points("4711", "sl", "5"),
                Points("4711", "SC", ""), Points("0", "SG", "5"), Points("4712", "SG", "7.25"),
                Points("4713", "DI", "9")});
    ASSERT_EQ(Import(1, 7), 1);
    const auto rows = Rows(1);
    ASSERT_EQ(rows.size(), 3u);
    ExpectFields(rows[0], {{6, "51234"},
                           {4, "MARTIN"},
                           {5, "Paul"},
                           {8, "1"},
                           {9, "1998"},
                           {12, "FRA"},
                           {14, "CS Val Nivora"},
                           {32, "FFS"},
                           {16, "7"},
                           {21, "1"},
                           {22, "99999"},
                           {23, "3150"},
                           {24, "1250"},
                           {25, "99999"},
                           {2, ""}});
    ExpectFields(rows[1], {{6, "51235"}, {8, "2"}, {22, "725"}, {21, "99999"}, {24, "99999"}});
    // No sex a test accepts, and a discipline code of another list.
    ExpectFields(rows[2], {{6, "51237"}, {8, "0"}, {21, "99999"}});
    EXPECT_TRUE(boxes.shown.empty());

    // Importing again replaces the records; the keys go on from the table's.
    ASSERT_EQ(Import(1, 7), 1);
    EXPECT_EQ(Rows(1).size(), 3u);
    EXPECT_EQ(lists.QueryValue("SELECT MIN(C_IDX) FROM TLIST1"), "4");
}

TEST_F(FisListsTest, EveryVariantHasItsFilesItsDisciplineCodesAndItsNoPointsValue) {
    struct Case {
        int list;
        const char* prefix;
        std::vector<const char*> codes; // fields 21 on
        const char* foreignCode;        // a code of another list, ignored
        const char* noPoints;
    } cases[] = {
        {1, "AL", {"DH", "SG", "GS", "SL", "SC"}, "DI", "99999"},
        {6, "SS", {"0", "1", "2"}, "DH", "99999"},
        {7, "CC", {"DI", "SP"}, "DH", "99999"},
        {8, "MA", {"DH", "SG", "GS", "SL", "SC"}, "AE", "99999"},
        {9, "FS", {"AE", "MO", "SX", "HP", "SS"}, "DH", "0"},
        {10, "SB", {"PAR", "SBX", "HP", "BA", "SBS"}, "SX", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string prefix = c.prefix;
        WriteLines(prefix + "012com.csv", {Competitor("4711", "51234", "MARTIN", "M", "1998")});
        std::string points;
        for (size_t i = 0; i < c.codes.size(); ++i)
            points += Points("4711", c.codes[i], std::to_string(i + 1) + ",5") + "\r\n";
        WriteFile(prefix + "012pts.csv", points + Points("4711", c.foreignCode, "77") + "\r\n");
        ASSERT_EQ(Import(c.list, 12), 1);
        const auto rows = Rows(c.list);
        ASSERT_EQ(rows.size(), 1u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(rows[0].at(21 + static_cast<int>(i)),
                      i < c.codes.size() ? std::to_string(i + 1) + "50" : c.noPoints)
                << "field " << 21 + i;
    }
}

TEST_F(FisListsTest, APointsListNamesTheFirstMissingFile) {
    WriteLines("FS007com.csv", {Competitor("4711", "51234", "MARTIN", "M", "1998")});
    Seed(9, {"old"});
    const std::string counter = ChangeCounter(9);
    EXPECT_EQ(Import(9, 7), 0);
    ASSERT_EQ(Messages("error").size(), 1u);
    EXPECT_EQ(Messages("error")[0],
              "Le fichier " + platform::Utf16ToUtf8(ListPath("FS007pts.csv")) +
                  " n'existe pas. (T\u00E9l\u00E9charger la liste ou s\u00E9lectionner le bon "
                  "dossier)");
    EXPECT_EQ(Codes(9), std::vector<std::string>{"old"});
    EXPECT_EQ(ChangeCounter(9), counter);
    EXPECT_EQ(progress.made, 0);
}

TEST_F(FisListsTest, AFileIsFoundWhateverTheCaseOfItsName) {
    WriteLines("sb003COM.CSV", {Competitor("4711", "51234", "MARTIN", "M", "1998")});
    WriteLines("SB003pts.csv", {Points("4711", "SBX", "3")});
    ASSERT_EQ(Import(10, 3), 1);
    ExpectFields(Rows(10).at(0), {{6, "51234"}, {22, "300"}});
}

// ---- Telemark ----

TEST_F(FisListsTest, TelemarkMergesItsFourFilesIntoOneRecordPerCompetitor) {
    WriteLines("M-CL-0007-B.csv", {"Code;Name;Firstname;Nation;Points", "100;ALPHA;Al;NOR;12,34",
                                   "200;BRAVO;Bo;SWE;20", "200;BRAVO2;Bo;SWE;21"});
    WriteLines("L-CL-0007-B.csv", {"300;CHARLIE;Cy;FRA;30.5", "100;ALPHA-L;Al;XXX;11"});
    WriteLines("M-SP-0007-B.csv",
               {"100;ALPHA-S;Al;YYY;5", "200;BRAVO;Bo;SWE;6", "400;DELTA;Di;GER;7"});
    WriteLines("L-SP-0007-B.csv", {"500;ECHO;Ec;ITA;8", "500;ECHO;Ec;ITA;9"});
    ASSERT_EQ(Import(2, 7), 1);
    EXPECT_TRUE(boxes.shown.empty());
    const auto rows = Rows(2);
    ASSERT_EQ(rows.size(), 6u);
    // Names and nation from the file where the competitor came first; a
    // later line of the same file and points kind replaces the points.
    ExpectFields(
        rows[0],
        {{6, "100"}, {4, "ALPHA"}, {12, "NOR"}, {8, "1"}, {21, "1100"}, {22, "500"}, {16, "7"}});
    // A code repeated in the men's classic file is two competitors; the
    // sprint lines join the second.
    ExpectFields(rows[1], {{6, "200"}, {4, "BRAVO"}, {21, "2000"}, {22, "99999"}});
    ExpectFields(rows[2], {{6, "200"}, {4, "BRAVO2"}, {21, "2100"}, {22, "600"}});
    ExpectFields(rows[3], {{6, "300"}, {8, "2"}, {21, "3050"}, {22, "99999"}});
    ExpectFields(rows[4], {{6, "400"}, {8, "1"}, {21, "99999"}, {22, "700"}});
    ExpectFields(rows[5], {{6, "500"}, {8, "2"}, {21, "99999"}, {22, "900"}});
    // The position moves every 11 competitors.
    EXPECT_EQ(progress.Positions(), (std::vector<int>{0, 6}));
}

TEST_F(FisListsTest, TelemarkGoesOnWithTheFilesThatCanBeRead) {
    WriteLines("L-SP-0007-B.csv", {"500;ECHO;Ec;ITA;8"});
    WriteLines("M-SP-0007-B.csv", {"400;DELTA;Di;GER;7"});
    MakeUnreadable("M-SP-0007-B.csv");
    ASSERT_EQ(Import(2, 7), 1);
    ASSERT_EQ(Messages("warning").size(), 1u);
    const std::string missing =
        platform::Utf16ToUtf8(ListPath("M-CL-0007-B.csv") + u", " + ListPath("L-CL-0007-B.csv") +
                              u", " + ListPath("M-SP-0007-B.csv"));
    EXPECT_EQ(Messages("warning")[0],
              "Le fichier " + missing +
                  " n'existe pas. (T\u00E9l\u00E9charger la liste ou s\u00E9lectionner le bon "
                  "dossier)");
    const auto rows = Rows(2);
    ASSERT_EQ(rows.size(), 1u);
    ExpectFields(rows[0], {{6, "500"}, {8, "2"}, {21, "99999"}, {22, "800"}});

    // None left: an error, nothing imported, no progress box.
    MakeUnreadable("L-SP-0007-B.csv");
    const int made = progress.made;
    EXPECT_EQ(Import(2, 7), 0);
    EXPECT_EQ(Messages("error").size(), 1u);
    EXPECT_EQ(Rows(2).size(), 1u);
    EXPECT_EQ(progress.made, made);
}

// ---- FIS lists for the FFS ----

class FisListsForFfsTest : public FisListsTest {
protected:
    void SetUp() override {
        FisListsTest::SetUp();
        // The 2026 season runs from August 2025.
        clock.SetNow({2025, 9, 1, 10, 0, 0, 0});
    }
    void WriteAlpineFiles() {
        WriteLines("ClassementFISALP031.txt",
                   {"6530001;IADH;x;45.5", "6530001;IASL;x;12", "6530001;IASL;x;11.75",
                    "6530002;IAGS;x;123456", "6530002;IFDI;x;3", ";IADH;x;1", "6530003;iadh;x;1"});
        WriteLines("CoureurFISALP.txt",
                   {"6530001;MARTIN;Paul;M;1994-03-12;FRA;MB;12;x;x;x;x;x;x;x;FFS-2100123",
                    "6530002;PETIT;Luce;D;;FRA;DA;99;x;x;x;x;x;x;x;2100999",
                    ";SANS;Code;M;1990;FRA;MB;12", "6530003;GRAND;Leo;M;19x4;FRA;AP;0;"});
        WriteLines("correspondancealp.txt",
                   {"6530001;FFS2100123", "6530002;FFS2100999", "6530003;FFS77"});
        // Team members: 2100123 of the current season, 2100999 of an older
        // one, 77 of another discipline.
        WriteLines("coureurequipe.txt",
                   {"ALP;x;2026;x;2100123;x;x;Equipe de France A",
                    "ALP;x;2024;x;2100999;x;x;Equipe B", "FOND;x;2026;x;77;x;x;Equipe Fond"});
        WriteLines("club.txt", {"12;x;x;x;CS Val Nivora;x", "x;x;x;x;Sans numero", "0;x;x;x;Zero"});
    }
};

TEST_F(FisListsForFfsTest, TheAlpineListJoinsPointsClubsAndTeamMembers) {
    WriteAlpineFiles();
    ASSERT_EQ(Import(3, 31), 1);
    const auto rows = Rows(3);
    ASSERT_EQ(rows.size(), 3u);
    // Points of two disciplines, the later line of a discipline counting;
    // the team of the current season replaces the club.
    ExpectFields(rows[0], {{6, "6530001"},
                           {4, "MARTIN"},
                           {5, "Paul"},
                           {8, "1"},
                           {9, "1994"},
                           {12, "FRA"},
                           {13, "EQ"},
                           {14, "Equipe de France A"},
                           {21, "4550"},
                           {22, "99999"},
                           {23, "99999"},
                           {24, "1175"},
                           {25, "99999"},
                           {16, "31"}});
    // A team member of an older season keeps his committee letters "EQ"
    // but not a team name; points above the maximum are the maximum; no
    // birth date gives year 0; a club number without a club leaves field 14.
    ExpectFields(
        rows[1],
        {{6, "6530002"}, {13, "EQ"}, {14, ""}, {23, "99999"}, {21, "99999"}, {9, "0"}, {8, "2"}});
    // Another discipline's team and a lower-case code count for nothing.
    ExpectFields(rows[2], {{6, "6530003"}, {13, "AP"}, {14, ""}, {21, "99999"}, {9, "0"}});
    // Every competitor line counts for the progress, the skipped one too.
    EXPECT_TRUE(progress.Has("max 4"));
}

TEST_F(FisListsForFfsTest, TheNordicListReadsItsTwoFilesAndItsOwnCodes) {
    WriteLines("ClassementFISFOND031.txt",
               {"3500001;IFDI;x;20,5", "3500001;IFSP;x;30", "3500001;IADH;x;1"});
    WriteLines("CoureurFISFOND.txt", {"3500001;NORD;Ola;M;1999-01-01;NOR;X;12"});
    ASSERT_EQ(Import(46, 31), 1);
    const auto rows = Rows(46);
    ASSERT_EQ(rows.size(), 1u);
    // No club or committee: those columns belong to the alpine list.
    ExpectFields(rows[0], {{6, "3500001"},
                           {21, "2050"},
                           {22, "3000"},
                           {23, "99999"},
                           {13, ""},
                           {14, ""},
                           {9, "1999"}});
}

TEST_F(FisListsForFfsTest, EachAlpineFileIsRequiredInItsOrder) {
    const char* files[] = {"ClassementFISALP031.txt", "CoureurFISALP.txt", "correspondancealp.txt",
                           "coureurequipe.txt", "club.txt"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        WriteAlpineFiles();
        std::filesystem::remove(platform::FsPath(ListPath(name)));
        boxes.shown.clear();
        EXPECT_EQ(Import(3, 31), 0);
        ASSERT_EQ(Messages("error").size(), 1u);
        EXPECT_NE(Messages("error")[0].find(platform::Utf16ToUtf8(ListPath(name))),
                  std::string::npos);
    }
}
