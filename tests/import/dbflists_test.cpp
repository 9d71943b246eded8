// The dBase lists of Swiss-Ski and the OESV, from files built byte by byte:
// values at their positions, DOS letters, skipped codes, clubs by code
// prefix, and the files refused whole.

#include "import/listimporters.h"

#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "import/dbfreader.h"
#include "tests/support/dbf_builder.h"
#include "tests/support/list_import_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// A dBase file whose header agrees with its records.
std::string DbfFile(int recordLength, const std::vector<std::string>& records) {
    // Counts the records given, sets the header length to 97 and keeps the record length the
    // caller names, so the header agrees with the data; tests that need a disagreeing header call
    // DbfFileBytes themselves.
    return DbfFileBytes(static_cast<uint32_t>(records.size()), 97,
                        static_cast<uint16_t>(recordLength), records);
}

// "müller-schmid" and "götzis" as a DOS code page writes them.
const std::string kDosMuellerSchmid = "m\x81ller-schmid";
const std::string kDosSkiClubGoetzis = "Ski-Club G\x94tzis";

// Adds to ListImportTest the two values these lists are compared against: the default points and
// the refusal message.
class DbfListsTest : public ListImportTest {
protected:
    std::string MaxPoints() { return std::to_string(Context().GetMaxPoints()); }
    // The exact text of a refused list file's error box: the words, CR-LF, then the file's full
    // path as UTF-8; the refusal tests compare the whole error list with a one-element vector of
    // it.
    std::string Error05(const std::string& name) {
        return "Importation impossible\r\n" + platform::Utf16ToUtf8(ListPath(name));
    }
};

// ---- Swiss-Ski ----

TEST_F(DbfListsTest, SwissSkiAlpineRecordsTakeTheirValuesFromTheirPositions) {
    // Position p of a record is byte p-1, since byte 0 is the deletion mark, so the first name
    // "cut here" fills bytes 37 on.
    std::string zeroInName = DbfRecord(124).Put(2, "4711").Put(8, "ZERO").Put(38, "cut here");
    zeroInName[39] = '\0'; // inside the first name: the rest of the record is gone
    // Five records, two of them dropped: 999999 is no competitor and a blank code is none either,
    // so three rows are expected.
    WriteFile("AL007.dbf", DbfFile(124, {
                                            DbfRecord(124)
                                                .Put(2, "12 345")
                                                .Put(8, kDosMuellerSchmid)
                                                .Put(38, "anna-lena")
                                                .Put(58, "1990")
                                                .Put(62, "D")
                                                .Put(67, "SC Z\x81rich")
                                                .Put(97, "ZSV")
                                                .Put(105, "RZ")
                                                .Put(110, "U21")
                                                .Put(116, "  12,5"),
                                            DbfRecord(124).Put(2, "999999").Put(8, "SKIPPED"),
                                            DbfRecord(124).Put(8, "NO CODE"),
                                            // Marked deleted: read like any other.
                                            DbfRecord(124)
                                                .Mark('*')
                                                .Put(2, "77")
                                                .Put(8, "de la cruz")
                                                .Put(38, "jean marc")
                                                .Put(62, "d")
                                                .Put(116, "1.005"),
                                            zeroInName,
                                        }));
    // Kind 21 with number 7 reads AL007.dbf, the file just written; 1 means the list was imported,
    // and the number comes back in field 16.
    ASSERT_EQ(Import(21, 7), 1);
    const auto rows = Rows(21);
    ASSERT_EQ(rows.size(), 3u);
    // The first record traced: the space inside "12 345" is dropped, the name is upper-cased, each
    // part of "anna-lena" is capitalised, "D" gives sex 2, and "  12,5", with a comma as the
    // decimal sign, gives 1250, the points in hundredths.
    ExpectFields(rows[0], {{6, "12345"},
                           {4, "MÜLLER-SCHMID"},
                           {5, "Anna-Lena"},
                           {9, "1990"},
                           {8, "2"},
                           {14, "SC Zürich"},
                           {13, "ZSV"},
                           {32, "RZ"},
                           {10, "U21"},
                           {21, "1250"},
                           {16, "7"},
                           // Not in the file: the table's defaults, the
                           // handicap's set by the dispatcher.
                           {22, MaxPoints()},
                           {25, MaxPoints()},
                           {26, "100"}});
    // A lower-case "d" is a man; a blank points text is 0; a third decimal
    // of 5 rounds the hundredths up.
    ExpectFields(rows[1],
                 {{6, "77"}, {4, "DE LA CRUZ"}, {5, "Jean Marc"}, {8, "1"}, {9, "0"}, {21, "101"}});
    // Byte 39 is position 40, the "t" of "cut here": the text stops after "cu", so the first name
    // reads "Cu", the club is empty and the points read 0.
    ExpectFields(rows[2], {{6, "4711"}, {4, "ZERO"}, {5, "Cu"}, {14, ""}, {21, "0"}});
    EXPECT_TRUE(boxes.shown.empty());
}

// Kinds 22 and 23 read CC007.dbf and SB007.dbf, each with its own field positions.
TEST_F(DbfListsTest, SwissSkiNordicAndSnowboardListsHaveTheirOwnColumns) {
    // The nordic code is one character longer and moves every column.
    WriteFile(
        "CC007.dbf",
        DbfFile(180, {
                         DbfRecord(180)
                             .Put(2, "0999999")
                             .Put(9, "nordi")
                             .Put(39, "nina")
                             .Put(59, "2001")
                             .Put(63, "D")
                             .Put(111, "U18")
                             .Put(117, "  45.67")
                             .Put(159, "  30.00"),
                         DbfRecord(180).Put(2, "5").Put(117, "10").Put(159, "20").Put(166, "5"),
                     }));
    ASSERT_EQ(Import(22, 7), 1);
    // Row 0: 45.67 and 30.00 give 3000, and field 23 keeps the maximum because no column fills it.
    auto rows = Rows(22);
    ASSERT_EQ(rows.size(), 2u);
    // Only the exact text 999999 is no competitor. Distance and sprint
    // points are each the lower of two columns; a blank column reads 0.
    ExpectFields(rows[0], {{6, "0999999"},
                           {4, "NORDI"},
                           {5, "Nina"},
                           {9, "2001"},
                           {8, "2"},
                           {10, "U18"},
                           {21, "3000"},
                           {22, "0"},
                           {23, MaxPoints()}});
    // Row 1: 10 and 20 give 1000, and the 5 at position 166 gives the sprint points 500.
    ExpectFields(rows[1], {{6, "5"}, {21, "1000"}, {22, "500"}});

    // The snowboard category has three characters, its points follow it.
    WriteFile("SB007.dbf",
              DbfFile(124, {DbfRecord(124).Put(2, "8").Put(110, "U16").Put(113, "45.5")}));
    ASSERT_EQ(Import(23, 7), 1);
    // The category at 110 is three characters long, and "45.5" at 113 gives 4550.
    ExpectFields(Rows(23).at(0), {{6, "8"}, {10, "U16"}, {21, "4550"}, {16, "7"}});
}

// Written in lower case here, while the other tests write upper-case names; kind 27 with number
// 1213 also needs its club file, here verein13.dbf with no records.
TEST_F(DbfListsTest, FilesAreFoundWhateverTheCaseOfTheirNames) {
    WriteFile("al007.dbf", DbfFile(124, {DbfRecord(124).Put(2, "1")}));
    WriteFile("oeal1213.dbf", DbfFile(120, {DbfRecord(120).Put(2, "2")}));
    WriteFile("verein13.dbf", DbfFile(50, {}));
    EXPECT_EQ(Import(21, 7), 1);
    EXPECT_EQ(Codes(21), std::vector<std::string>{"1"});
    EXPECT_EQ(Import(27, 1213), 1);
    EXPECT_EQ(Codes(27), std::vector<std::string>{"2"});
}

// Record 51 carries 999999 and is skipped, leaving 102 rows; the positions seen are 0 at the
// start, then 102, then 103, the number of records in the file and the maximum set.
TEST_F(DbfListsTest, TheProgressMovesAtMultiplesOf51OfTheRecordsNotSkipped) {
    std::vector<std::string> records;
    for (int i = 1; i <= 103; ++i)
        records.push_back(DbfRecord(124).Put(2, i == 51 ? "999999" : std::to_string(i)));
    WriteFile("SB007.dbf", DbfFile(124, records));
    ASSERT_EQ(Import(23, 7), 1);
    EXPECT_EQ(Rows(23).size(), 102u);
    EXPECT_EQ(progress.Positions(), (std::vector<int>{0, 102, 103}));
    EXPECT_TRUE(progress.Has("max 103"));
    EXPECT_EQ(progress.captions.at(0), u"Importation - Liste Swiss-Ski Snowboard");
}

// ---- Refused files ----

TEST_F(DbfListsTest, AFileTheReaderRefusesLeavesTheTableAndItsCounter) {
    // Three 124-byte records make 372 bytes; cutting them to 300 ends the data 52 bytes into the
    // third record.
    const std::string three = DbfRecord(124).Put(2, "1").Bytes() +
                              DbfRecord(124).Put(2, "2").Bytes() +
                              DbfRecord(124).Put(2, "3").Bytes();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"shorter than the header values", DbfFileBytes(3, 97, 124, {}).substr(0, 11)},
        {"header length below 12", DbfFileBytes(3, 11, 124, {three})},
        {"header length beyond the file", DbfFileBytes(0, 4000, 124, {}).substr(0, 200)},
        {"record length 0", DbfFileBytes(0xFFFFFFFF, 97, 0, {three})},
        {"record length 1", DbfFileBytes(3, 97, 1, {"abc"})},
        {"data ends inside record 3 of 5", DbfFileBytes(5, 97, 124, {three.substr(0, 300)})},
        {"500 records counted, 3 there", DbfFileBytes(500, 97, 124, {three})},
    };
    // The table holds the one row "kept", and its change counter is read once before the loop, so
    // every case is checked against the state from before any refusal.
    Seed(21, {"kept"});
    const std::string counter = ChangeCounter(21);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the boxes lets the message check see only this case's error.
        boxes.shown.clear();
        WriteFile("AL007.dbf", c.bytes);
        EXPECT_EQ(Import(21, 7), 0);
        EXPECT_EQ(Codes(21), std::vector<std::string>{"kept"});
        EXPECT_EQ(ChangeCounter(21), counter);
        EXPECT_EQ(Messages("error"), std::vector<std::string>{Error05("AL007.dbf")});
        // The last entry of the progress log is the box's destruction, even on a refusal.
        EXPECT_EQ(progress.log.back(), "destroyed");
    }
}

TEST_F(DbfListsTest, AFileThatCannotBeOpenedIsRefusedNotRaised) {
    Seed(23, {"kept"});
    // A fifo would hold the reading until a writer came.
    ASSERT_EQ(::mkfifo(platform::Utf16ToUtf8(ListPath("SB007.dbf")).c_str(), 0600), 0);
    EXPECT_EQ(Import(23, 7), 0);
    EXPECT_EQ(Messages("error"), std::vector<std::string>{Error05("SB007.dbf")});
    if (::geteuid() != 0) { // root reads whatever the permissions say
        // The fifo goes first, so the path then names a plain, valid file whose mode 0 alone stops
        // the opening.
        std::filesystem::remove(platform::FsPath(ListPath("SB007.dbf")));
        WriteFile("SB007.dbf", DbfFile(124, {DbfRecord(124).Put(2, "1")}));
        ::chmod(platform::Utf16ToUtf8(ListPath("SB007.dbf")).c_str(), 0);
        EXPECT_EQ(Import(23, 7), 0);
    }
    EXPECT_EQ(Codes(23), std::vector<std::string>{"kept"});
}

// A progress box that cuts the list file when the import reaches a record:
// the file changes under the reader.
class CuttingProgress : public TImportProgress {
public:
    CuttingProgress(std::filesystem::path file, uintmax_t size) : file_(file), size_(size) {}
    void SetCaption(const WideString&) override {}
    void Show() override {}
    void SetMax(int) override {}
    // The cut happens inside the import's own call that sets the position, so the reader sees the
    // file shrink between two records.
    void SetPosition(int position) override {
        if (position == 51)
            std::filesystem::resize_file(file_, size_);
    }
    void Close() override {}

private:
    std::filesystem::path file_;
    uintmax_t size_;
};

// Two hundred records of 1000 bytes; the cut keeps the 97-byte header and 60 whole records, so the
// records from 61 on are missing and the whole import must be undone.
TEST_F(DbfListsTest, AFileCutWhileItIsReadIsRolledBack) {
    std::vector<std::string> records;
    for (int i = 1; i <= 200; ++i)
        records.push_back(DbfRecord(1000).Put(2, std::to_string(i)));
    WriteFile("AL007.dbf", DbfFile(1000, records));
    Seed(21, {"kept"});
    const std::string counter = ChangeCounter(21);
    // Every progress box the import makes is a CuttingProgress; the previous maker is returned and
    // is put back after the import, so later imports get the usual box.
    const auto previous = SetImportProgressMaker([&] {
        return std::make_unique<CuttingProgress>(platform::FsPath(ListPath("AL007.dbf")),
                                                 97 + 60 * 1000);
    });
    EXPECT_EQ(Import(21, 7), 0);
    SetImportProgressMaker(previous);
    // The seeded row and its counter survive: none of the records read before the cut is kept.
    EXPECT_EQ(Codes(21), std::vector<std::string>{"kept"});
    EXPECT_EQ(ChangeCounter(21), counter);
    EXPECT_EQ(Messages("error"), std::vector<std::string>{Error05("AL007.dbf")});
}

// ---- OESV ----

TEST_F(DbfListsTest, OesvRecordsGetTheirClubByTheirCodesPrefix) {
    // Edition 1213: the club file of edition 13. A later record of a number
    // replaces the earlier name; number 0 is no club.
    WriteFile("VEREIN13.DBF",
              DbfFile(50, {
                              DbfRecord(50).Put(2, "1234").Put(6, "old name"),
                              DbfRecord(50).Put(2, "0000").Put(6, "NO NUMBER"),
                              DbfRecord(50).Put(2, "  56").Put(6, "sc padded"),
                              DbfRecord(50).Put(2, "1234").Put(6, kDosSkiClubGoetzis),
                          }));
    // One 120-byte record per competitor: the code at 2, the sex at 19, the names at 20 and 40,
    // the year at 60, the birth date at 64, and the points from 83 on.
    WriteFile("OEAL1213.DBF",
              DbfFile(120, {
                               DbfRecord(120)
                                   .Put(2, "123456789")
                                   .Put(19, "W")
                                   .Put(20, kDosMuellerSchmid)
                                   .Put(40, "anna-lena")
                                   .Put(60, "19 8")
                                   .Put(64, "19990315")
                                   .Put(83, "123.45")
                                   .Put(98, " 1.005")
                                   .Put(105, "2")
                                   .Put(112, "7,5"),
                               DbfRecord(120).Put(2, "999999999"),
                               DbfRecord(120).Put(2, "5555 1111").Put(19, "w").Put(64, "19991315"),
                               DbfRecord(120).Put(2, "0056").Put(64, "2001"),
                           }));
    // Kind 27 with number 1213 reads OEAL1213.DBF and the club file VEREIN13.DBF; four records
    // give three rows, as 999999999 is skipped.
    ASSERT_EQ(Import(27, 1213), 1);
    const auto rows = Rows(27);
    ASSERT_EQ(rows.size(), 3u);
    // Row 0 traced: "W" gives sex 2, and "19 8" loses its space to become 198. The club is number
    // 1234, from its later Götzis record, upper-cased. "123.45" gives 12345, the blank slalom
    // gives 0, " 1.005" rounds to 101, "2" gives 200 and "7,5" gives 750.
    ExpectFields(rows[0], {{6, "123456789"},
                           {8, "2"},
                           {4, "MÜLLER-SCHMID"},
                           {5, "Anna-Lena"},
                           {9, "198"},
                           {19, std::to_string(EncodeDateDays(1999, 3, 15))},
                           {14, "SKI-CLUB GÖTZIS"},
                           // Downhill, slalom, giant slalom, super-G,
                           // combined.
                           {21, "12345"},
                           {24, "0"},
                           {23, "101"},
                           {22, "200"},
                           {25, "750"},
                           {16, "1213"}});
    // No club 5555; month 13 is no date, and the year comes from the date
    // text; a blank combined column is no points.
    ExpectFields(rows[1],
                 {{6, "55551111"}, {8, "1"}, {14, ""}, {19, "0"}, {9, "1999"}, {25, MaxPoints()}});
    // The code 0056 and the club number written "  56" both read as 56; the date text 2001 gives
    // the year but no date.
    ExpectFields(rows[2], {{6, "0056"}, {14, "SC PADDED"}, {9, "2001"}, {19, "0"}});
    EXPECT_TRUE(boxes.shown.empty());
}

// Kinds 28 and 29 read their own files, OESN0002.DBF for number 2 and OENE02_2014.DBF for number
// 201502, each holding the same record.
TEST_F(DbfListsTest, OesvSnowboardAndNoPointsListsHaveTheirOwnFiles) {
    WriteFile("VEREIN02.DBF", DbfFile(50, {}));
    // The snowboard list's first points column starts one place later.
    const std::string record = DbfRecord(120).Put(2, "1").Put(83, " 123.45");
    WriteFile("OESN0002.DBF", DbfFile(120, {record}));
    WriteFile("OENE02_2014.DBF", DbfFile(120, {record}));
    ASSERT_EQ(Import(28, 2), 1);
    ExpectFields(Rows(28).at(0), {{21, "12345"}, {16, "2"}});
    EXPECT_EQ(progress.captions.back(), u"Importation - Liste OESV Snowboard n\u00B02");
    ASSERT_EQ(Import(29, 201502), 1);
    // The no-points list reads the same bytes as 12340, not 12345, and keeps the number 201502 in
    // field 16.
    ExpectFields(Rows(29).at(0), {{21, "12340"}, {16, "201502"}});
}

// With neither file present, the error starts with the competitors file's path; rfind at 0 checks
// only that prefix.
TEST_F(DbfListsTest, OesvFilesAreCheckedCompetitorsFirstAndRefusedWhole) {
    Seed(27, {"kept"});
    const std::string counter = ChangeCounter(27);
    EXPECT_EQ(Import(27, 1213), 0);
    ASSERT_EQ(Messages("error").size(), 1u);
    EXPECT_EQ(Messages("error")[0].rfind(
                  "Le fichier " + platform::Utf16ToUtf8(ListPath("OEAL1213.DBF")), 0),
              0u);
    // Once the competitors file exists, the club file is the one named, and no progress box was
    // made for either refusal.
    WriteFile("OEAL1213.DBF", DbfFile(120, {DbfRecord(120).Put(2, "1")}));
    boxes.shown.clear();
    EXPECT_EQ(Import(27, 1213), 0);
    EXPECT_EQ(Messages("error")[0].rfind(
                  "Le fichier " + platform::Utf16ToUtf8(ListPath("VEREIN13.DBF")), 0),
              0u);
    EXPECT_EQ(progress.made, 0);

    // A club file that lost its last record: the list is not imported.
    WriteFile("VEREIN13.DBF", DbfFileBytes(3, 97, 50, {DbfRecord(50).Put(2, "1234")}));
    boxes.shown.clear();
    EXPECT_EQ(Import(27, 1213), 0);
    EXPECT_EQ(Messages("error"), std::vector<std::string>{Error05("VEREIN13.DBF")});
    EXPECT_EQ(Codes(27), std::vector<std::string>{"kept"});
    EXPECT_EQ(ChangeCounter(27), counter);
}

} // namespace
