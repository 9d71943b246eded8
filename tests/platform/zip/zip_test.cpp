/*
 * Tests ExtractZip, which shows each archive entry to a planner callback and acts on the plan it
 * returns: skip the entry, or write it under the given path components inside the destination
 * folder. The result tells whether the archive opened and how many entries it holds, and lists the
 * names written and refused. Archives are built with WriteZip from specs that can mark an entry as
 * a folder, a symlink, encrypted or UTF-8 named.
 */
#include "platform/zip/zip.h"

#include "platform/core/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds a plan that writes the entry under the given path components, taken relative to the
// destination folder.
TZipEntryPlan WriteAs(std::vector<WideString> components) {
    return {TZipEntryPlan::Write, std::move(components)};
}

} // namespace

TEST(ExtractZip, ThePlannerSeesTheEntryAsStored) {
    TestFolder root;
    ZipEntrySpec utf8 = ZipFile("d\xc3\xa9j\xc3\xa0/", "");
    utf8.utf8 = true;
    utf8.folder = true;
    ZipEntrySpec link = ZipFile("l", "/etc");
    link.symlink = true;
    ZipEntrySpec locked = ZipFile("s", "secret");
    locked.password = "pw";
    // The second name has no UTF-8 flag and holds the byte 0xE9 and a backslash.
    ASSERT_TRUE(WriteZip(root / u"a.zip", {utf8, ZipFile("caf\xe9\\x", "12345"), link, locked}));
    std::vector<TZipEntryInfo> seen;
    const TZipExtraction done = ExtractZip(
        root / u"a.zip", root.Path(),
        [&](const TZipEntryInfo& e) {
            seen.push_back(e);
            return TZipEntryPlan{TZipEntryPlan::Skip, {}};
        },
        TZipLimits());
    EXPECT_TRUE(done.Opened);
    EXPECT_EQ(done.EntryCount, 4u);
    ASSERT_EQ(seen.size(), 4u);
    // Without the flag, RawName keeps the stored bytes while Name turns 0xE9 into é and keeps the
    // backslash. DeclaredSize is the 5 bytes of "12345".
    EXPECT_EQ(seen[0].Name, u"déjà/");
    EXPECT_TRUE(seen[0].Folder);
    EXPECT_EQ(seen[1].RawName, "caf\xe9\\x");
    EXPECT_EQ(seen[1].Name, u"café\\x");
    EXPECT_EQ(seen[1].DeclaredSize, 5u);
    EXPECT_FALSE(seen[1].Folder || seen[1].Symlink || seen[1].Encrypted);
    EXPECT_TRUE(seen[2].Symlink);
    EXPECT_TRUE(seen[3].Encrypted);
    EXPECT_TRUE(done.Written.empty() && done.Refused.empty());
}

// Whatever a planner answers, a path part that could climb out of the folder
// never reaches the file system.
TEST(ExtractZip, PathPartsThatClimbAreRefusedEvenFromThePlanner) {
    TestFolder root;
    const WideString dest = root.MakeFolder(u"dest");
    ASSERT_TRUE(WriteZip(root / u"a.zip", {ZipFile("x", "x")}));
    for (const std::vector<WideString>& parts :
         {std::vector<WideString>{u"..", u"x"}, {u"."}, {u"a", u""}, {u"a/../../x"}, {}}) {
        const TZipExtraction done = ExtractZip(
            root / u"a.zip", dest, [&](const TZipEntryInfo&) { return WriteAs(parts); },
            TZipLimits());
        EXPECT_TRUE(done.Written.empty());
        EXPECT_EQ(done.Refused.size(), 1u);
    }
    EXPECT_FALSE(FileExists(root / u"x"));
    EXPECT_TRUE(ListFolderFileNames(dest).empty());
}

TEST(ExtractZip, DamagedDataFailsItsEntryAndLeavesNothing) {
    TestFolder root;
    const WideString archive = root / u"a.zip";
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + "\n";
    ASSERT_TRUE(WriteZip(archive, {ZipFile("t.txt", text)}));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(archive, bytes));
    // Flipping one byte a third of the way into the archive corrupts the compressed data of the
    // 2000 lines.
    bytes[bytes.size() / 3] ^= 0x5A; // inside the deflated data
    ASSERT_TRUE(WriteFileReplacing(archive, bytes));
    const WideString dest = root.MakeFolder(u"dest");
    const TZipExtraction done = ExtractZip(
        archive, dest, [](const TZipEntryInfo& e) { return WriteAs({e.Name}); }, TZipLimits());
    // The entry is refused, and no partial file is left in the destination folder.
    EXPECT_EQ(done.Refused, std::vector<WideString>{u"t.txt"});
    EXPECT_TRUE(ListFolderFileNames(dest).empty());
}
