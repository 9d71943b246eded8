/*
 * Tests UnzipArchive against hostile and ordinary archives that WriteZip builds on the fly in a
 * throwaway folder. UnzipFixture puts the archive and the destination side by side in one
 * TestFolder. Tree() then lists everything on disk, which proves that nothing was written outside
 * dest and no partial file stayed behind. Most tests check the boolean answer, the report's
 * Written, Refused, LimitReached and BytesInflated fields, and the files that actually exist. They
 * pin down the refusal of escaping, linked, encrypted and oddly named entries, the size and count
 * caps, flattening, name decoding and the name filter.
 */
#include "Common/Qxlib/utils/qxlibutils_zip.h"

#include "platform/core/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::Utf16ToUtf8;

namespace {

// An archive and a destination folder inside one test folder, so that
// anything written outside the destination shows up beside it.
struct UnzipFixture {
    // Declared first because members are built in declaration order, and archive and dest are both
    // derived from root.
    TestFolder root;
    WideString archive = root / u"package.zip";
    WideString dest = root / u"dest/";

    // Writes the archive fresh, then extracts it with the given flatten mode, filter and limits
    // into report. A failed WriteZip is recorded as a test failure, but extraction still runs.
    bool Unzip(const std::vector<ZipEntrySpec>& entries, bool flatten, TQXUnzipReport& report,
               const TQXUnzipLimits& limits = TQXUnzipLimits(),
               const TQXUnzipNameFilter& filter = nullptr) {
        EXPECT_TRUE(WriteZip(archive, entries));
        return UnzipArchive(archive, dest, flatten, filter, limits, &report);
    }

    // Every entry below the test folder, relative, folders ending with "/".
    std::set<std::string> Tree() const {
        std::set<std::string> names;
        const fs::path base = platform::FsPath(root.Path());
        for (auto it = fs::recursive_directory_iterator(base);
             it != fs::recursive_directory_iterator(); ++it) {
            // Paths relative to the test folder, so the expected sets do not depend on where
            // TestFolder lives.
            std::string rel = fs::relative(it->path(), base).string();
            // A linked folder gets no trailing slash, so a link left in dest shows as a plain name
            // rather than as a folder.
            if (it->is_directory() && !it->is_symlink())
                rel += "/";
            names.insert(rel);
        }
        return names;
    }

    // The relative name is appended to dest as is, so it uses '/' as the separator.
    std::string Read(std::u16string_view relative) const {
        std::string bytes;
        platform::ReadWholeFile(dest + WideString(relative), bytes);
        return bytes;
    }
};

// TQXList2 is read here from index 1 to Count() inclusive; the vector lets gtest compare and print
// the whole list.
std::vector<WideString> Items(const TQXList2<WideString>& list) {
    std::vector<WideString> out;
    for (int i = 1; i <= list.Count(); ++i)
        out.push_back(list.Get(i));
    return out;
}

// An entry whose data is the link target, marked as a symbolic link.
ZipEntrySpec Link(std::string name, std::string target) {
    ZipEntrySpec e = ZipFile(std::move(name), std::move(target));
    e.symlink = true;
    return e;
}

ZipEntrySpec Encrypted(std::string name, std::string data) {
    ZipEntrySpec e = ZipFile(std::move(name), std::move(data));
    e.password = "secret";
    return e;
}

} // namespace

// Each hostile entry is refused beside a plain one: the plain one is written,
// nothing appears outside the destination, and the result stays true.
TEST(UnzipArchive, HostileEntriesAreRefusedAndNothingLeavesTheFolder) {
    struct Case {
        const char* what;
        bool flatten;
        ZipEntrySpec entry;
    };
    const std::string longPart(300, 'x');
    const std::vector<Case> cases = {
        {"parent", false, ZipFile("../escape.txt", "bad")},
        {"parent deeper", false, ZipFile("a/../../escape.txt", "bad")},
        {"parent with backslashes", false, ZipFile("..\\escape.txt", "bad")},
        {"absolute", false, ZipFile("/tmp/escape.txt", "bad")},
        {"absolute backslash", false, ZipFile("\\escape.txt", "bad")},
        {"drive", false, ZipFile("C:escape.txt", "bad")},
        {"drive and folder", false, ZipFile("c:\\escape.txt", "bad")},
        {"share", false, ZipFile("\\\\host\\share\\escape.txt", "bad")},
        {"link", false, Link("escape", "/etc")},
        {"link flattened", true, Link("flags/escape", "../../escape.txt")},
        {"parent flattened", true, ZipFile("../escape.txt", "bad")},
        {"parent inside flattened", true, ZipFile("flags/../escape.txt", "bad")},
        {"encrypted", false, Encrypted("secret.txt", "hidden")},
        {"encrypted flattened", true, Encrypted("flags/secret.txt", "hidden")},
        {"control character", false, ZipFile("bell\x07.txt", "bad")},
        {"line break", true, ZipFile("flags/line\nbreak.txt", "bad")},
        {"undefined Windows-1252 byte", false, ZipFile("odd\x81.txt", "bad")},
        {"part too long", false, ZipFile(longPart + ".txt", "bad")},
        {"flattened to nothing", true, ZipFile("flags/..", "bad")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnzipFixture f;
        TQXUnzipReport report;
        // The plain entry after the hostile one shows that a refusal skips only that entry and the
        // answer stays true.
        EXPECT_TRUE(f.Unzip({c.entry, ZipFile("ok.txt", "fine")}, c.flatten, report));
        EXPECT_EQ(Items(report.Written), std::vector<WideString>{u"ok.txt"});
        EXPECT_EQ(report.Refused.Count(), 1);
        EXPECT_FALSE(report.LimitReached);
        // Exactly these three names: no escaped file, no partial hostile file and no folder made
        // for one.
        EXPECT_EQ(f.Tree(), (std::set<std::string>{"dest/", "dest/ok.txt", "package.zip"}));
        EXPECT_EQ(f.Read(u"ok.txt"), "fine");
    }
    // The absolute row names this path, so it is checked outside the test folder too.
    EXPECT_FALSE(platform::FileExists(u"/tmp/escape.txt"));
}

// The answer is false when no entry was written, even though no cap was reached.
TEST(UnzipArchive, AnArchiveOfRefusedEntriesOnlyAnswersFalse) {
    UnzipFixture f;
    TQXUnzipReport report;
    EXPECT_FALSE(f.Unzip({ZipFile("../a.txt", "x"), Link("b", "/etc")}, false, report));
    EXPECT_EQ(report.Written.Count(), 0);
    EXPECT_EQ(report.Refused.Count(), 2);
}

// A link already sitting at the target name is replaced by a regular file, and the file it pointed
// to keeps its content.
TEST(UnzipArchive, ALinkAtTheTargetIsReplacedNotFollowed) {
    UnzipFixture f;
    const WideString outside = f.root.Write(u"outside.txt", "keep");
    ASSERT_TRUE(platform::CreateDirectory(f.dest));
    fs::create_symlink(platform::FsPath(outside), platform::FsPath(f.dest + u"flag.png"));
    TQXUnzipReport report;
    EXPECT_TRUE(f.Unzip({ZipFile("flag.png", "picture")}, true, report));
    EXPECT_FALSE(fs::is_symlink(platform::FsPath(f.dest + u"flag.png")));
    EXPECT_EQ(f.Read(u"flag.png"), "picture");
    std::string kept;
    platform::ReadWholeFile(outside, kept);
    EXPECT_EQ(kept, "keep");
}

// A linked folder on the path refuses the entry instead of writing through the link; with no other
// entry, the answer is false.
TEST(UnzipArchive, ALinkedFolderOnTheWayIsNotEntered) {
    UnzipFixture f;
    const WideString elsewhere = f.root.MakeFolder(u"elsewhere");
    ASSERT_TRUE(platform::CreateDirectory(f.dest));
    fs::create_directory_symlink(platform::FsPath(elsewhere), platform::FsPath(f.dest + u"sub"));
    TQXUnzipReport report;
    EXPECT_FALSE(f.Unzip({ZipFile("sub/x.txt", "bad")}, false, report));
    EXPECT_EQ(Items(report.Refused), std::vector<WideString>{u"sub/x.txt"});
    EXPECT_TRUE(fs::is_empty(platform::FsPath(elsewhere)));
}

TEST(UnzipArchive, CapsStopTheExtractionAndAnswerFalse) {
    const std::string big(4 << 20, '\0'); // 4 MiB of zeros deflate to a few KiB
    const std::string part(600 << 10, 'a');
    struct Case {
        const char* what;
        std::vector<ZipEntrySpec> entries;
        TQXUnzipLimits limits;
        std::vector<WideString> written;
    };
    TQXUnzipLimits small;
    small.MaxEntryBytes = 1 << 20;
    small.MaxTotalBytes = 1 << 20;
    small.MaxEntries = 3;
    const std::vector<Case> cases = {
        {"one entry too large",
         {ZipFile("first.txt", "1"), ZipFile("bomb.bin", big)},
         small,
         {u"first.txt"}},
        {"all entries too large",
         {ZipFile("a.txt", part), ZipFile("b.txt", part), ZipFile("c.txt", part)},
         small,
         {u"a.txt"}},
        {"too many entries",
         {ZipFile("1", "1"), ZipFile("2", "2"), ZipFile("3", "3"), ZipFile("4", "4")},
         small,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnzipFixture f;
        TQXUnzipReport report;
        EXPECT_FALSE(f.Unzip(c.entries, false, report, c.limits));
        EXPECT_TRUE(report.LimitReached);
        EXPECT_EQ(Items(report.Written), c.written);
        // Only the files reported written exist: nothing half-inflated stays.
        std::set<std::string> expected = {"dest/", "package.zip"};
        for (const WideString& w : c.written)
            expected.insert("dest/" + Utf16ToUtf8(w));
        EXPECT_EQ(f.Tree(), expected);
    }
}

// A bomb of entries that each inflate up to the entry cap and then fail (a
// wrong CRC, a declared size that lies) once made the extractor inflate and
// write gigabytes and answer true, as failed entries did not count. Every
// byte inflated counts: the extraction stops at the total cap, answers false
// and leaves only the files written before. The caps are small here; the
// program's are 64 MiB and 512 MiB, where 40 such entries fill 2.4 MB.
TEST(UnzipArchive, ABombOfFailingEntriesStopsAtTheTotalCap) {
    const std::string zeros(64 << 10, '\0');
    TQXUnzipLimits caps;
    caps.MaxEntryBytes = 64 << 10;
    caps.MaxTotalBytes = 512 << 10;
    // The empty name is replaced with a numbered one for each copy below.
    ZipEntrySpec wrongCrc = ZipFile("", zeros);
    wrongCrc.declaredCrc = 0x12345678;
    ZipEntrySpec sizeLies = ZipFile("", zeros);
    sizeLies.declaredSize = 2 * zeros.size(); // the data ends short of it
    struct Case {
        const char* what;
        ZipEntrySpec failing;
        bool okFirst; // a good entry first: it counts against the total too
    };
    for (const Case& c : {Case{"wrong CRC", wrongCrc, false}, Case{"size lies", sizeLies, false},
                          Case{"wrong CRC after a good entry", wrongCrc, true}}) {
        SCOPED_TRACE(c.what);
        std::vector<ZipEntrySpec> entries;
        if (c.okFirst)
            entries.push_back(ZipFile("ok.png", zeros));
        // 40 copies of 64 KiB would inflate 2560 KiB, five times the 512 KiB total cap.
        for (int i = 0; i < 40; ++i) {
            ZipEntrySpec e = c.failing;
            e.name = "flag" + std::to_string(i) + ".png";
            entries.push_back(e);
        }
        UnzipFixture f;
        TQXUnzipReport report;
        EXPECT_FALSE(f.Unzip(entries, true, report, caps));
        EXPECT_TRUE(report.LimitReached);
        // At most the byte that shows the cap is passed goes beyond it.
        EXPECT_GE(report.BytesInflated, caps.MaxTotalBytes);
        EXPECT_LE(report.BytesInflated, caps.MaxTotalBytes + 1);
        // Eight entries fill the cap; the ninth is stopped.
        EXPECT_EQ(report.Refused.Count(), c.okFirst ? 8 : 9);
        std::set<std::string> expected = {"dest/", "package.zip"};
        if (c.okFirst) {
            EXPECT_EQ(Items(report.Written), std::vector<WideString>{u"ok.png"});
            expected.insert("dest/ok.png");
        }
        EXPECT_EQ(f.Tree(), expected);
    }
}

// The size an archive declares is not believed: a small declared size over a
// large stream, and a large one over a small stream, both fail the entry.
TEST(UnzipArchive, DeclaredSizesThatLieFailTheEntry) {
    // A declared size of 10 bytes and one of 1 << 40 bytes over the same 1 MiB of data must each
    // fail only that entry, while ok.txt is still written.
    for (uint64_t declared : {uint64_t{10}, uint64_t{1} << 40}) {
        SCOPED_TRACE(declared);
        UnzipFixture f;
        ZipEntrySpec lying = ZipFile("lying.bin", std::string(1 << 20, 'z'));
        lying.declaredSize = declared;
        TQXUnzipReport report;
        EXPECT_TRUE(f.Unzip({lying, ZipFile("ok.txt", "fine")}, false, report));
        EXPECT_EQ(Items(report.Refused), std::vector<WideString>{u"lying.bin"});
        EXPECT_EQ(f.Tree(), (std::set<std::string>{"dest/", "dest/ok.txt", "package.zip"}));
    }
}

// With flatten on, a folder entry writes nothing and each file lands directly in dest under its
// last name part, with a backslash counting as a separator. A later file with the same name
// overwrites the earlier one, and both are listed in Written.
TEST(UnzipArchive, FlattenPutsEveryFileInTheFolderAndTheLaterNameWins) {
    UnzipFixture f;
    ZipEntrySpec folder = ZipFile("flags/", "");
    folder.folder = true;
    TQXUnzipReport report;
    EXPECT_TRUE(f.Unzip({folder, ZipFile("flags/fra.png", "fr"), ZipFile("flags/x/ita.png", "it"),
                         ZipFile("old\\ita.png", "it2")},
                        true, report));
    EXPECT_EQ(Items(report.Written), (std::vector<WideString>{u"fra.png", u"ita.png", u"ita.png"}));
    EXPECT_EQ(f.Tree(),
              (std::set<std::string>{"dest/", "dest/fra.png", "dest/ita.png", "package.zip"}));
    EXPECT_EQ(f.Read(u"ita.png"), "it2");
}

// Without flatten, a folder entry becomes an empty folder reported with a trailing slash. Both
// separators split names, Written uses '/', and a leading "./" is dropped.
TEST(UnzipArchive, WithoutFlattenTheFoldersAreMadeAndBackslashSeparates) {
    UnzipFixture f;
    ZipEntrySpec folder = ZipFile("empty/", "");
    folder.folder = true;
    TQXUnzipReport report;
    EXPECT_TRUE(f.Unzip(
        {folder, ZipFile("a/b/c.txt", "c"), ZipFile("a\\d.txt", "d"), ZipFile("./e.txt", "e")},
        false, report));
    EXPECT_EQ(Items(report.Written),
              (std::vector<WideString>{u"empty/", u"a/b/c.txt", u"a/d.txt", u"e.txt"}));
    EXPECT_EQ(f.Read(u"a/b/c.txt"), "c");
    EXPECT_EQ(f.Read(u"a/d.txt"), "d");
    EXPECT_EQ(f.Read(u"e.txt"), "e");
    EXPECT_TRUE(platform::DirectoryExists(f.dest + u"empty"));
}

// The UTF-8 flag picks the decoding of the name; an unflagged 0xE9 byte is read as Windows-1252.
TEST(UnzipArchive, NamesAreUtf8WhenFlaggedElseWindows1252) {
    UnzipFixture f;
    ZipEntrySpec utf8 = ZipFile("\xc3\xb1"
                                "and\xc3\xba.png",
                                "u"); // "ñandú"
    utf8.utf8 = true;
    TQXUnzipReport report;
    EXPECT_TRUE(f.Unzip({utf8, ZipFile("caf\xe9.png", "w")}, true, report));
    EXPECT_EQ(Items(report.Written), (std::vector<WideString>{u"ñandú.png", u"café.png"}));
    EXPECT_EQ(f.Read(u"ñandú.png"), "u");
    EXPECT_EQ(f.Read(u"café.png"), "w");
}

// Refused keeps the entry's path from the archive, while Written holds the flattened name.
TEST(UnzipArchive, TheFilterRefusesNamesItDoesNotWant) {
    UnzipFixture f;
    TQXUnzipReport report;
    auto pictures = [](const WideString& name) { return name.ends_with(u".png"); };
    EXPECT_TRUE(f.Unzip({ZipFile("x/readme.txt", "r"), ZipFile("x/fra.png", "f")}, true, report,
                        TQXUnzipLimits(), pictures));
    EXPECT_EQ(Items(report.Written), std::vector<WideString>{u"fra.png"});
    EXPECT_EQ(Items(report.Refused), std::vector<WideString>{u"x/readme.txt"});
}

// A missing file, bytes that are not an archive, an archive without entries, and a destination
// whose parent does not exist all answer false through the three-argument form.
TEST(UnzipArchive, WhatIsNoArchiveAnswersFalse) {
    TestFolder root;
    const WideString dest = root / u"dest/";
    EXPECT_FALSE(UnzipArchive(root / u"missing.zip", dest, true));
    EXPECT_FALSE(UnzipArchive(root.Write(u"not.zip", "this is no archive"), dest, true));
    ASSERT_TRUE(WriteZip(root / u"empty.zip", {}));
    EXPECT_FALSE(UnzipArchive(root / u"empty.zip", dest, true));
    // A destination whose parent is missing cannot be made.
    ASSERT_TRUE(WriteZip(root / u"one.zip", {ZipFile("a.txt", "a")}));
    EXPECT_FALSE(UnzipArchive(root / u"one.zip", root / u"no/such/dest/", true));
}

// Non-ASCII characters in the archive and destination paths work, and the missing destination is
// created because its parent exists.
TEST(UnzipArchive, AnArchiveWithAnyNameExtractsIntoAMissingFolder) {
    TestFolder root;
    const WideString archive = root / u"drapeaux é 国旗.zip";
    ASSERT_TRUE(WriteZip(archive, {ZipFile("flags/fra.png", "fr")}));
    const WideString dest = root / u"neu ø/";
    EXPECT_TRUE(UnzipArchive(archive, dest, true));
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(dest + u"fra.png", bytes));
    EXPECT_EQ(bytes, "fr");
}
