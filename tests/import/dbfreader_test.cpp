/*
 * Checks the dBase reader on files built byte by byte in a test folder. ReadDbfHeader reads the
 * record count and record length from a stream and checks them against what the stream holds.
 * TDbfReader::Open does the same for a path or for a stream it is handed, and reports a
 * TDbfStatus. After a good Open, NextRecord hands out each record's text, RecordNumber counts the
 * records read from 1, and Status tells whether the reading ended well. DbfField then cuts a field
 * out of that text by its record position, where position 2 is the first byte after the deletion
 * mark.
 */
#include "import/dbfreader.h"

#include "tests/support/dbf_builder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads to the end, checking after each record that RecordNumber equals the count read so far, 1
// for the first.
std::vector<AnsiString> ReadAll(TDbfReader& reader) {
    std::vector<AnsiString> texts;
    AnsiString text;
    while (reader.NextRecord(text)) {
        EXPECT_EQ(reader.RecordNumber(), static_cast<int64_t>(texts.size()) + 1);
        texts.push_back(text);
    }
    return texts;
}

TEST(DbfReader, ReadsTheCountedRecordsFromTheHeaderLength) {
    TestFolder folder;
    const std::string first = DbfRecord(124).Put(2, "12345").Put(8, "MEIER").Put(38, "Hans");
    const std::string second = DbfRecord(124).Put(2, "23456").Put(8, "ROTH").Put(124, "Z");
    const std::string third = DbfRecord(124).Mark('*').Put(2, "34567").Put(8, "BRUN");
    // Bytes after the counted records (the end mark and more) are not read.
    const WideString path =
        folder.Write(u"AL007.dbf", DbfFileBytes(3, 97, 124, {first, second, third}) + "GARBAGE");

    std::ifstream stream(platform::FsPath(path), std::ios::binary);
    int64_t count = -1;
    int length = -1;
    // The header reader leaves the stream at the header length, 97, where the first record starts.
    ASSERT_EQ(ReadDbfHeader(stream, count, length), TDbfStatus::Ok);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(length, 124);
    EXPECT_EQ(stream.tellg(), 97);

    TDbfReader reader;
    ASSERT_EQ(reader.Open(path), TDbfStatus::Ok);
    EXPECT_EQ(reader.RecordCount(), 3);
    EXPECT_EQ(reader.RecordLength(), 124);
    const std::vector<AnsiString> texts = ReadAll(reader);
    ASSERT_EQ(texts.size(), 3u);
    // The text is the record after its deletion mark: 123 bytes.
    EXPECT_EQ(texts[0], first.substr(1));
    EXPECT_EQ(texts[1], second.substr(1));
    // A record marked deleted is read like any other.
    EXPECT_EQ(texts[2], third.substr(1));
    // Position 2 is the text's first byte: the six bytes from there are the five-digit code and a
    // blank.
    EXPECT_EQ(DbfField(texts[0], 2, 6), "12345 ");
    EXPECT_EQ(DbfField(texts[0], 8, 30), "MEIER" + std::string(25, ' '));
    // Position 124 is the last byte of a 124-byte record, so the five bytes asked for come back as
    // the one that is there.
    EXPECT_EQ(DbfField(texts[1], 124, 5), "Z");
    EXPECT_EQ(reader.Status(), TDbfStatus::Ok);

    // Past the last record the text is emptied and the status stays Ok: reaching the end of the
    // counted records is no error.
    AnsiString text = "left over";
    EXPECT_FALSE(reader.NextRecord(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(reader.Status(), TDbfStatus::Ok);
}

TEST(DbfReader, RecordTextEndsAtTheFirstZeroByte) {
    TestFolder folder;
    std::string first = DbfRecord(20).Put(2, "AB").Put(8, "after");
    // Byte 4 is position 5, so the text keeps positions 2 to 4, "AB ", and stops there; a field
    // lying wholly past the zero reads empty.
    first[4] = '\0';
    // A zero deletion mark is not examined: it does not empty the record.
    std::string second = DbfRecord(20).Put(2, "NEXT");
    second[0] = '\0';
    const WideString path = folder.Write(u"z.dbf", DbfFileBytes(2, 32, 20, {first, second}));

    TDbfReader reader;
    ASSERT_EQ(reader.Open(path), TDbfStatus::Ok);
    const std::vector<AnsiString> texts = ReadAll(reader);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "AB ");
    EXPECT_EQ(DbfField(texts[0], 2, 6), "AB ");
    EXPECT_EQ(DbfField(texts[0], 8, 5), "");
    // The zero does not shift the next record.
    EXPECT_EQ(DbfField(texts[1], 2, 4), "NEXT");
    // The second record keeps all 19 bytes after its mark, because records are cut by their
    // length, not by their zeros.
    EXPECT_EQ(texts[1].size(), 19u);
}

TEST(DbfReader, ReadsRecordsLongerThanTheOldFixedBuffer) {
    TestFolder folder;
    const std::string record = DbfRecord(3000).Put(2, "CODE").Put(2990, "END");
    // A header length of 65 and records of 3000 bytes: the text is 2999 bytes, and the ten bytes
    // at 2990 are END and seven blanks.
    const WideString path = folder.Write(u"long.dbf", DbfFileBytes(2, 65, 3000, {record, record}));

    TDbfReader reader;
    ASSERT_EQ(reader.Open(path), TDbfStatus::Ok);
    const std::vector<AnsiString> texts = ReadAll(reader);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].size(), 2999u);
    EXPECT_EQ(DbfField(texts[1], 2990, 10), "END" + std::string(7, ' '));
}

TEST(DbfReader, AFileWithoutRecordsIsAnEmptyList) {
    TestFolder folder;
    const WideString path = folder.Write(u"none.dbf", DbfFileBytes(0, 33, 40, {}));
    TDbfReader reader;
    ASSERT_EQ(reader.Open(path), TDbfStatus::Ok);
    EXPECT_TRUE(ReadAll(reader).empty());
    EXPECT_EQ(reader.Status(), TDbfStatus::Ok);
}

struct RefusedCase {
    const char* name;
    std::string bytes;
    TDbfStatus status;
};

// The given number of records of the given length, each with its index as the code at position 2.
std::string Records(int count, int length) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += DbfRecord(length).Put(2, std::to_string(i));
    return bytes;
}

// A header length below 12 is a bad header length, while one that the file cannot hold is a short
// file; record lengths 0 and 1 are refused as such whatever the count says.
TEST(DbfReader, RefusesHeadersThatDoNotFitTheFile) {
    const std::string three = Records(3, 124);
    const std::vector<RefusedCase> cases = {
        {"empty file", "", TDbfStatus::ShorterThanHeader},
        {"shorter than the header values", DbfFileBytes(3, 97, 124, {}).substr(0, 11),
         TDbfStatus::ShorterThanHeader},
        {"header length 0", DbfFileBytes(3, 0, 124, {three}), TDbfStatus::BadHeaderLength},
        {"header length 11", DbfFileBytes(3, 11, 124, {three}), TDbfStatus::BadHeaderLength},
        {"header length beyond the file", DbfFileBytes(0, 4000, 124, {}).substr(0, 200),
         TDbfStatus::ShorterThanHeader},
        // Once looped over four billion empty records.
        {"record length 0", DbfFileBytes(0xFFFFFFFF, 97, 0, {three}), TDbfStatus::BadRecordLength},
        {"record length 1", DbfFileBytes(3, 97, 1, {"abc"}), TDbfStatus::BadRecordLength},
        {"data ends inside record 3 of 5",
         DbfFileBytes(5, 97, 124, {Records(2, 124) + std::string(60, ' ')}),
         TDbfStatus::MissingRecords},
        {"fewer records than counted", DbfFileBytes(500, 97, 124, {Records(300, 124)}),
         TDbfStatus::MissingRecords},
        // Counted bytes beyond any 32-bit size: no overflow lets it through.
        {"four billion records of 65535 bytes", DbfFileBytes(0xFFFFFFFF, 97, 0xFFFF, {three}),
         TDbfStatus::MissingRecords},
    };
    TestFolder folder;
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WideString path = folder.Write(u"case.dbf", c.bytes);
        // A refused Open leaves the reader empty: no records counted, none handed out, and a
        // record number of 0.
        TDbfReader reader;
        EXPECT_EQ(reader.Open(path), c.status);
        EXPECT_EQ(reader.Status(), c.status);
        EXPECT_EQ(reader.RecordCount(), 0);
        AnsiString text;
        EXPECT_FALSE(reader.NextRecord(text));
        EXPECT_EQ(reader.RecordNumber(), 0);

        // The same bytes read from a string stream give the same status, and the count and length,
        // set to -1 beforehand, come back as 0.
        std::istringstream stream(c.bytes);
        int64_t count = -1;
        int length = -1;
        EXPECT_EQ(ReadDbfHeader(stream, count, length), c.status);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(length, 0);
    }
}

// A missing file, a folder and a file of mode 0 all fail to open, and so does a null stream.
TEST(DbfReader, ReportsFilesThatCannotBeOpened) {
    TestFolder folder;
    folder.MakeFolder(u"folder.dbf");
    std::vector<WideString> paths = {folder / u"missing.dbf", folder / u"folder.dbf"};
    if (::geteuid() != 0) { // root reads whatever the permissions say
        const WideString locked = folder.Write(u"locked.dbf", DbfFileBytes(0, 32, 10, {}));
        ::chmod(platform::Utf16ToUtf8(locked).c_str(), 0);
        paths.push_back(locked);
    }
    for (const WideString& path : paths) {
        SCOPED_TRACE(platform::Utf16ToUtf8(path));
        TDbfReader reader;
        EXPECT_EQ(reader.Open(path), TDbfStatus::CannotOpen);
        AnsiString text;
        EXPECT_FALSE(reader.NextRecord(text));
    }
    TDbfReader reader;
    EXPECT_EQ(reader.Open(std::unique_ptr<std::istream>()), TDbfStatus::CannotOpen);
}

TEST(DbfReader, AFileCutAfterOpeningEndsTheReadingAsMissingRecords) {
    TestFolder folder;
    const WideString path =
        folder.Write(u"cut.dbf", DbfFileBytes(100, 97, 1000, {Records(100, 1000)}));
    TDbfReader reader;
    ASSERT_EQ(reader.Open(path), TDbfStatus::Ok);
    // Cut after the opening to 50 whole records and half of the 51st: the reader hands out 50
    // records and then ends with MissingRecords.
    std::filesystem::resize_file(platform::FsPath(path), 97 + 50 * 1000 + 500);

    EXPECT_EQ(ReadAll(reader).size(), 50u);
    EXPECT_EQ(reader.Status(), TDbfStatus::MissingRecords);
    AnsiString text;
    EXPECT_FALSE(reader.NextRecord(text));
}

TEST(DbfReader, ReopeningStartsOver) {
    TestFolder folder;
    const WideString good = folder.Write(u"a.dbf", DbfFileBytes(2, 32, 10, {Records(2, 10)}));
    // A header with a record length of 0, which Open refuses.
    const WideString bad = folder.Write(u"b.dbf", DbfFileBytes(2, 32, 0, {}));
    TDbfReader reader;
    ASSERT_EQ(reader.Open(good), TDbfStatus::Ok);
    AnsiString text;
    ASSERT_TRUE(reader.NextRecord(text));
    // Opening another file drops the one being read: after the refusal no record comes, and the
    // good file, opened again, is read from its first record.
    EXPECT_EQ(reader.Open(bad), TDbfStatus::BadRecordLength);
    EXPECT_FALSE(reader.NextRecord(text));
    ASSERT_EQ(reader.Open(good), TDbfStatus::Ok);
    EXPECT_EQ(ReadAll(reader).size(), 2u);
}

// Position p is text index p-2. A field is the part of positions p to p+length-1 that falls inside
// the text, so {-5, 9} covers -5 to 3 and keeps AB, and {0, 2} covers 0 and 1 and keeps nothing. A
// length of 0 or less is empty.
TEST(DbfField, TakesTheTextAtARecordPosition) {
    const std::string text = "ABCDEFGH"; // positions 2 to 9
    const struct {
        int position, length;
        const char* field;
    } cases[] = {
        {2, 3, "ABC"}, {5, 2, "DE"}, {8, 5, "GH"}, {9, 1, "H"}, {10, 1, ""},   {50, 3, ""},
        {3, 0, ""},    {3, -2, ""},  {1, 3, "AB"}, {0, 2, ""},  {-5, 9, "AB"}, {2, 100, "ABCDEFGH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << "," << c.length);
        EXPECT_EQ(DbfField(text, c.position, c.length), c.field);
    }
}

} // namespace
