// The one-file lists of the FAE and the ACA.

#include "import/listimporters.h"

#include "tests/support/list_import_fixture.h"

#include <gtest/gtest.h>

using OtherListsTest = ListImportTest;

// The heading line gives no row, so five lines give four rows. In the first row the space in "AND
// 123" is dropped to give code AND123. "12.34" and "12,34" both give 1234 in fields 21 and 22, sex
// D gives 2, and field 16 takes edition 7.
TEST_F(OtherListsTest, FaeListsReadTheirColumnsSeparatedByBars) {
    WriteLines("FAEA007.TXT",
               {"|HEADING|x|x|x",
                "AND 123|DE LA ROSA Maria|x|D|85|U21|FAE|SAC|12.34|x|x|x|x|x|12,34|x|x|",
                "X1|NU\xD1"
                "EZ|x|H|1985||||abc",
                "X2|PAU Pol|x|M|0", "X3|RIU Rita|x|D|abc"});
    ASSERT_EQ(Import(31, 7), 1);
    const auto rows = Rows(31);
    ASSERT_EQ(rows.size(), 4u);
    ExpectFields(rows[0], {{6, "AND123"},
                           {4, "DE LA ROSA"},
                           {5, "Maria"},
                           {8, "2"},
                           {9, "1985"},
                           {10, "U21"},
                           {13, "FAE"},
                           {14, "SAC"},
                           {21, "1234"},
                           {22, "1234"},
                           {23, "0"},
                           {16, "7"}});
    // A name without a space is all last name; Windows-1252 letters stay.
    ExpectFields(rows[1], {{4, "NU\u00D1EZ"}, {5, ""}, {8, "1"}, {9, "1985"}, {21, "0"}});
    // Neither "H" nor "D": no sex; no year.
    ExpectFields(rows[2], {{8, "0"}, {9, "0"}});
    ExpectFields(rows[3], {{9, "0"}});

    // The 7 in the last column gives 700 in field 23.
    WriteLines("FAEN007.TXT", {"N1|NORD Nils|x|H|2001|||||||||||||7"});
    ASSERT_EQ(Import(32, 7), 1);
    ExpectFields(Rows(32).at(0), {{6, "N1"}, {9, "2001"}, {23, "700"}});
}

TEST_F(OtherListsTest, TheAcaListTakesEveryLineAfterItsHeading) {
    WriteLines("NAT0005.txt", {"U16,SMITH,John,Whistler,C123,x,M,2008,1,1,1,1,1,x,x,1",
                               "U16,SMITH,John,Whistler,C123,x,M,2008,85.5,,30,40,50,x,x,10", "",
                               "U18,\"DOE, JR\",Jim,Club,C9,x,F,2006,1"});
    // Edition 5 names the file NAT0005.txt, four digits as for list 43 in the dispatcher test.
    ASSERT_EQ(Import(43, 5), 1);
    const auto rows = Rows(43);
    // Four lines give three rows: the first line is the heading, and the empty line still counts.
    ASSERT_EQ(rows.size(), 3u);
    // Points 85.5 give 8550, the empty sixth column gives 0 in field 24, and 10 in the last column
    // gives 1000 in field 26. Field 16 stays empty here, unlike the FAE lists.
    ExpectFields(rows[0], {{10, "U16"},
                           {4, "SMITH"},
                           {5, "John"},
                           {14, "Whistler"},
                           {6, "C123"},
                           {8, "1"},
                           {9, "2008"},
                           {21, "8550"},
                           {24, "0"},
                           {23, "3000"},
                           {22, "4000"},
                           {25, "5000"},
                           {26, "1000"},
                           {16, ""}});
    // An empty line is a record; a comma inside quotes still splits.
    ExpectFields(rows[1], {{4, ""}, {6, ""}, {8, "0"}, {21, "0"}, {26, "0"}});
    // The comma inside the quotes splits "DOE, JR", so every later column moves one place: Jim
    // lands in the club field and Club in the code.
    ExpectFields(rows[2], {{4, "DOE"}, {5, " JR\""}, {14, "Jim"}, {6, "Club"}});
    // The position moves on every line.
    EXPECT_EQ(progress.Positions(), (std::vector<int>{0, 2, 3, 4, 4}));
}
