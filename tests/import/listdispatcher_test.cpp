// The import dispatcher: the importer and variant of every list number, the
// lists without an importer yet, the event model's seam, and the field-26
// settings of the Swiss-Ski handicap lists.

#include "import/listdispatcher.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "import/listcatalogue.h"
#include "tests/support/list_import_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using ListDispatcherTest = ListImportTest;

// With an empty folder, Import(list, 7) stops at the first missing file, and the expected name
// carries edition 7 in each importer's own pattern, such as "AL007com.csv" for list 1 and
// "NAT0007.txt" for list 43. Every case must still answer 0.
TEST_F(ListDispatcherTest, EachListNumberReachesItsImporterAndVariant) {
    // With an empty folder, each importer names the first file it misses.
    struct Case {
        int list;
        // Lists 39 and 42 have a null name: they answer 0 without showing any box.
        const char* firstFile; // null: no message
    } cases[] = {
        {1, "AL007com.csv"},
        {6, "SS007com.csv"},
        {7, "CC007com.csv"},
        {8, "MA007com.csv"},
        {9, "FS007com.csv"},
        {10, "SB007com.csv"},
        {3, "ClassementFISALP007.txt"},
        {46, "ClassementFISFOND007.txt"},
        {5, "FLM007"},
        {11, "classementFFSALP007.txt"},
        {12, "classementFFSNORD007.txt"},
        {14, "classementFFSFS007.txt"},
        {15, "classementFFSSB007.txt"},
        {16, "classementFFSTM007.txt"},
        {31, "FAEA007.TXT"},
        {32, "FAEN007.TXT"},
        {34, "bfx007.csv"},
        {36, "NLM007"},
        {37, "NLM007"},
        {38, "MAS007"},
        {54, "NLO007"},
        {43, "NAT0007.txt"},
        {51, "pistesalp.txt"},
        {52, "Pistenord.txt"},
        {2, "M-CL-0007-B.csv"},
        {21, "AL007.dbf"},
        {22, "CC007.dbf"},
        {23, "SB007.dbf"},
        {27, "OEAL0007.DBF"},
        {28, "OESN0007.DBF"},
        {29, "OENE07_-1.DBF"},
        {56, "AlpineCourses_FRA.xml"},
        {57, "AlpineCourses_SUI.xml"},
        {58, "AlpineCourses_AUT.xml"},
        {59, "AlpineCourses_AND.xml"},
        {60, "AlpineCourses_USA.xml"},
        {62, "AlpineCourses_GER.xml"},
        {63, "AlpineCourses_NOR.xml"},
        {64, "AlpineCourses_CAN.xml"},
        {65, "AlpineCourses_SPA.xml"},
        {39, nullptr},
        {42, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // The boxes are cleared for each case, so the size check counts only this list's messages.
        boxes.shown.clear();
        EXPECT_EQ(Import(c.list, 7), 0);
        if (!c.firstFile) {
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        const std::string expected = "Le fichier " + platform::Utf16ToUtf8(ListPath(c.firstFile));
        // rfind(expected, 0) == 0 means the text starts with "Le fichier " and the path; whatever
        // follows the path is not compared.
        EXPECT_EQ(platform::Utf16ToUtf8(boxes.shown[0].text).rfind(expected, 0), 0u);
    }
}

TEST_F(ListDispatcherTest, ListsWithoutAnImporterAndNumbersOutsideTheCatalogueImportNothing) {
    for (int list : {0, 4, 61}) {
        SCOPED_TRACE(list);
        // A number is skipped only once the catalogue gives it an importer, so the test keeps
        // holding if 0, 4 or 61 gets one later.
        if (const TListDescriptor* row = FindListDescriptor(list); row && row->importer)
            continue; // a list with its importer is tested beside that importer
        // One seeded record and the saved change counter show that nothing touches the table. Both
        // must be unchanged after Import answers 0.
        Seed(list, {"kept"});
        const std::string counter = ChangeCounter(list);
        EXPECT_EQ(Import(list, 7), 0);
        EXPECT_EQ(Codes(list), std::vector<std::string>{"kept"});
        EXPECT_EQ(ChangeCounter(list), counter);
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(progress.made, 0);
}

TEST_F(ListDispatcherTest, AListIsImportedIntoItsOwnTableOnly) {
    WriteLines("FS007com.csv", {"1\tx\t501\tA\ta\tM"});
    WriteLines("FS007pts.csv", {"x\tx\t1\tAE\t1"});
    Seed(10, {"snowboard"});
    // List 10's table handed list number 9 answers 0 and keeps its seeded record. Only list 9's
    // own table takes the line, whose code 501 comes from the third column of FS007com.csv.
    EXPECT_EQ(ImportListByNumber(Table(10), 9, 7, listFolder), 0);
    EXPECT_EQ(Codes(10), std::vector<std::string>{"snowboard"});
    EXPECT_EQ(ImportListByNumber(Table(9), 9, 7, listFolder), 1);
    EXPECT_EQ(Codes(9), std::vector<std::string>{"501"});
}

TEST_F(ListDispatcherTest, TheEventModelImportsThroughTheRegisteredDispatcher) {
    WriteLines("FS007com.csv", {"1\tx\t501\tA\ta\tM"});
    WriteLines("FS007pts.csv", {"x\tx\t1\tAE\t1"});
    // Before RegisterListImporter the model's ImportList answers 0 even with both files present.
    // Afterwards it goes through the dispatcher and imports the record.
    EXPECT_EQ(Table(9).ImportList(9, 7, listFolder), 0);
    RegisterListImporter();
    EXPECT_EQ(Table(9).ImportList(9, 7, listFolder), 1);
    EXPECT_EQ(Codes(9), std::vector<std::string>{"501"});
    // Clearing the registration keeps it from reaching later tests.
    SetListImporter(nullptr);
}

TEST_F(ListDispatcherTest, TheHandicapDefaultsAreRestoredAfterTheImportEvenWhenItRaises) {
    OpenEvent({{"REGULATION", "11"}, {"LEVEL", "1"}});
    TDbCompetitorsImport& table = Table(21);
    table.SetDefaultValue(26, u"7");
    // The table's decimals are read before the import, because the wrapper must put the stored
    // parameter back to this value afterwards.
    const int decimals = table.Decimals(26);
    const std::string key = "COMPETITORS_INFO_DECIMAL26";

    int calls = 0;
    // While the import runs, the lambda checks that field 26 defaults to "100" and that the
    // parameter is "0". It returns 1 so the wrapper's answer can be seen passed through.
    auto import = [&] {
        ++calls;
        EXPECT_EQ(table.DefaultValue(26), u"100");
        EXPECT_EQ(StoredParameter(key), "0");
        return 1;
    };
    EXPECT_EQ(ImportWithHandicapDefault(table, import), 1);
    EXPECT_EQ(table.DefaultValue(26), u"7");
    EXPECT_EQ(StoredParameter(key), std::to_string(decimals));

    // Storing 4 first shows that the wrapper restores the value stored when it started, not the
    // table's decimals, even when the import throws.
    SetParameter(key, "4");
    EXPECT_THROW(ImportWithHandicapDefault(table,
                                           [&]() -> int {
                                               import();
                                               throw std::runtime_error("disk full");
                                           }),
                 std::runtime_error);
    // A count of 2 proves the throwing import ran its checks before the exception left the
    // wrapper.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(table.DefaultValue(26), u"7");
    EXPECT_EQ(StoredParameter(key), "4");
}

TEST_F(ListDispatcherTest, WithoutAnOpenEventTheHandicapDecimalsAreNotWritten) {
    // PrepareEvent({}) leaves no event open.
    PrepareEvent({});
    TDbCompetitorsImport& table = Table(22);
    EXPECT_EQ(ImportWithHandicapDefault(table,
                                        [&] {
                                            EXPECT_EQ(table.DefaultValue(26), u"100");
                                            return 0;
                                        }),
              0);
    // Field 26 still goes back to its earlier empty default, while the decimals parameter stays
    // "-" instead of becoming "0".
    EXPECT_EQ(table.DefaultValue(26), u"");
    EXPECT_EQ(StoredParameter("COMPETITORS_INFO_DECIMAL26"), "-");
    // A list 22 that is not imported leaves its default too.
    table.SetDefaultValue(26, u"3");
    // With an empty folder, list 22 answers 0 and the default of 3 set just before survives.
    EXPECT_EQ(Import(22, 7), 0);
    EXPECT_EQ(table.DefaultValue(26), u"3");
}
