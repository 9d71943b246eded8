/*
 * Exercises the INI file class against the exact bytes on disk: how lines split into sections,
 * keys and values; where writes place keys while keeping every other line and the file's encoding;
 * how BeginUpdate, EndUpdate, CancelUpdate and the transaction guard hold or drop writes; and how
 * reads notice rewrites by other programs, including ones that keep the modification time. Each
 * test writes the file before opening it, so the object starts from bytes another program left,
 * and later rewrites go through helpers that set the file's time.
 */
#include "Common/Qxlib/db/qxlibinifile.h"
#include "tests/support/db_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// TempFolderTest supplies folder_ and the byte helpers; the object lives in ini so OpenWith can
// replace it for each case of a table-driven test.
class IniFileTest : public TempFolderTest {
protected:
    // Writes the file as another program would, then opens it.
    TQXIniFile& OpenWith(const std::string& bytes) {
        // The bytes are on disk before the object is built, so its first read takes them.
        WriteBytes("test.ini", bytes);
        ini = std::make_unique<TQXIniFile>(WidePath("test.ini"));
        return *ini;
    }
    // Another program rewrites the file; its age moves visibly.
    void RewriteElsewhere(const std::string& bytes) {
        // Moving the time two seconds past the previous one makes the rewrite show as newer to any
        // check on modification time.
        auto age = std::filesystem::last_write_time(Path("test.ini"));
        WriteBytes("test.ini", bytes);
        std::filesystem::last_write_time(Path("test.ini"), age + std::chrono::seconds(2));
    }
    // Another program rewrites the file within the clock tick of the last
    // look: the modification time stays the same.
    void RewriteWithinOneTick(const std::function<void()>& rewrite) {
        // Putting the old time back means the modification time alone cannot reveal the change.
        const auto age = std::filesystem::last_write_time(Path("test.ini"));
        rewrite();
        std::filesystem::last_write_time(Path("test.ini"), age);
    }
    std::string File() const { return ReadBytes("test.ini"); }
    // Counting the entries in folder_ shows whether a save left any other file behind.
    size_t FolderEntries() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                 std::filesystem::directory_iterator()));
    }

    std::unique_ptr<TQXIniFile> ini;
};

// Opens with a comment line and keeps a blank line between the sections; several write cases
// compare against this text.
const std::string kTwoSections = "; comment\r\n"
                                 "[A]\r\n"
                                 "x=1\r\n"
                                 "\r\n"
                                 "[B]\r\n"
                                 "y=2\r\n";

} // namespace

TEST_F(IniFileTest, KeysAndValuesAreTakenExactly) {
    TQXIniFile& f =
        OpenWith("top=0\n[Main]\rKEY = 5\r\nempty=\nnoequals\nv=a=b\nKEY = 6\n[main]\nlow=1\n"
                 "[broken\nb=1\n[]\nc=1\n");
    EXPECT_EQ(f.ReadString(u"Main", u"KEY ", u"d"), u" 5"); // the first occurrence
    EXPECT_EQ(f.ReadString(u"Main", u"KEY", u"d"), u"d");
    EXPECT_EQ(f.ReadString(u"Main", u"empty", u"d"), u"");
    EXPECT_EQ(f.ReadString(u"Main", u"v", u"d"), u"a=b");
    EXPECT_EQ(f.ReadString(u"Main", u"low", u"d"), u"d");
    EXPECT_EQ(f.ReadString(u"main", u"low", u"d"), u"1");
    EXPECT_EQ(f.ReadString(u"MAIN", u"KEY ", u"d"), u"d"); // section names are case-sensitive
    EXPECT_EQ(f.ReadString(u"", u"top", u"d"), u"d");
    EXPECT_EQ(f.ReadString(u"broken", u"b", u"d"), u"d");
    EXPECT_EQ(f.ReadString(u"main", u"b", u"d"), u"d"); // a broken header still ends the section
}

TEST_F(IniFileTest, ListsSectionsAndKeysInFileOrder) {
    TQXIniFile& f =
        OpenWith("[S1]\r\nb=1\r\na=2\r\nb=3\r\ncomment\r\n[S2]\r\n[S1]\r\nc=4\r\n[]\r\n");
    TQXList2<WideString> list;
    f.ListSections(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(1), u"S1");
    EXPECT_EQ(list.Get(3), u"S1");
    f.ListKeys(u"S1", list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(1), u"b");
    EXPECT_EQ(list.Get(2), u"a");
    EXPECT_EQ(list.Get(3), u"b");
    // The list is reused, so ListKeys empties it first, and an unknown section leaves it empty.
    f.ListKeys(u"none", list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(IniFileTest, WritesPlaceKeysAndKeepEveryOtherLine) {
    // Each case reopens kTwoSections: an existing key is replaced in place, a new key goes after
    // the section's last key and before the blank separator, and a missing section, even one
    // differing only in case, is appended at the end.
    struct Case {
        const char* name;
        const char16_t* section;
        const char16_t* key;
        std::string expected;
    } cases[] = {
        {"replace", u"A", u"x", "; comment\r\n[A]\r\nx=new\r\n\r\n[B]\r\ny=2\r\n"},
        {"before the blank separator", u"A", u"z",
         "; comment\r\n[A]\r\nx=1\r\nz=new\r\n\r\n[B]\r\ny=2\r\n"},
        {"last section", u"B", u"z", "; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\nz=new\r\n"},
        {"new section", u"C", u"z", kTwoSections + "[C]\r\nz=new\r\n"},
        {"names are case-sensitive", u"a", u"x", kTwoSections + "[a]\r\nx=new\r\n"},
    };
    for (const Case& c : cases) {
        TQXIniFile& f = OpenWith(kTwoSections);
        f.WriteString(c.section, c.key, u"new");
        EXPECT_EQ(File(), c.expected) << c.name;
    }
}

TEST_F(IniFileTest, KeyAddedRightAfterTheHeaderBeforeANextSection) {
    // With no keys and another header straight after, the new key goes directly under [A].
    TQXIniFile& f = OpenWith("[A]\r\n[B]\r\n");
    f.WriteString(u"A", u"k", u"v");
    EXPECT_EQ(File(), "[A]\r\nk=v\r\n[B]\r\n");
}

TEST_F(IniFileTest, ALineBreakInAValueCannotAddLines) {
    // Each value is cut at its first CR or LF, so x keeps 1, y keeps 2 and w gets 3, and neither
    // INJECTED nor [C] becomes a line.
    TQXIniFile& f = OpenWith(kTwoSections);
    f.WriteString(u"A", u"x", u"1\nINJECTED=1");
    f.WriteString(u"B", u"y", u"2\r[C]");
    f.WriteString(u"B", u"w", u"3\r\nz=9");
    EXPECT_EQ(File(), "; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\nw=3\r\n");
    EXPECT_EQ(f.ReadString(u"A", u"INJECTED", u"none"), u"none");
}

TEST_F(IniFileTest, NothingIsTrimmedAndEveryLineEndsWithCrLf) {
    // Mixed LF, CR and CR-LF input: on save every line ends with CR-LF, including the last one
    // that had no ending, spaces in keys and values and the whitespace-only line stay, and the new
    // key goes before that line.
    TQXIniFile& f = OpenWith("[S]\n k = v \r  \n[T]\rt=1");
    f.WriteString(u"S", u"new", u"  x  ");
    EXPECT_EQ(File(), "[S]\r\n k = v \r\nnew=  x  \r\n  \r\n[T]\r\nt=1\r\n");
    EXPECT_EQ(f.ReadString(u"S", u" k ", u""), u" v ");
}

TEST_F(IniFileTest, EncodingsAreKeptOnSave) {
    struct Case {
        // Four files: no byte-order mark, UTF-8 with one, and UTF-16 little- and big-endian; the
        // added line is written in the same form as the rest.
        const char* name;
        std::string before, after;
    } cases[] = {
        {"ansi", "[S]\r\nk=\xE9t\xE9\r\n", "[S]\r\nk=\xE9t\xE9\r\nn=\xC9\r\n"},
        {"utf-8", "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n",
         "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\nn=\xC3\x89\r\n"},
        {"utf-16le", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12),
         std::string("\xFF\xFE[\0S\0]\0\r\0\n\0n\0=\0\xC9\0\r\0\n\0", 22)},
        {"utf-16be", std::string("\xFE\xFF\0[\0S\0]\0\r\0\n", 12),
         std::string("\xFE\xFF\0[\0S\0]\0\r\0\n\0n\0=\0\xC9\0\r\0\n", 22)},
    };
    for (const Case& c : cases) {
        TQXIniFile& f = OpenWith(c.before);
        f.WriteString(u"S", u"n", u"\u00C9");
        EXPECT_EQ(File(), c.after) << c.name;
    }
    // A three-byte UTF-8 sequence reads back as one UTF-16 character.
    TQXIniFile& f = OpenWith("\xEF\xBB\xBF[S]\r\nk=\xE2\x82\xAC\r\n");
    EXPECT_EQ(f.ReadString(u"S", u"k", u""), u"\u20AC");
}

TEST_F(IniFileTest, UpdatesHoldWritesUntilTheyEnd) {
    TQXIniFile& f = OpenWith(kTwoSections);
    // One EndUpdate ends both BeginUpdate calls; until then the file stays unchanged while reads
    // already see the held writes.
    f.BeginUpdate();
    f.BeginUpdate(); // updates do not nest
    EXPECT_TRUE(f.IsUpdating());
    f.WriteString(u"A", u"x", u"9");
    f.WriteString(u"A", u"w", u"8");
    EXPECT_EQ(File(), kTwoSections);
    EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"9");
    f.EndUpdate();
    EXPECT_FALSE(f.IsUpdating());
    // EndUpdate saves both writes at once, x replaced and w placed after it.
    EXPECT_EQ(File(), "; comment\r\n[A]\r\nx=9\r\nw=8\r\n\r\n[B]\r\ny=2\r\n");
}

TEST_F(IniFileTest, AnUpdateWithoutWritesSavesNothing) {
    // The file uses bare LF line ends, so any rewrite would show up as CR-LF.
    TQXIniFile& f = OpenWith("[A]\nx=1\n");
    f.BeginUpdate();
    EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"1");
    f.EndUpdate();
    EXPECT_EQ(File(), "[A]\nx=1\n"); // not rewritten with CR-LF
}

TEST_F(IniFileTest, CancelledUpdateDropsItsWrites) {
    TQXIniFile& f = OpenWith(kTwoSections);
    // CancelUpdate drops the held replacement and the section erase alike, in the file and in
    // later reads.
    f.BeginUpdate();
    f.WriteString(u"A", u"x", u"9");
    f.EraseSection(u"B");
    f.CancelUpdate();
    EXPECT_EQ(File(), kTwoSections);
    EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"1");
    EXPECT_EQ(f.ReadString(u"B", u"y", u""), u"2");
}

TEST_F(IniFileTest, TheGuardBracketsAnUpdate) {
    TQXIniFile& f = OpenWith(kTwoSections);
    {
        // Leaving the scope without Commit rolls the held write back; Commit ends the update and
        // saves.
        TQXDbTransactionGuard guard;
        guard.BeginIni(&f);
        f.WriteString(u"A", u"x", u"rolled back");
    }
    EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"1");
    TQXDbTransactionGuard guard;
    guard.BeginIni(&f);
    f.WriteString(u"A", u"x", u"kept");
    EXPECT_EQ(File(), kTwoSections);
    guard.Commit();
    EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"kept");
    EXPECT_NE(File().find("x=kept"), std::string::npos);
}

TEST_F(IniFileTest, ReadsNoticeAnotherProgramsRewrite) {
    TQXIniFile& f = OpenWith(kTwoSections);
    EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"1");
    // The time moves forward, so the next read loads the rewritten file.
    RewriteElsewhere("[A]\r\nx=2\r\n");
    EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"2");

    f.BeginUpdate(); // no reload while updating
    RewriteElsewhere("[A]\r\nx=3\r\n");
    // While updating, the read keeps the loaded value; after EndUpdate, with no writes held, the
    // next read loads x=3.
    EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"2");
    f.EndUpdate();
    EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"3");
}

// The object notices a rewrite that keeps the modification time, and its
// next save keeps the other program's value.
TEST_F(IniFileTest, ARewriteWithinOneClockTickIsNoticed) {
    // One case replaces the file with one of equal size, the other writes a longer file in place;
    // both then set the old time back.
    struct Case {
        const char* name;
        std::function<void()> rewrite;
    } cases[] = {
        {"replaced by a save of the same size",
         [this] {
             ASSERT_TRUE(platform::WriteFileReplacing(WidePath("test.ini"), "[A]\r\nx=2\r\n"));
         }},
        {"rewritten in place, longer", [this] { WriteBytes("test.ini", "[A]\r\nx=22\r\n"); }},
    };
    for (const Case& c : cases) {
        TQXIniFile& f = OpenWith("[A]\r\nx=1\r\n");
        EXPECT_EQ(f.ReadString(u"A", u"x", u""), u"1");
        RewriteWithinOneTick(c.rewrite);
        const WideString other = f.ReadString(u"A", u"x", u"");
        // Only a change away from 1 is required, and the save is checked against whatever value
        // was read, so the other program's value must be carried into the saved file.
        EXPECT_NE(other, u"1") << c.name;
        f.WriteString(u"B", u"y", u"mine");
        EXPECT_EQ(File(), "[A]\r\nx=" + platform::Utf16ToUtf8(other) + "\r\n[B]\r\ny=mine\r\n")
            << c.name;
    }
}

TEST_F(IniFileTest, EraseSectionKeepsTheNeighboursAndForeignChanges) {
    // Erasing B removes its header, its keys and the blank line after them, and the save keeps the
    // rewrite's change to c; erasing a missing section changes nothing.
    TQXIniFile& f = OpenWith("[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\nb2=2\r\n\r\n[C]\r\nc=1\r\n");
    RewriteElsewhere("[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\nb2=2\r\n\r\n[C]\r\nc=changed\r\n");
    f.EraseSection(u"B");
    EXPECT_EQ(File(), "[A]\r\na=1\r\n\r\n[C]\r\nc=changed\r\n");
    f.EraseSection(u"none");
    EXPECT_EQ(File(), "[A]\r\na=1\r\n\r\n[C]\r\nc=changed\r\n");
}

TEST_F(IniFileTest, AMissingFileIsCreatedEmpty) {
    // Opening a missing file creates it with no bytes; the first write then saves a section.
    TQXIniFile f(WidePath("new.ini"));
    EXPECT_TRUE(f.IsOpen());
    EXPECT_TRUE(Exists("new.ini"));
    EXPECT_EQ(ReadBytes("new.ini"), "");
    f.WriteString(u"S", u"k", u"v");
    EXPECT_EQ(ReadBytes("new.ini"), "[S]\r\nk=v\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeMadeIsUnusable) {
    // The folder does not exist: IsOpen is false, no folder gets made, and the write stays in
    // memory, as the single listed section shows.
    TQXIniFile f(WidePath("no/such/folder/x.ini"));
    EXPECT_FALSE(f.IsOpen());
    f.WriteString(u"S", u"k", u"v");
    EXPECT_FALSE(Exists("no"));
    TQXList2<WideString> sections;
    f.ListSections(sections);
    EXPECT_EQ(sections.Count(), 1); // the write stays in memory
}

TEST_F(IniFileTest, SavesLeaveNoTemporaryFileBehind) {
    TQXIniFile& f = OpenWith(kTwoSections);
    // Five saves in a row, after which the folder must still hold test.ini alone.
    for (int i = 0; i < 5; ++i)
        f.WriteString(u"A", u"x", std::u16string(1, static_cast<char16_t>(u'0' + i)));
    EXPECT_EQ(FolderEntries(), 1u);
}

TEST_F(IniFileTest, ABareNameIsTakenInTheCurrentDirectory) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    // The bare name is resolved against the current directory at this point, so the write lands in
    // folder_ and reads after the chdir back still use that file.
    TQXIniFile f(u"bare.ini");
    f.WriteString(u"S", u"k", u"v");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(ReadBytes("bare.ini"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(f.ReadString(u"S", u"k", u""), u"v"); // still the same file after leaving the folder
}

TEST_F(IniFileTest, AFileDatedAtTheEpochIsStillRead) {
    WriteBytes("test.ini", "[S]\r\nk=v\r\n");
    // A modification time of zero seconds since the epoch must not stop the first read from
    // loading the file.
    std::filesystem::last_write_time(Path("test.ini"),
                                     std::filesystem::file_time_type::clock::from_sys(
                                         std::chrono::sys_seconds(std::chrono::seconds(0))));
    TQXIniFile f(WidePath("test.ini"));
    EXPECT_EQ(f.ReadString(u"S", u"k", u""), u"v");
}
