/*
 * Tests the path and file helpers against a real folder for each test. Paths may use backslashes
 * or slashes, and the POSIX calls below get them as slash-separated UTF-8 through Native. The
 * checks cover how links are followed, that failed copies, renames and replacing writes leave no
 * stray files, and that sizes above 2 GiB and nanosecond modification times come back right. They
 * also check that FileStamp tells file versions apart and that FindPathIgnoringCase returns the
 * spelling found on disk.
 */
#include "platform/core/files.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Failure yields a text no test writes, so an unreadable file never passes for an empty one.
std::string Read(const WideString& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : "<unreadable>";
}

// POSIX calls need slash-separated UTF-8, so backslashes are converted before encoding.
std::string Native(const WideString& path) { return Utf16ToUtf8(SlashPath(path)); }

// Returns void because ASSERT_EQ may only be used in functions that return nothing.
void Link(const WideString& target, const WideString& link) {
    ASSERT_EQ(::symlink(Native(target).c_str(), Native(link).c_str()), 0);
}

// Keeps the permission, setuid, setgid and sticky bits; if stat fails, the zeroed struct gives 0.
mode_t Mode(const WideString& path) {
    struct stat st {};
    ::stat(Native(path).c_str(), &st);
    return st.st_mode & 07777;
}

std::vector<WideString> Sorted(std::vector<WideString> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Every entry of a folder, files and folders, sorted.
std::vector<WideString> Entries(const WideString& folder) {
    // directory_iterator skips . and .., so only real entries appear, and sorting makes
    // comparisons independent of listing order.
    std::vector<WideString> v;
    for (const auto& e : std::filesystem::directory_iterator(FsPath(folder)))
        v.push_back(WidePath(e.path().filename()));
    return Sorted(v);
}

class Files : public ::testing::Test {
protected:
    TestFolder dir;
};

} // namespace

// Links are followed: a link to a file counts as a file, a link to a folder as a folder, and a
// broken link as neither.
TEST_F(Files, ExistenceOfFilesFoldersAndLinks) {
    const WideString file = dir.Write(u"a.txt", "x");
    const WideString sub = dir.MakeFolder(u"sub");
    Link(file, dir / u"to-file");
    Link(sub, dir / u"to-folder");
    Link(dir / u"missing", dir / u"broken");
    struct Case {
        WideString path;
        bool file, folder;
    };
    // A trailing slash still names a folder, and a backslash path through sub\.. resolves to
    // a.txt.
    const Case cases[] = {
        {file, true, false},
        {sub, false, true},
        {sub + u"/", false, true},
        {dir / u"to-file", true, false},
        {dir / u"to-folder", false, true},
        {dir / u"broken", false, false},
        {dir / u"missing", false, false},
        {u"", false, false},
        {SlashPath(dir.Path()) + u"sub\\..\\a.txt", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << Native(c.path);
        EXPECT_EQ(DirectoryExists(c.path), c.folder) << Native(c.path);
    }
}

TEST_F(Files, BackslashesAreFolderSeparators) {
    dir.MakeFolder(u"sub");
    // A path stored with backslashes must reach the same file as the slash form read back below.
    const WideString stored = dir.Path() + u"sub\\b.txt";
    ASSERT_TRUE(WriteFileReplacing(stored, "b"));
    EXPECT_EQ(Read(dir / u"sub/b.txt"), "b");
    EXPECT_EQ(SlashPath(u"C:\\Data\\x.txt"), u"C:/Data/x.txt");
}

TEST_F(Files, CopyWithAndWithoutOverwrite) {
    const WideString src = dir.Write(u"src", "new");
    const WideString dst = dir.Write(u"dst", "old");
    // Without overwrite, an existing target makes the copy fail and keeps its old content.
    EXPECT_FALSE(CopyFile(src, dst, false));
    EXPECT_EQ(Read(dst), "old");
    EXPECT_TRUE(CopyFile(src, dst, true));
    EXPECT_EQ(Read(dst), "new");
    EXPECT_TRUE(CopyFile(src, dir / u"fresh", false));
    EXPECT_EQ(Read(dir / u"fresh"), "new");
    EXPECT_EQ(Read(src), "new");
    // Only the three named files remain, so no copy left a temporary file behind.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<WideString>{u"dst", u"fresh", u"src"}));
}

TEST_F(Files, CopyFailuresLeaveEverythingAsItWas) {
    const WideString src = dir.Write(u"src", "data");
    const WideString sub = dir.MakeFolder(u"sub");
    // None of these failures may touch the source or create anything: a missing source, a folder
    // as source or target, a copy onto itself, or a missing target folder.
    EXPECT_FALSE(CopyFile(dir / u"missing", dir / u"t", true));
    EXPECT_FALSE(CopyFile(sub, dir / u"t", true));
    EXPECT_FALSE(CopyFile(src, sub, true));
    EXPECT_FALSE(CopyFile(src, src, true));
    EXPECT_FALSE(CopyFile(src, dir / u"nofolder/t", true));
    EXPECT_EQ(Read(src), "data");
    EXPECT_EQ(Entries(dir.Path()), (std::vector<WideString>{u"src", u"sub"}));
}

TEST_F(Files, CopyKeepsThePermissionBits) {
    const WideString src = dir.Write(u"src", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(Native(src).c_str(), 0750), 0);
    ASSERT_TRUE(CopyFile(src, dir / u"dst", false));
    // The copy must carry the source's 0750 mode, not the default mode for a new file.
    EXPECT_EQ(Mode(dir / u"dst"), 0750u);
}

TEST_F(Files, DeleteRefusesFoldersAndRemovesLinksNotTargets) {
    const WideString file = dir.Write(u"a", "x");
    const WideString sub = dir.MakeFolder(u"sub");
    Link(file, dir / u"link");
    EXPECT_FALSE(DeleteFile(sub));
    EXPECT_TRUE(DirectoryExists(sub));
    // Deleting the link removes only the link, and its target file stays.
    EXPECT_TRUE(DeleteFile(dir / u"link"));
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(FileExists(file));
    // Deleting the same file a second time fails, and so does deleting an empty path.
    EXPECT_FALSE(DeleteFile(file));
    EXPECT_FALSE(DeleteFile(u""));
}

TEST_F(Files, RenameRefusesAnExistingTarget) {
    const WideString a = dir.Write(u"a", "A");
    const WideString b = dir.Write(u"b", "B");
    // RenameFile does not overwrite, unlike ReplaceFile below, so both files keep their content.
    EXPECT_FALSE(RenameFile(a, b));
    EXPECT_EQ(Read(a), "A");
    EXPECT_EQ(Read(b), "B");
    EXPECT_TRUE(RenameFile(a, dir / u"c"));
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(Read(dir / u"c"), "A");
    EXPECT_FALSE(RenameFile(dir / u"missing", dir / u"d"));
    const WideString sub = dir.MakeFolder(u"sub");
    // Folders can be renamed as well as files.
    EXPECT_TRUE(RenameFile(sub, dir / u"moved"));
    EXPECT_TRUE(DirectoryExists(dir / u"moved"));
}

TEST_F(Files, ReplaceRenamesOverTheTarget) {
    const WideString a = dir.Write(u"a", "A");
    const WideString b = dir.Write(u"b", "B");
    EXPECT_TRUE(ReplaceFile(a, b));
    EXPECT_EQ(Read(b), "A");
    EXPECT_FALSE(FileExists(a));
    // With the source gone, the second replace has nothing to move and fails.
    EXPECT_FALSE(ReplaceFile(a, b));
}

TEST_F(Files, ReadWholeFileReadsFilesAndLinksOnly) {
    // 200000 bytes with one marked byte at 123456 catch reads that drop, repeat or reorder chunks
    // of a large file.
    std::string big(200000, 'x');
    big[123456] = 'y';
    const WideString file = dir.Write(u"big.bin", big);
    Link(file, dir / u"link");
    const WideString sub = dir.MakeFolder(u"sub");
    const WideString asked[] = {file, dir / u"link", sub, dir / u"missing", u""};
    const bool readable[] = {true, true, false, false, false};
    for (size_t i = 0; i < std::size(asked); ++i) {
        // The buffer starts non-empty, so success must replace it whole and failure must clear it
        // to empty.
        std::string bytes = "stale";
        EXPECT_EQ(ReadWholeFile(asked[i], bytes), readable[i]) << Native(asked[i]);
        EXPECT_EQ(bytes, readable[i] ? big : "") << Native(asked[i]);
    }
}

TEST_F(Files, WriteReplacingKeepsTheOldFileOnFailure) {
    const WideString target = dir.Write(u"settings.ini", "old");
    ASSERT_EQ(::chmod(Native(target).c_str(), 0640), 0);
    EXPECT_TRUE(WriteFileReplacing(target, "new content"));
    EXPECT_EQ(Read(target), "new content");
    // Replacing keeps the target's 0640 mode.
    EXPECT_EQ(Mode(target), 0640u);
    EXPECT_TRUE(WriteFileReplacing(dir / u"empty", ""));
    EXPECT_EQ(Read(dir / u"empty"), "");
    const WideString sub = dir.MakeFolder(u"sub");
    // A folder as target, a missing parent folder and the test folder itself all make the write
    // fail.
    EXPECT_FALSE(WriteFileReplacing(sub, "x"));
    EXPECT_FALSE(WriteFileReplacing(dir / u"nofolder/x", "x"));
    EXPECT_FALSE(WriteFileReplacing(dir.Path(), "x"));
    EXPECT_TRUE(DirectoryExists(sub));
    // Only the written files and the folder remain, so the failed writes left no temporary file.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<WideString>{u"empty", u"settings.ini", u"sub"}));
}

TEST_F(Files, WriteReplacingInAReadOnlyFolderFailsCleanly) {
    // Root ignores folder permissions, so the write would not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const WideString sub = dir.MakeFolder(u"ro");
    const WideString target = dir.Write(u"ro/file", "old");
    ASSERT_EQ(::chmod(Native(sub).c_str(), 0500), 0);
    EXPECT_FALSE(WriteFileReplacing(target, "new"));
    ::chmod(Native(sub).c_str(), 0700);
    // The old content must survive the refused write.
    EXPECT_EQ(Read(target), "old");
}

TEST_F(Files, CreateDirectoryMakesOneLevel) {
    EXPECT_TRUE(CreateDirectory(dir / u"one"));
    EXPECT_TRUE(DirectoryExists(dir / u"one"));
    // Creating an existing folder fails, and a nested path fails without making its missing
    // parent.
    EXPECT_FALSE(CreateDirectory(dir / u"one"));
    EXPECT_FALSE(CreateDirectory(dir / u"two/three"));
    EXPECT_FALSE(DirectoryExists(dir / u"two"));
    EXPECT_FALSE(CreateDirectory(u""));
}

TEST_F(Files, RemoveDirectoryOnlyWhenEmpty) {
    const WideString full = dir.MakeFolder(u"full");
    dir.Write(u"full/x", "x");
    const WideString empty = dir.MakeFolder(u"empty");
    const WideString file = dir.Write(u"file", "f");
    // A folder with content and a plain file both refuse removal; only the empty folder goes.
    EXPECT_FALSE(RemoveDirectory(full));
    EXPECT_FALSE(RemoveDirectory(file));
    EXPECT_TRUE(RemoveDirectory(empty));
    EXPECT_FALSE(DirectoryExists(empty));
    EXPECT_TRUE(FileExists(file));
}

TEST_F(Files, ListsFilesButNotFolders) {
    dir.Write(u"b.txt", "");
    dir.Write(u"A.TXT", "");
    dir.Write(u".hidden", "");
    dir.MakeFolder(u"sub");
    Link(dir / u"b.txt", dir / u"link");
    Link(dir / u"sub", dir / u"folderlink");
    Link(dir / u"gone", dir / u"broken");
    // The list holds plain files, hidden ones included, and the link to a file. It leaves out the
    // folder, the link to the folder and the broken link.
    EXPECT_EQ(Sorted(ListFolderFileNames(dir.Path())),
              (std::vector<WideString>{u".hidden", u"A.TXT", u"b.txt", u"link"}));
    EXPECT_TRUE(ListFolderFileNames(dir / u"missing").empty());
    EXPECT_TRUE(ListFolderFileNames(u"").empty());
}

TEST_F(Files, SizesBeyondTwoGigabytes) {
    const WideString big = dir.Write(u"big", "");
    // 3 << 30 is 3221225472 bytes, past 2^31, so a 32-bit size would overflow; truncate makes the
    // file sparse, so no disk space is used.
    ASSERT_EQ(::truncate(Native(big).c_str(), int64_t{3} << 30), 0); // sparse
    EXPECT_EQ(FileSize(big), int64_t{3} << 30);
    EXPECT_EQ(FileSize(dir.Write(u"small", "12345")), 5);
    EXPECT_EQ(FileSize(dir.Write(u"zero", "")), 0);
    EXPECT_EQ(FileSize(dir / u"missing"), -1);
    // A missing path and a folder both give -1.
    EXPECT_EQ(FileSize(dir.Path()), -1);
}

TEST_F(Files, ModificationTimeFollowsWrites) {
    const WideString f = dir.Write(u"f", "x");
    // The first timespec is the access time and the second the modification time.
    const timespec times[2] = {{1000, 0}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Native(f).c_str(), times, 0), 0);
    // The time comes back as nanoseconds since the epoch: 1700000000 s times 10^9 plus 123456789
    // ns.
    EXPECT_EQ(FileModificationTime(f), int64_t{1700000000} * 1000000000 + 123456789);
    ASSERT_TRUE(WriteFileReplacing(f, "y"));
    // A replacing write gives the file a new modification time.
    EXPECT_NE(FileModificationTime(f), int64_t{1700000000} * 1000000000 + 123456789);
    EXPECT_EQ(FileModificationTime(dir / u"missing"), -1);
}

// Two versions of a file that share their modification time (as two saves
// within one clock tick do) still have different stamps.
TEST_F(Files, StampsTellVersionsApartWithinOneClockTick) {
    const WideString f = dir.Write(u"f", "abc");
    const timespec times[2] = {{1000, 0}, {1700000000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Native(f).c_str(), times, 0), 0);
    // The stamp holds the size, 3 here, and the modification time in nanoseconds.
    const FileStamp first = FileStampOf(f);
    EXPECT_EQ(first.size, 3);
    EXPECT_EQ(first.modified, int64_t{1700000000} * 1000000000 + 5);

    struct Case {
        const char* name;
        std::function<void()> rewrite;
    } cases[] = {
        {"replaced, same size", [&] { ASSERT_TRUE(WriteFileReplacing(f, "xyz")); }},
        {"rewritten in place, other size", [&] { dir.Write(u"f", "abcd"); }},
    };
    for (const Case& c : cases) {
        const FileStamp before = FileStampOf(f);
        c.rewrite();
        // Each rewrite gets the same modification time forced back, so only the stamp's other
        // parts can tell the versions apart; in the first case the size is the same too.
        ASSERT_EQ(::utimensat(AT_FDCWD, Native(f).c_str(), times, 0), 0);
        EXPECT_EQ(FileStampOf(f).modified, before.modified) << c.name;
        EXPECT_NE(FileStampOf(f), before) << c.name;
    }
    // A missing file gives a default FileStamp.
    EXPECT_EQ(FileStampOf(dir / u"missing"), FileStamp{});
}

// The stamps that a read and a save answer are those of the file they touched.
TEST_F(Files, ReadsAndSavesAnswerTheStampOfTheirFile) {
    const WideString f = dir / u"f";
    FileStamp saved, read;
    // This overload also returns the stamp of the file it wrote, which must match a fresh
    // FileStampOf.
    ASSERT_TRUE(WriteFileReplacing(f, "hello", saved));
    EXPECT_EQ(saved, FileStampOf(f));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(f, bytes, read));
    EXPECT_EQ(read, saved);
    EXPECT_EQ(bytes, "hello");
    ASSERT_TRUE(WriteFileReplacing(f, "world", saved));
    // The second save made a new version, so its stamp differs from the one read before.
    EXPECT_NE(saved, read);
    const FileStamp before = read;
    EXPECT_FALSE(ReadWholeFile(dir / u"missing", bytes, read));
    EXPECT_EQ(read, before); // a failed read leaves the stamp alone
}

TEST(CurrentDirectory, EndsWithASlash) {
    const WideString cwd = CurrentDirectoryPath();
    ASSERT_FALSE(cwd.empty());
    // The path ends with a slash, so file names can be appended directly.
    EXPECT_EQ(cwd.back(), u'/');
    EXPECT_TRUE(DirectoryExists(cwd));
}

TEST(PrivateTempDirectory, OneOwnerOnlyFolderPerProcess) {
    const WideString t = PrivateTempDirectory();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), u'/');
    // A second call returns the same folder, which only its owner may open (0700).
    EXPECT_EQ(PrivateTempDirectory(), t);
    EXPECT_TRUE(DirectoryExists(t));
    EXPECT_EQ(Mode(t), 0700u);
}

// The folder must go when the program ends: checked in a fresh child process
// that makes its own folder under a TMPDIR of ours and names it in a marker.
TEST(PrivateTempDirectoryDeathTest, RemovedWhenTheProcessExits) {
    // In the threadsafe style, the child reruns this test from its start and inherits TMPDIR set
    // to the parent's base. In the child, outer therefore names the parent's base, and the marker
    // lands there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestFolder base;
    const char* env = std::getenv("TMPDIR");
    const std::string outer = env ? env : "";
    const std::string saved = outer;
    ::setenv("TMPDIR", Native(base.Path()).c_str(), 1);
    EXPECT_EXIT(
        {
            const WideString t = PrivateTempDirectory();
            WriteFileReplacing(t + u"inside", "x");
            WriteFileReplacing(Utf8ToUtf16(outer) + u"/marker", Utf16ToUtf8(t));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // TMPDIR is restored, or unset if it was empty or absent, so later tests use the usual temp
    // location.
    if (saved.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", saved.c_str(), 1);
    const std::string childTemp = Read(base / u"marker");
    // rfind at position 0 checks that the child's folder lay under the parent's base.
    ASSERT_EQ(childTemp.rfind(Native(base.Path()), 0), 0u) << childTemp;
    EXPECT_FALSE(DirectoryExists(Utf8ToUtf16(childTemp)));
    // Only the marker is left in the base folder, so the child's temp folder is gone.
    EXPECT_EQ(Entries(base.Path()), (std::vector<WideString>{u"marker"}));
}

TEST_F(Files, FindsDataNamesIgnoringCase) {
    dir.MakeFolder(u"Flags");
    const WideString flag = dir.Write(u"Flags/SUI.png", "p");
    dir.Write(u"Model.INI", "m");
    dir.Write(u"\u00C9t\u00E9.txt", "e"); // accented names fold too
    struct Case {
        WideString asked, found;
    };
    // Each path part is matched ignoring case, and the on-disk spelling is returned. Backslashes
    // come back as slashes, .. is kept as asked, and a missing file or folder gives an empty path.
    const Case cases[] = {
        {dir / u"Flags/SUI.png", dir / u"Flags/SUI.png"},
        {dir / u"flags/sui.PNG", dir / u"Flags/SUI.png"},
        {dir / u"FLAGS\\sui.png", dir / u"Flags/SUI.png"},
        {dir / u"model.ini", dir / u"Model.INI"},
        {dir / u"\u00E9T\u00C9.TXT", dir / u"\u00C9t\u00E9.txt"},
        {dir / u"flags/../MODEL.ini", dir / u"Flags/../Model.INI"},
        {dir / u"flags/aut.png", u""},
        {dir / u"nofolder/sui.png", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindPathIgnoringCase(c.asked), c.found) << Native(c.asked);
    EXPECT_TRUE(FileExists(flag));
}

TEST_F(Files, CaseFallbackPrefersTheExactNameThenNameOrder) {
    dir.Write(u"logo.png", "exact");
    dir.Write(u"LOGO.png", "upper");
    dir.Write(u"Logo.png", "mixed");
    EXPECT_EQ(FindPathIgnoringCase(dir / u"logo.png"), dir / u"logo.png");
    // Without an exact match, the first name in order wins: LOGO.png comes before Logo.png because
    // 'O' (0x4F) sorts before 'o' (0x6F).
    EXPECT_EQ(FindPathIgnoringCase(dir / u"LoGo.png"), dir / u"LOGO.png");
}

TEST(FindPathIgnoringCase, RelativeNames) {
    TestFolder dir;
    dir.Write(u"Rel.TXT", "r");
    const WideString cwd = CurrentDirectoryPath();
    // The directory is changed back before the checks, so a failed expectation does not leave
    // later tests inside the test folder.
    ASSERT_EQ(::chdir(Native(dir.Path()).c_str()), 0);
    const WideString found = FindPathIgnoringCase(u"rel.txt");
    const WideString foundDot = FindPathIgnoringCase(u"./REL.txt");
    ASSERT_EQ(::chdir(Native(cwd).c_str()), 0);
    // Relative names give relative results, and a leading ./ is kept.
    EXPECT_EQ(found, u"Rel.TXT");
    EXPECT_EQ(foundDot, u"./Rel.TXT");
}
