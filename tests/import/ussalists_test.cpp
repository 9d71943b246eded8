// The USSA lists, the FIS alpine list in the USSA's form, and the update that
// joins the USSA alpine points to the FIS list for USSA.

#include "import/listimporters.h"

#include "tests/support/list_import_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using UssaListsTest = ListImportTest;

// A line of the USSA's FIS list: the name column of 28 characters, then the
// values.
std::string FisLine(const std::string& name, const std::string& tail) {
    // Pads or cuts the name to exactly 28 characters. A longer name is cut off, a shorter one is
    // filled with spaces, and the tail then starts at column 28.
    std::string line = name;
    line.resize(28, ' ');
    return line + tail;
}

} // namespace

// Import(5, 123) reads FLM123 and then FLW123. The NOCOMMA line, whose name has no comma, and the
// empty line give no record, which is why five men's lines and one women's line make four rows.
TEST_F(UssaListsTest, TheFisListForUssaSplitsItsNameColumnAndReadsItsValues) {
    WriteLines("FLM123",
               {FisLine("SMITH, John", ",USA,6530001,M,1991-02-03,12.5,,30,40.25,50,  5432,E1"),
                FisLine("DE LA, CRUZ, Ana", ",ESP,65A01,F,91-02-03,1,2,3,4,5"), "SHORT, Sam",
                FisLine("NOCOMMA", ",USA,1,M"), ""});
    // The name column is trimmed on both sides of its comma. This women's line carries the letter
    // L, yet the record below expects sex 2.
    WriteLines("FLW123", {FisLine("  JONES , Mary  ", ",CAN,6530009,L,1995,,,,,")});
    ASSERT_EQ(Import(5, 123), 1);
    const auto rows = Rows(5);
    ASSERT_EQ(rows.size(), 4u);
    // Points are read as hundredths: 12.5 gives 1250 and 40.25 gives 4025. An empty value gives 0
    // in this list. The region E1 joined to the trimmed id 5432 makes E15432 in field 7. Fields 27
    // and 31 hold 99000 because no USSA alpine list has been joined.
    ExpectFields(rows[0], {{4, "SMITH"},
                           {5, "John"},
                           {12, "USA"},
                           {6, "6530001"},
                           {8, "1"},
                           {9, "1991"},
                           {21, "1250"},
                           {24, "0"},
                           {23, "3000"},
                           {22, "4025"},
                           {25, "5000"},
                           {13, "E1"},
                           {7, "E15432"},
                           {27, "99000"},
                           {31, "99000"},
                           {16, "123"}});
    // Split at the last comma; a code with letters reads 0.
    ExpectFields(rows[1], {{4, "DE LA, CRUZ"}, {5, "Ana"}, {6, "0"}, {8, "2"}, {21, "100"}});
    // A short line still gives a record, with an empty tail.
    ExpectFields(rows[2],
                 {{4, "SHORT"}, {5, "Sam"}, {6, "0"}, {8, "0"}, {12, ""}, {21, "0"}, {7, ""}});
    // The women follow the men.
    ExpectFields(rows[3], {{4, "JONES"}, {5, "Mary"}, {6, "6530009"}, {8, "2"}, {9, "1995"}});
}

// Lists 36 and 37 both read NLM012 and NLW012, list 38 reads MAS012 and list 54 reads NLO012, all
// as edition 12.
TEST_F(UssaListsTest, UssaListsReadTheirColumnMaps) {
    const std::string heading = "TYPE,LAST_NAME,FIRST_NAME,REGION,ID,SEX,BIRTH,P8,P9,P10,P11,P12";
    // The leading spaces of the type and the space inside the region E 1 are dropped, so the code
    // joins region and id as E15432. The NOID line, with no id, gives no record, and the heading
    // line gives none either.
    WriteLines("NLM012", {heading, "  A,SMITH, John ,E 1,5432,M,1991-02-03,12.5,,30,40.25,50",
                          "A,NOID,Sam,E1,,M,1990"});
    WriteLines("NLW012", {heading, "B,JONES,Mary,W 2,77,F,1995-01-01,80,120,,,"});
    // This file has no heading line, and its single line still becomes a record, R39.
    WriteLines("MAS012", {"M,OLD,Bob,R 3,9,M,1950,1,2,3,4,5"});
    WriteLines("NLO012", {"O,REF,Ann,R4,10,F,1960"});

    ASSERT_EQ(Import(36, 12), 1);
    auto rows = Rows(36);
    ASSERT_EQ(rows.size(), 2u);
    // Unlike the FIS list, an empty P9 reads 99000, not 0. The nation field stays empty because
    // these lines carry no nation column.
    ExpectFields(rows[0], {{6, "E15432"},
                           {13, "E1"},
                           {4, "SMITH"},
                           {5, "John"},
                           {32, "A"},
                           {8, "1"},
                           {9, "1991"},
                           {21, "1250"},
                           {24, "99000"},
                           {23, "3000"},
                           {22, "4025"},
                           {25, "5000"},
                           {27, "99000"},
                           {31, "99000"},
                           {16, "12"},
                           {12, ""}});
    // P8 80 and P9 120 give 8000 and 12000, and the empty P10 reads 99000.
    ExpectFields(rows[1], {{6, "W277"}, {8, "2"}, {21, "8000"}, {24, "12000"}, {23, "99000"}});

    // Nordic: distance and sprint swapped, no fields 24 and 25.
    ASSERT_EQ(Import(37, 12), 1);
    rows = Rows(37);
    ASSERT_EQ(rows.size(), 2u);
    // In the nordic list P8 lands in field 22 and P9 in field 21, and fields 24 and 25, which this
    // list lacks, hold 99999.
    ExpectFields(rows[1], {{6, "W277"},
                           {22, "8000"},
                           {21, "12000"},
                           {23, "99000"},
                           {24, "99999"},
                           {25, "99999"},
                           {27, "99000"}});

    ASSERT_EQ(Import(38, 12), 1);
    EXPECT_EQ(Codes(38), std::vector<std::string>{"R39"});
    ASSERT_EQ(Import(54, 12), 1);
    EXPECT_EQ(Codes(54), std::vector<std::string>{"R410"});
    // The officials line stops after the birth year, so its missing points read 99000.
    ExpectFields(Rows(54)[0], {{21, "99000"}, {25, "99000"}});
}

TEST_F(UssaListsTest, TheSnowboardListReadsNamesInQuotesAndSkipsItsHeading) {
    // The first line is skipped as the heading whatever it holds. The quoted name keeps its comma
    // as one column, and DOE, whose code column is empty, gives no record.
    WriteLines("bfx004.csv",
               {"NOT,A,HEADING,X,M,1990,1,1,1,1,1,E 1,A",
                "\"SMITH,JR.\",JOHN,USA,EAST ,M,1990-01-01,10,,30,40,50,E 123,  B",
                "DOE,JANE,CAN,WEST,F,1992,1,2,3,4,5,,C", "ROE,RAY,USA,NORTH,X,1993,,,,,,N 9,D"});
    ASSERT_EQ(Import(34, 4), 1);
    const auto rows = Rows(34);
    ASSERT_EQ(rows.size(), 2u);
    // Inside quotes the name gains a space after its comma. An empty P9 reads 0, and the code
    // column E 123 loses its space. Fields 27 and 31 read 0 here, not 99000, and field 16 holds
    // the edition 4.
    ExpectFields(rows[0], {{4, "SMITH, JR."},
                           {5, "JOHN"},
                           {12, "USA"},
                           {13, "EAST"},
                           {8, "1"},
                           {9, "1990"},
                           {21, "1000"},
                           {22, "0"},
                           {23, "3000"},
                           {24, "4000"},
                           {25, "5000"},
                           {6, "E123"},
                           {32, "B"},
                           {27, "0"},
                           {31, "0"},
                           {16, "4"}});
    // An unknown sex letter X gives 0, and with every point column empty field 21 reads 0.
    ExpectFields(rows[1], {{4, "ROE"}, {6, "N9"}, {8, "0"}, {21, "0"}});
}

TEST_F(UssaListsTest, TheAlpineUssaPointsJoinTheFisListForUssa) {
    OpenEvent({{"REGULATION", "41"}, {"LEVEL", "0"}});
    // The two SMITH lines share code E15432, and only the first one's points reach the FIS record.
    WriteLines("NLM045", {"A,SMITH,John,E1,5432,M,1991,10,20,30,40,50",
                          "A,SMITH,Jim,E1,5432,M,1991,1,2,3,4,5",
                          "A,JONES,Mary,W2,77,F,1995,11,12,13,14,15"});
    WriteLines("NLW045", {"B,OTHER,Ann,X9,1,F,1996,9,9,9,9,9"});
    // Imported before any FIS list for USSA: nothing to join.
    ASSERT_EQ(Import(36, 45), 1);
    EXPECT_TRUE(Rows(5).empty());
    // Records edition 45 of list 36 as imported, so the FIS import that follows can find it to
    // join.
    SetImportedEdition(36, 45);

    WriteLines("FLM123", {FisLine("SMITH, John", ",USA,6530001,M,1991,1,1,1,1,1,5432,E1"),
                          FisLine("NOID, Ned", ",USA,6530002,M,1991,1,1,1,1,1,,"),
                          FisLine("STRANGER, Tom", ",USA,6530003,M,1991,1,1,1,1,1,999,E1")});
    WriteLines("FLW123", {FisLine("JONES, Mary", ",USA,6530004,F,1995,1,1,1,1,1,77,W2")});
    ASSERT_EQ(Import(5, 123), 1);
    auto rows = Rows(5);
    // USSA columns P8 to P12 go to fields 27, 30, 29, 28 and 31 in that order. John's 10, 20, 30,
    // 40, 50 become 1000, 2000, 3000, 4000, 5000, and field 16 gains the USSA edition.
    ASSERT_EQ(rows.size(), 4u);
    // The first USSA record of the code gives its points, as stored.
    ExpectFields(rows[0], {{27, "1000"},
                           {28, "4000"},
                           {29, "3000"},
                           {30, "2000"},
                           {31, "5000"},
                           {16, "123 (USSA:45)"}});
    // NOID has an empty id and region, so its code is empty, it gets no points, and its edition
    // field stays 123.
    ExpectFields(rows[1], {{7, ""}, {27, "99000"}, {16, "123"}});
    // STRANGER's code E1999 is absent from the USSA list, so it keeps 99000.
    ExpectFields(rows[2], {{7, "E1999"}, {27, "99000"}, {16, "123"}});
    // Mary's P10 of 13 lands in field 29 as 1300.
    ExpectFields(rows[3], {{29, "1300"}, {16, "123 (USSA:45)"}});
    // The join reports under its own progress caption.
    EXPECT_NE(std::find(progress.captions.begin(), progress.captions.end(),
                        u"Update - Liste FIS Alpin (USSA points)..."),
              progress.captions.end());

    // The nordic, masters and officials lists leave the FIS list alone.
    const auto before = Rows(5);
    WriteLines("NLM046", {"A,SMITH,John,E1,5432,M,1991,70,70,70,70,70"});
    WriteLines("NLW046", {"B,JONES,Mary,W2,77,F,1995,71,71,71,71,71"});
    WriteLines("MAS046", {"A,SMITH,John,E1,5432,M,1991,72,72,72,72,72"});
    WriteLines("NLO046", {"A,SMITH,John,E1,5432,M,1991,73,73,73,73,73"});
    // Marks the FIS list as imported, so each of these imports could find it and still must not
    // touch it.
    SetImportedEdition(5, 123);
    ASSERT_EQ(Import(37, 46), 1);
    ASSERT_EQ(Import(38, 46), 1);
    ASSERT_EQ(Import(54, 46), 1);
    EXPECT_EQ(Rows(5), before);

    // A new USSA alpine list updates the FIS list imported last.
    ASSERT_EQ(Import(36, 46), 1);
    rows = Rows(5);
    ExpectFields(rows[0], {{27, "7000"}, {16, "123 (USSA:46)"}});
    ExpectFields(rows[3], {{27, "7100"}, {16, "123 (USSA:46)"}});
    // A record with no match keeps its points and its plain edition.
    ExpectFields(rows[1], {{27, "99000"}, {16, "123"}});
}

TEST_F(UssaListsTest, ADatabaseFailureOfTheUpdateLeavesTheImportedListAndTheFisList) {
    OpenEvent({{"REGULATION", "41"}, {"LEVEL", "0"}});
    WriteLines("FLM123", {FisLine("SMITH, John", ",USA,6530001,M,1991,1,1,1,1,1,5432,E1")});
    WriteLines("FLW123", {""});
    ASSERT_EQ(Import(5, 123), 1);
    SetImportedEdition(5, 123);
    const auto fisBefore = Rows(5);
    WriteLines("NLM045", {"A,SMITH,John,E1,5432,M,1991,10,20,30,40,50"});
    WriteLines("NLW045", {"B,JONES,Mary,W2,77,F,1995,11,12,13,14,15"});
    // The list 36 refill passes; the update of list 5 fails.
    Table(36);
    // Writes to TLIST5 fail from one past its current change counter. List 36's refill is
    // therefore stored first, and only the update of list 5 throws.
    FailTableWritesFrom(lists, "TLIST5", std::stoi(ChangeCounter(5)) + 1);
    EXPECT_THROW(Import(36, 45), TQXDbException);
    StopFailingWrites(lists);
    // List 5 is unchanged, while list 36 keeps its new codes. The progress is closed and destroyed
    // last even though an exception ended the import.
    EXPECT_EQ(Rows(5), fisBefore);
    EXPECT_EQ(Codes(36), (std::vector<std::string>{"E15432", "W277"}));
    EXPECT_EQ(progress.log.back(), "destroyed");
    EXPECT_TRUE(progress.Has("close"));
}

TEST_F(UssaListsTest, TheUssaPointsJoinWhateverEventIsOpen) {
    // An event of another federation uses neither a second code nor the
    // USSA points: the lists keep them all the same.
    OpenEvent({{"REGULATION", "11"}, {"LEVEL", "1"}});
    WriteLines("FLM123", {FisLine("SMITH, John", ",USA,6530001,M,1991,1,1,1,1,1,5432,E1")});
    WriteLines("FLW123", {""});
    ASSERT_EQ(Import(5, 123), 1);
    SetImportedEdition(5, 123);
    WriteLines("NLM045", {"A,SMITH,John,E1,5432,M,1991,10,20,30,40,50"});
    WriteLines("NLW045", {""});
    ASSERT_EQ(Import(36, 45), 1);
    // With regulation 11 and level 1 open, the join still sets the code and the points.
    ExpectFields(Rows(5).at(0), {{7, "E15432"},
                                 {27, "1000"},
                                 {28, "4000"},
                                 {29, "3000"},
                                 {30, "2000"},
                                 {31, "5000"},
                                 {16, "123 (USSA:45)"}});
}
