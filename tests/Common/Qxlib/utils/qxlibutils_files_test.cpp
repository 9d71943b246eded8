/*
 * Checks the file helpers: splitting paths written with / or \, the cached program folder, the
 * upward file search, lookup that ignores case, folder choice through a registered chooser, file
 * operations on wide names, folder listings, file sizes and the internet check. Tests that change
 * the process's folder use InFolder, which runs each test in a new temporary folder.
 * CurrentDirectory keeps its first answer, so those tests call ResetCurrentDirectoryCache after
 * chdir before relying on it.
 */
#include "Common/Qxlib/utils/qxlibutils_files.h"

#include "platform/core/internet.h"
#include "tests/support/current_folder_guard.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

std::string Utf8(const WideString& w) { return platform::Utf16ToUtf8(w); }

// TQXList2 is read from index 1 to Count, so its items are copied out for comparison.
std::vector<WideString> Items(const TQXList2<WideString>& list) {
    std::vector<WideString> v;
    for (int32_t i = 1; i <= list.Count(); ++i)
        v.push_back(list.Get(i));
    return v;
}

// Runs the test in a folder of its own as the program's folder, and puts the
// process's folder back afterwards.
class InFolder : public ::testing::Test {
protected:
    // The program's folder as the system names it (the test folder may sit
    // behind a link).
    WideString Here() const { return platform::CurrentDirectoryPath(); }

    TestFolder dir;

private:
    // Declared after dir, so the folder exists when the guard is built from its path, and the
    // guard is destroyed first.
    CurrentFolderGuard inFolder_{dir.Path()};
};

} // namespace

TEST(PathHelpers, FolderNameAndExtensionOfSlashAndBackslashPaths) {
    struct Case {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* name;
        const char16_t* nameWithExtension;
        const char16_t* extension;
    };
    // The folder keeps its trailing separator, and the extension comes back in lower case. Only a
    // dot among the last five characters starts an extension: model.backup has its dot seven from
    // the end, so it has none, while a.b/c finds a dot four from the end and gives b/c. A trailing
    // dot gives no extension and stays in the name.
    const Case cases[] = {
        {u"C:\\Data\\list.txt", u"C:\\Data\\", u"list", u"list.txt", u"txt"},
        {u"/data/list.txt", u"/data/", u"list", u"list.txt", u"txt"},
        {u"C:\\Data\\list.TXT", u"C:\\Data\\", u"list", u"list.TXT", u"txt"},
        {u"/data/archive.tar.gz", u"/data/", u"archive.tar", u"archive.tar.gz", u"gz"},
        {u"list.txt", u"", u"list", u"list.txt", u"txt"},
        {u"My Lists\\a.txt", u"", u"My Lists\\a", u"My Lists\\a.txt", u"txt"},
        {u"My Lists/a.txt", u"", u"My Lists/a", u"My Lists/a.txt", u"txt"},
        {u"C:\\My Lists\\a.txt", u"C:\\My Lists\\", u"a", u"a.txt", u"txt"},
        {u"/home/me/My Lists/a.txt", u"/home/me/My Lists/", u"a", u"a.txt", u"txt"},
        {u"models\\stored/mixed.dis", u"models\\stored/", u"mixed", u"mixed.dis", u"dis"},
        {u"photo.JPEG", u"", u"photo", u"photo.JPEG", u"jpeg"},
        {u"model.backup", u"", u"model.backup", u"model.backup", u""},
        {u"README", u"", u"README", u"README", u""},
        {u"name.", u"", u"name.", u"name.", u""},
        {u"/data/", u"/data/", u"", u"", u""},
        {u"/", u"/", u"", u"", u""},
        {u"a.b/c", u"a.b/", u"c", u"c", u"b/c"}, // a dot among the last five counts
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        const WideString path = c.path;
        EXPECT_EQ(FilePathOf(path), c.folder) << Utf8(path);
        EXPECT_EQ(FileNameOf(path, false), c.name) << Utf8(path);
        EXPECT_EQ(FileNameOf(path, true), c.nameWithExtension) << Utf8(path);
        EXPECT_EQ(FileExtensionOf(path), c.extension) << Utf8(path);
    }
}

TEST(PathHelpers, TrailingSeparator) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // A separator is added only when the path ends in neither / nor \, and the one added is always
    // /. Empty text stays empty.
    const Case cases[] = {
        {u"", u""},
        {u"/data", u"/data/"},
        {u"/data/", u"/data/"},
        {u"C:\\Data", u"C:\\Data/"},
        {u"C:\\Data\\", u"C:\\Data\\"},
        {u"x", u"x/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithTrailingBackslash(c.in), c.out) << Utf8(c.in);
}

TEST_F(InFolder, CurrentDirectoryIsReadOnceAndKept) {
    const WideString first = CurrentDirectory();
    EXPECT_EQ(first, Here());
    EXPECT_EQ(first.back(), u'/');
    const WideString sub = dir.MakeFolder(u"sub");
    ASSERT_EQ(::chdir(Utf8(sub).c_str()), 0);
    // After chdir the cached answer is kept until the cache is reset.
    EXPECT_EQ(CurrentDirectory(), first);
    ResetCurrentDirectoryCache();
    EXPECT_EQ(CurrentDirectory(), Here());
}

TEST_F(InFolder, FindFileUpwardsTriesEachLevel) {
    dir.MakeFolder(u"a/b/c");
    dir.Write(u"a/target.txt", "t");
    dir.Write(u"a/b/c/here.txt", "h");
    dir.Write(u"Mixed.Ini", "m");
    ASSERT_EQ(::chdir(Utf8(dir / u"a/b/c").c_str()), 0);
    ResetCurrentDirectoryCache();
    const WideString cwd = CurrentDirectory();
    struct Case {
        const char16_t* name;
        int32_t levels;
        WideString found;
    };
    // Levels counts the steps up from the current folder, with 0 treated as 1. target.txt is two
    // steps up, so level 1 misses and level 2 finds ../../target.txt. A miss returns the current
    // folder joined with the name as asked. A match that ignores case returns the name as it is
    // stored.
    const Case cases[] = {
        {u"here.txt", 0, cwd + u"here.txt"},
        {u"target.txt", 0, cwd + u"target.txt"}, // levels 0 acts as 1: two levels short
        {u"target.txt", 1, cwd + u"target.txt"},
        {u"target.txt", 2, cwd + u"../../target.txt"},
        {u"target.txt", 5, cwd + u"../../target.txt"},
        {u"TARGET.TXT", 2, cwd + u"../../target.txt"}, // a data name in another case
        {u"mixed.ini", 2, cwd + u"mixed.ini"},
        {u"mixed.ini", 3, cwd + u"../../../Mixed.Ini"},
        {u"missing.txt", 3, cwd + u"missing.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFileUpwards(c.name, c.levels), c.found) << Utf8(c.name) << " " << c.levels;
}

TEST(FindFileIgnoringCase, FilesOnlyAsWrittenOrInAnotherCase) {
    TestFolder dir;
    dir.MakeFolder(u"Logos/Sub");
    dir.Write(u"Logos/Club.PNG", "p");
    struct Case {
        WideString asked;
        WideString found;
    };
    // A path that exists as written comes back unchanged, backslashes and all. Otherwise folder
    // and file are matched without case, and the result carries the stored names. Folders and
    // misses give empty text.
    const Case cases[] = {
        {dir / u"Logos/Club.PNG", dir / u"Logos/Club.PNG"},
        {dir / u"logos/club.png", dir / u"Logos/Club.PNG"},
        {dir / u"Logos\\Club.PNG", dir / u"Logos\\Club.PNG"}, // as written when it exists
        {dir / u"Logos/Sub", u""},                            // a folder is no file
        {dir / u"LOGOS/SUB", u""},
        {dir / u"Logos/missing.png", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFileIgnoringCase(c.asked), c.found) << Utf8(c.asked);
}

TEST(TempDirectory, IsThePrivateFolder) {
    const WideString t = TempDirectory();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t, platform::PrivateTempDirectory());
    EXPECT_TRUE(DirectoryExistsWide(t));
}

TEST(SelectFolder, ChosenOrStartFolderWithTrailingSeparator) {
    // Records the start folder it is given and returns a preset answer and confirmation.
    struct Scripted : TQXFolderChooser {
        bool confirm = true;
        WideString answer, asked;
        bool ChooseFolder(const WideString& start, WideString& chosen) override {
            asked = start;
            chosen = answer;
            return confirm;
        }
    } chooser;
    EXPECT_EQ(SelectFolder(u"/start"), u"/start/"); // no chooser registered
    TQXFolderChooser* previous = SetFolderChooser(&chooser);
    chooser.answer = u"/chosen";
    EXPECT_EQ(SelectFolder(u"/start"), u"/chosen/");
    EXPECT_EQ(chooser.asked, u"/start");
    chooser.confirm = false;
    // A cancelled choice returns the start folder, which already ends in \, so nothing is added.
    EXPECT_EQ(SelectFolder(u"C:\\Start\\"), u"C:\\Start\\");
    EXPECT_EQ(SelectFolder(u""), u"");
    // SetFolderChooser returns the chooser it replaced, so this call puts the earlier one back.
    EXPECT_EQ(SetFolderChooser(previous), &chooser);
}

TEST(FileOperations, WideNamesReachTheFileSystem) {
    TestFolder dir;
    const WideString a = dir.Write(u"a", "A");
    const WideString stored = dir.Path() + u"sub\\a"; // a stored path with "\"
    EXPECT_TRUE(FileExistsWide(a));
    EXPECT_FALSE(DirectoryExistsWide(a));
    EXPECT_TRUE(CreateDirWide(dir / u"sub"));
    // Creating an existing folder fails, and so does creating one whose parent is missing.
    EXPECT_FALSE(CreateDirWide(dir / u"sub"));
    EXPECT_FALSE(CreateDirWide(dir / u"x/y"));
    EXPECT_TRUE(DirectoryExistsWide(dir / u"sub"));
    // The copy lands in sub even though the target is written with \.
    EXPECT_TRUE(CopyFileWide(a, stored, false));
    // Without the overwrite flag a copy onto an existing file fails; with it, the copy succeeds.
    // Renaming onto an existing file fails too.
    EXPECT_FALSE(CopyFileWide(a, stored, false));
    EXPECT_TRUE(CopyFileWide(a, stored, true));
    EXPECT_FALSE(RenameFileWide(a, stored));
    EXPECT_TRUE(RenameFileWide(a, dir / u"b"));
    // Deleting a folder as a file fails, and so does removing a folder that still holds a file.
    EXPECT_FALSE(DeleteFileWide(dir / u"sub"));
    EXPECT_FALSE(RemoveDirWide(dir / u"sub"));
    EXPECT_TRUE(DeleteFileWide(stored));
    EXPECT_TRUE(RemoveDirWide(dir / u"sub"));
    EXPECT_TRUE(FileExistsWide(dir / u"b"));
    EXPECT_FALSE(FileExistsWide(a));
}

TEST(ListFolderFiles, FilesOnlyIntoAClearedList) {
    TestFolder dir;
    dir.Write(u"b.txt", "");
    dir.Write(u"a.bmp", "");
    dir.MakeFolder(u"sub");
    dir.Write(u"sub/inner.txt", "");
    TQXList2<WideString> list;
    list.Add(u"stale");
    // Only the plain files directly inside the folder are listed, by name alone. The list is
    // cleared first, so the stale entry is gone.
    ListFolderFiles(dir.Path(), list);
    std::vector<WideString> names = Items(list);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<WideString>{u"a.bmp", u"b.txt"}));
    WideString noSlash = dir.Path();
    noSlash.pop_back();
    ListFolderFiles(noSlash, list);
    EXPECT_EQ(list.Count(), 2);
    // Missing folders, empty paths and file paths all leave the list cleared, not as it was.
    ListFolderFiles(dir / u"missing", list);
    EXPECT_EQ(list.Count(), 0);
    list.Add(u"stale");
    ListFolderFiles(u"", list);
    EXPECT_EQ(list.Count(), 0);
    list.Add(u"stale");
    ListFolderFiles(dir / u"b.txt", list); // a file is no folder
    EXPECT_EQ(list.Count(), 0);
}

TEST(FileSizeOf, SizesSaturateAtTheLargest32BitValue) {
    TestFolder dir;
    struct Case {
        int64_t size;
        int32_t answer;
    };
    // Sizes above 2147483647 bytes saturate rather than wrap: 5 GiB cut to 32 bits would read as 1
    // GiB.
    const Case cases[] = {
        {0, 0},
        {5, 5},
        {2147483647, 2147483647},
        {2147483648, 2147483647},
        {int64_t{5} << 30, 2147483647},
    };
    for (const Case& c : cases) {
        const WideString f = dir.Write(u"f", "");
        ASSERT_EQ(::truncate(Utf8(f).c_str(), c.size), 0); // sparse: no disk used
        EXPECT_EQ(FileSizeOf(f), c.answer) << c.size;
    }
    // A missing file and a folder both give 0.
    EXPECT_EQ(FileSizeOf(dir / u"missing"), 0);
    EXPECT_EQ(FileSizeOf(dir.Path()), 0);
}

TEST(IsInternetConnected, AsksTheRegisteredCheck) {
    platform::FixedInternetCheck fake(false);
    // The connection answer comes from whichever check is registered, and the earlier check is put
    // back at the end.
    platform::InternetCheck* previous = platform::SetInternetCheck(&fake);
    EXPECT_FALSE(IsInternetConnected());
    fake.SetConnected(true);
    EXPECT_TRUE(IsInternetConnected());
    platform::SetInternetCheck(previous);
}
