/*
 * Tests the line-list helpers. They split and join text as TQXList2 lines. They load lists from
 * UTF-8, UTF-16 and Windows-1252 files with any line end, and save them with CR LF in an encoding
 * chosen from their content. A 64-bit tick count is also tested. The helpers below turn lists into
 * vectors and back and build UTF-16 bytes with their marks. Each test writes bytes through
 * TestFolder, calls the function and compares whole line vectors, so one failure shows every line.
 * Saves are checked byte for byte, and failure cases check that lists end empty and old files stay
 * untouched.
 */
#include "Common/Qxlib/utils/qxlibutils_listfiles.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/core/clock.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using Wides = std::vector<WideString>;
using Ansis = std::vector<AnsiString>;

namespace {

// Copies a TQXList2 into a vector by calling Get with indexes 1 through Count, so whole lists
// compare with EXPECT_EQ and print on failure.
template <typename T> std::vector<T> Lines(const TQXList2<T>& list) {
    std::vector<T> out;
    for (int i = 1; i <= list.Count(); ++i)
        out.push_back(list.Get(i));
    return out;
}

// Builds a list by adding the lines in vector order; an empty vector gives a list with Count 0.
template <typename T> TQXList2<T> ListOf(const std::vector<T>& lines) {
    TQXList2<T> list;
    for (const auto& l : lines)
        list.Add(l);
    return list;
}

// A failed read is recorded as a test failure and leaves the returned string empty, so the
// following comparison also fails.
std::string ReadBytes(const WideString& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
    return bytes;
}

// Writes the little-endian mark FF FE, then each code unit low byte first. For example, u"A" gives
// FF FE 41 00, and a surrogate pair goes out as its two units.
std::string Utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

// Same as Utf16Le but high byte first after the FE FF mark, so u"A" gives FE FF 00 41.
std::string Utf16Be(std::u16string_view text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t u : text) {
        bytes += static_cast<char>(u >> 8);
        bytes += static_cast<char>(u & 0xFF);
    }
    return bytes;
}

} // namespace

TEST(LineLists, SplitFollowsTheTextLines) {
    // The texts cover empty text, lone CR, lone LF, CR CR LF, trailing and repeated breaks, and a
    // surrogate pair. CountTextLines and GetTextLine are the reference that each split must match.
    const WideString texts[] = {
        u"",     u"a",    u"a\r\nb",        u"a\r\n",    u"\r\n",
        u"a\nb", u"a\rb", u"\r\n\r\nx\r\n", u"a\r\r\nb", u"\U0001F3C2\r\n\u00E9"};
    for (const auto& text : texts) {
        TQXList2<WideString> list;
        // A stale entry shows that the split replaces the list's content instead of appending to
        // it.
        list.Add(u"old");
        SplitLinesToList(list, text);
        Wides expected;
        for (int n = 1; n <= CountTextLinesWide(text); ++n)
            expected.push_back(GetTextLineWide(text, n));
        EXPECT_EQ(Lines(list), expected) << platform::Utf16ToUtf8(text);

        TQXList2<AnsiString> narrow;
        // The narrow split is checked the same way, on the Windows-1252 bytes of the same text
        // against the narrow line functions.
        const AnsiString ansi = platform::WideToAnsi(text);
        SplitLinesToListAnsi(narrow, ansi);
        Ansis expectedAnsi;
        for (int n = 1; n <= CountTextLinesAnsi(ansi); ++n)
            expectedAnsi.push_back(GetTextLineAnsi(ansi, n));
        EXPECT_EQ(Lines(narrow), expectedAnsi);
    }
}

TEST(LineLists, JoinAndSplitUndoEachOther) {
    // Lines are joined with CR LF between them and none after the last, so a single line joins to
    // itself.
    EXPECT_EQ(JoinListLines(ListOf<WideString>({})), u"");
    EXPECT_EQ(JoinListLines(ListOf<WideString>({u"one"})), u"one");
    EXPECT_EQ(JoinListLines(ListOf<WideString>({u"a", u"", u"b"})), u"a\r\n\r\nb");
    // The last case expects a lone LF to stay inside its line when joined and split again.
    for (const Wides& lines : {Wides{u"a", u"b"}, Wides{u"", u"x", u""}, Wides{u"a\nb"}}) {
        TQXList2<WideString> back;
        SplitLinesToList(back, JoinListLines(ListOf(lines)));
        EXPECT_EQ(Lines(back), lines);
    }
    TQXList2<WideString> back; // one empty line joins to nothing
    SplitLinesToList(back, JoinListLines(ListOf<WideString>({u""})));
    EXPECT_EQ(back.Count(), 0);
}

TEST(ListFiles, ReadEveryEncodingAndLineEnd) {
    TestFolder dir;
    // The text holds an accented letter and the euro sign, so each encoding's decoding is
    // exercised.
    const WideString text = u"Caf\u00E9 \u20AC";
    const Wides expected{text, u"", u"Zo\u00EB"};
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const WideString e = platform::AsciiToWide(end);
        // The chosen break follows every line, including the last, and the expected lines show
        // that this final break adds no empty line.
        const WideString body = text + e + e + u"Zo\u00EB" + e;
        // Each body is written four ways: UTF-8 with its mark, UTF-16 in both byte orders with
        // marks, and Windows-1252 with no mark. Each loader must detect all four.
        const struct {
            const char* name;
            std::string bytes;
        } files[] = {
            {"utf-8", "\xEF\xBB\xBF" + platform::Utf16ToUtf8(body)},
            {"utf-16 le", Utf16Le(body)},
            {"utf-16 be", Utf16Be(body)},
            {"windows-1252", platform::WideToAnsi(body)},
        };
        for (const auto& f : files) {
            // The first break byte is printed as a number, so CR shows as 13 and LF as 10.
            SCOPED_TRACE(testing::Message()
                         << f.name << " with line end " << int(end[0]) << "/" << end[1]);
            const WideString path = dir.Write(u"list.txt", f.bytes);
            TQXList2<WideString> wide;
            ASSERT_TRUE(LoadListFromFile(wide, path));
            EXPECT_EQ(Lines(wide), expected);
            TQXList2<AnsiString> narrow;
            ASSERT_TRUE(LoadListFromFileAnsi(narrow, path));
            // The narrow loader always yields Windows-1252 bytes, whatever the file's encoding: E9
            // for the accented e, 80 for the euro sign and EB for the diaeresis.
            EXPECT_EQ(Lines(narrow), (Ansis{"Caf\xE9 \x80", "", "Zo\xEB"}));
        }
    }
}

TEST(ListFiles, ALastLineWithoutEndCounts) {
    TestFolder dir;
    TQXList2<WideString> list;
    // A last line with no break still counts, so "x\r\ny" gives two lines.
    ASSERT_TRUE(LoadListFromFile(list, dir.Write(u"a.txt", "x\r\ny")));
    EXPECT_EQ(Lines(list), (Wides{u"x", u"y"}));
    // Loading into the same list again clears it: an empty file leaves zero lines, not the two
    // from the previous load.
    ASSERT_TRUE(LoadListFromFile(list, dir.Write(u"b.txt", "")));
    EXPECT_EQ(list.Count(), 0);
}

TEST(ListFiles, AFailedLoadLeavesTheListEmpty) {
    TestFolder dir;
    TQXList2<WideString> wide;
    wide.Add(u"stale");
    // A missing file fails, and the stale entry is removed rather than kept.
    EXPECT_FALSE(LoadListFromFile(wide, dir / u"missing.txt"));
    EXPECT_EQ(wide.Count(), 0);
    TQXList2<AnsiString> narrow;
    narrow.Add("stale");
    // A folder path fails the narrow load the same way and also empties the list.
    EXPECT_FALSE(LoadListFromFileAnsi(narrow, dir.Path()));
    EXPECT_EQ(narrow.Count(), 0);
}

TEST(ListFiles, SaveWritesCrLfAfterEveryLine) {
    TestFolder dir;
    const WideString path = dir / u"out.txt";
    // Characters that Windows-1252 holds are written as single bytes with no mark, so the accented
    // e becomes E9. CR LF follows every line, the last included.
    ASSERT_TRUE(SaveListToFile(ListOf<WideString>({u"a", u"", u"\u00E9"}), path));
    EXPECT_EQ(ReadBytes(path), "a\r\n\r\n\xE9\r\n");
    // An empty list overwrites the file with nothing at all, with no mark and no break.
    ASSERT_TRUE(SaveListToFile(ListOf<WideString>({}), path));
    EXPECT_EQ(ReadBytes(path), "");
}

// Windows-1252 cannot hold these characters: the file is written in UTF-8
// with its mark instead of losing them to "?".
TEST(ListFiles, SaveKeepsCharactersOutsideWindows1252) {
    TestFolder dir;
    const WideString path = dir / u"names.txt";
    // Both names hold characters with no Windows-1252 byte, one of them outside the 16-bit range
    // as a surrogate pair.
    const Wides names{u"\u0141\u00F3d\u017A", u"\U0001F3C2 Sn\u00F8"};
    ASSERT_TRUE(SaveListToFile(ListOf(names), path));
    // Only the UTF-8 mark is checked here; the reload below shows the rest decodes back to the
    // same names.
    EXPECT_EQ(ReadBytes(path).substr(0, 3), "\xEF\xBB\xBF");
    TQXList2<WideString> back;
    ASSERT_TRUE(LoadListFromFile(back, path));
    EXPECT_EQ(Lines(back), names);
}

TEST(ListFiles, NarrowSaveInUtf8OnlyForExactlyUtf8) {
    TestFolder dir;
    // The second line holds bytes 81 and 9D, which Windows-1252 leaves unassigned, so the UTF-8
    // path must carry them without a character table.
    const Ansis lines{"Caf\xE9", "\x81\x9D end"};
    const WideString path = dir / u"n.txt";

    // With exactly "utf8", each byte becomes the code point of equal value after the mark: E9
    // becomes C3 A9 and 81 becomes C2 81. The narrow load maps them back to the same bytes.
    ASSERT_TRUE(SaveListToFileAnsi(ListOf(lines), path, u"utf8"));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF"
                               "Caf\xC3\xA9\r\n\xC2\x81\xC2\x9D end\r\n");
    TQXList2<AnsiString> back;
    ASSERT_TRUE(LoadListFromFileAnsi(back, path));
    EXPECT_EQ(Lines(back), lines);

    // "UTF8" in capitals, the empty name and "ansi" all write the raw bytes with no mark, so the
    // name match is case-sensitive.
    for (const WideString enc : {u"UTF8", u"", u"ansi"}) {
        ASSERT_TRUE(SaveListToFileAnsi(ListOf(lines), path, enc));
        EXPECT_EQ(ReadBytes(path), "Caf\xE9\r\n\x81\x9D end\r\n");
        ASSERT_TRUE(LoadListFromFileAnsi(back, path));
        EXPECT_EQ(Lines(back), lines);
    }
}

// A first line whose Windows-1252 bytes begin like a byte-order mark would
// read back decoded by that mark: such a file is saved in UTF-8 with its mark.
TEST(ListFiles, AFirstLineThatLooksLikeAMarkReadsBackAsWritten) {
    TestFolder dir;
    const WideString path = dir / u"marks.txt";
    // The last first line is written as two literals so that "ab" is not read as part of the \xFF
    // hex escape.
    for (const AnsiString first : {"\xEF\xBB\xBF", "\xEF\xBB\xBFtext", "\xFF\xFE",
                                   "\xFE\xFF"
                                   "ab"}) {
        const Ansis lines{first, "second"};
        // With either encoding name the save must switch to UTF-8 with its mark; raw bytes here
        // would be taken as a mark by the loader.
        for (const WideString enc : {u"", u"utf8"}) {
            ASSERT_TRUE(SaveListToFileAnsi(ListOf(lines), path, enc));
            EXPECT_EQ(ReadBytes(path).substr(0, 3), "\xEF\xBB\xBF");
            TQXList2<AnsiString> back;
            ASSERT_TRUE(LoadListFromFileAnsi(back, path));
            EXPECT_EQ(Lines(back), lines) << first;
        }
        // The wide save is checked with the code points of equal value to the same bytes.
        const Wides wide{platform::AnsiToWide(first), u"second"};
        ASSERT_TRUE(SaveListToFile(ListOf(wide), path));
        TQXList2<WideString> back;
        ASSERT_TRUE(LoadListFromFile(back, path));
        EXPECT_EQ(Lines(back), wide) << first;
    }
    // Further down, or cut short, the same characters are ordinary text.
    for (const Ansis& lines : {Ansis{"a", "\xEF\xBB\xBF"}, Ansis{"\xEF\xBB"}, Ansis{"\xFF"}}) {
        ASSERT_TRUE(SaveListToFileAnsi(ListOf(lines), path, u""));
        EXPECT_NE(ReadBytes(path).substr(0, 3), "\xEF\xBB\xBF");
        TQXList2<AnsiString> back;
        ASSERT_TRUE(LoadListFromFileAnsi(back, path));
        EXPECT_EQ(Lines(back), lines);
    }
}

// Any path works directly: no temporary copy appears anywhere.
TEST(ListFiles, PathsOutsideWindows1252) {
    TestFolder dir;
    // Both the folder name and the file name hold characters with no Windows-1252 byte.
    const WideString path = dir.MakeFolder(u"\u0141\u00F3d\u017A") + u"/\u5217\u8868.txt";
    ASSERT_TRUE(SaveListToFileAnsi(ListOf<AnsiString>({"a", "b"}), path, u""));
    TQXList2<AnsiString> back;
    ASSERT_TRUE(LoadListFromFileAnsi(back, path));
    EXPECT_EQ(Lines(back), (Ansis{"a", "b"}));
    // No helper file is left in the current directory, and the target folder lists only the saved
    // file.
    EXPECT_FALSE(platform::FileExists(platform::CurrentDirectoryPath() + u"qxlist.tmp"));
    EXPECT_EQ(platform::ListFolderFileNames(dir / u"\u0141\u00F3d\u017A"),
              Wides{u"\u5217\u8868.txt"});
}

TEST(ListFiles, AFailedSaveKeepsTheOldFile) {
    TestFolder dir;
    const WideString path = dir.Write(u"keep.txt", "old\r\n");
    // A target inside a missing folder fails to save.
    EXPECT_FALSE(SaveListToFile(ListOf<WideString>({u"new"}), dir / u"missing/keep.txt"));
    // A target that is itself a folder also fails, and the folder stays in place.
    EXPECT_FALSE(SaveListToFile(ListOf<WideString>({u"new"}), dir.MakeFolder(u"folder")));
    EXPECT_TRUE(platform::DirectoryExists(dir / u"folder"));
    // Neither failed save touched the unrelated file written earlier.
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    ASSERT_TRUE(SaveListToFile(ListOf<WideString>({u"new"}), path));
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(platform::ListFolderFileNames(dir.Path()).size(), 1u); // no temporary left
}

TEST(TickCount, SixtyFourBitsFromTheProgramClock) {
    // The clock starts at 5000000000 ms, above 2^32 = 4294967296, so a 32-bit count would have
    // wrapped; the full 64-bit value must come through.
    platform::ManualClock clock({}, 5000000000ULL); // beyond 2^32 ms of uptime
    platform::ScopedClock scoped(clock);
    EXPECT_EQ(GetTickCount64Safe(), 5000000000ULL);
    // Advance moves the manual clock by 25 ms, and the next read must show exactly that step.
    clock.Advance(25);
    EXPECT_EQ(GetTickCount64Safe(), 5000000025ULL);
}
