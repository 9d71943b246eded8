/*
 * Tests scrambling text and files with a key. It covers round trips for any text and for files of
 * sizes around the read block, and fixed known answers that keep stored data readable. It also
 * covers progress reporting and refusal or failure cases, which must leave the files as they were.
 * Files are written into a TestFolder from deterministic random bytes and read back whole. The
 * default key comes from the program setting and is read once when this file's statics start.
 */
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Read during static start-up, before any test changes the setting.
const WideString kKey = ScrambleKeyText();

// A fixed seed gives the same bytes on every run, so a failing size repeats exactly.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

std::string ReadBytes(const WideString& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
    return bytes;
}

// Scrambles a file of the given size and records each progress value passed to the callback, in
// call order.
std::vector<int> ProgressOf(const TestFolder& dir, size_t size) {
    std::vector<int> calls;
    const WideString src = dir.Write(u"p.bin", RandomBytes(size, 3));
    EXPECT_TRUE(ScrambleFile(src, dir / u"p.scr", kKey, [&](int p) { calls.push_back(p); }));
    return calls;
}

} // namespace

TEST(ScrambleText, RoundTripsAnyText) {
    // The texts cover empty text, non-ASCII letters, surrogate pairs, U+FFFF, an embedded NUL, a
    // lone surrogate and a long run of U+FFFF.
    const WideString texts[] = {
        u"",
        u"a",
        u"Jean-Pierre M\u00FCller",
        WideString(u"\U0001F3C2\U0001F3BF snow \u2744 \uFFFF") + char16_t(0) + char16_t(0xD800),
        WideString(1000, u'\uFFFF'),
    };
    // The keys include a surrogate pair and units at the top and bottom of the 16-bit range.
    for (const WideString& key : {kKey, WideString(u"\U0001F511"), WideString(u"\uFFFF\u0001")}) {
        for (const auto& t : texts) {
            const WideString s = ScrambleText(t, key);
            // Scrambling keeps the length unit for unit.
            EXPECT_EQ(s.size(), t.size());
            EXPECT_EQ(UnscrambleText(s, key), t);
        }
    }
    EXPECT_NE(ScrambleText(u"password", kKey), u"password");
}

TEST(ScrambleText, SameResultWhateverWasDrawnBefore) {
    // Seeding and drawing between two calls must not change the output, so scrambling does not
    // depend on the shared generator's state.
    const WideString first = ScrambleText(u"Start list", kKey);
    SeedRandom(99);
    RandomRange(1, 1000);
    EXPECT_EQ(ScrambleText(u"Start list", kKey), first);
}

// Stored data must stay readable: the key text, seeds and generator are fixed.
TEST(ScrambleFormat, KnownAnswers) {
    const WideString s = ScrambleText(u"Abc", u"qX9");
    std::vector<int> units(s.begin(), s.end());
    // Each unit adds one key unit: here 'A' adds 'X', and the later units add 'q'.
    EXPECT_EQ(units, (std::vector<int>{'A' + 'X', 'b' + 'q', 'c' + 'q'}));

    TestFolder dir;
    ASSERT_TRUE(ScrambleFile(dir.Write(u"abc", "abc"), dir / u"abc.scr", u"qX9"));
    EXPECT_EQ(ReadBytes(dir / u"abc.scr"), "\xD0\x28\x1F"); // 208, 40, 31
}

// The narrow form subtracts bytes with the key positions that the wide form
// adds with: a narrow text whose bytes are the low bytes of a scrambled wide
// text of small units unscrambles to the plain text.
TEST(ScrambleText, NarrowUnscrambleMatchesTheWideScramble) {
    const AnsiString plain = "Results service password 123";
    const WideString scrambled = ScrambleText(platform::AsciiToWide(plain), u"k3Y");
    AnsiString bytes;
    for (char16_t u : scrambled) {
        // Each scrambled unit must fit in one byte for the narrow text to hold it.
        ASSERT_LT(u, 256);
        bytes += static_cast<char>(u);
    }
    EXPECT_EQ(UnscrambleTextAnsi(bytes, "k3Y"), plain);
}

TEST(ScrambleText, EmptyKeyLeavesTheTextAlone) {
    // An empty key leaves the text unchanged in both the wide and the narrow form.
    EXPECT_EQ(ScrambleText(u"abc", u""), u"abc");
    EXPECT_EQ(UnscrambleTextAnsi("abc", ""), "abc");
}

TEST(ScrambleText, KeyTextIsASettingWithADefault) {
    const WideString defaultKey = ScrambleKeyText();
    // The default key has three units; setting the empty text below restores it.
    EXPECT_EQ(defaultKey.size(), 3u);
    SetScrambleKeyText(u"other");
    EXPECT_EQ(ScrambleKeyText(), u"other");
    SetScrambleKeyText(u"");
    EXPECT_EQ(ScrambleKeyText(), defaultKey);
}

TEST(ScrambleFile, RoundTripsEverySizeAroundTheBlock) {
    TestFolder dir;
    // The sizes sit on either side of one and two read blocks, plus an empty file, which must
    // scramble to an empty file.
    for (size_t size : {0, 1, 62, 63, 64, 126, 127, 1000}) {
        SCOPED_TRACE(size);
        const std::string plain = RandomBytes(size, static_cast<unsigned>(size));
        const WideString src = dir.Write(u"plain.bin", plain);
        ASSERT_TRUE(ScrambleFile(src, dir / u"s.bin", kKey));
        const std::string scrambled = ReadBytes(dir / u"s.bin");
        EXPECT_EQ(scrambled.size(), size);
        if (size > 8) {
            EXPECT_NE(scrambled, plain);
        }
        ASSERT_TRUE(UnscrambleFile(dir / u"s.bin", dir / u"back.bin", kKey));
        EXPECT_EQ(ReadBytes(dir / u"back.bin"), plain);
    }
}

TEST(ScrambleFile, ProgressCountsTheBlockReadNext) {
    TestFolder dir;
    // The expected values fit 63-byte blocks, each call reporting the position after the next
    // block, capped at 100. For 200 bytes that is 126/200 = 63, 189/200 = 94, then 100 twice.
    EXPECT_EQ(ProgressOf(dir, 0), std::vector<int>{});
    EXPECT_EQ(ProgressOf(dir, 10), std::vector<int>{100});
    EXPECT_EQ(ProgressOf(dir, 126), (std::vector<int>{100, 100}));
    EXPECT_EQ(ProgressOf(dir, 200), (std::vector<int>{63, 94, 100, 100}));
}

TEST(ScrambleFile, RefusesTheSameFileUnderAnyName) {
    TestFolder dir;
    const WideString path = dir.Write(u"model.dis", "content");
    dir.MakeFolder(u"sub");
    // link gives the same file a second name, so only an identity check on the file itself can
    // tell that the names match.
    ASSERT_EQ(::link(platform::Utf16ToUtf8(path).c_str(),
                     platform::Utf16ToUtf8(dir / u"hard.dis").c_str()),
              0);
    // One file named four ways: as written, through sub/.., joined by plain concatenation, and by
    // the hard link.
    const WideString sameFile[] = {path, dir / u"sub/../model.dis", dir.Path() + u"/model.dis",
                                   dir / u"hard.dis"};
    for (const auto& other : sameFile) {
        EXPECT_FALSE(ScrambleFile(path, other, kKey)) << platform::Utf16ToUtf8(other);
        EXPECT_FALSE(UnscrambleFile(other, path, kKey));
    }
    // None of the refused calls changed the file's content.
    EXPECT_EQ(ReadBytes(path), "content");
}

TEST(ScrambleFile, FailureLeavesTheOldTargetIntact) {
    TestFolder dir;
    const WideString target = dir.Write(u"model.dis", "last good model");
    const WideString source = dir.Write(u"new.ini", RandomBytes(64, 1));

    // A missing source, a folder as the source, and an empty key each fail while leaving the
    // target as it was.
    EXPECT_FALSE(ScrambleFile(dir / u"missing.ini", target, kKey));
    EXPECT_FALSE(ScrambleFile(dir.MakeFolder(u"folder"), target, kKey));
    EXPECT_FALSE(ScrambleFile(source, target, u""));
    EXPECT_EQ(ReadBytes(target), "last good model");

    // A write that fails halfway (the file-size limit stands in for a full
    // disk): the old model stays, and no temporary file is left beside it.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Keeps the current limit so it can be restored right after the call.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // A 10-byte limit makes the 64-byte write fail part way. With SIGXFSZ ignored, the write
    // reports an error instead of ending the process.
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ScrambleFile(source, target, kKey);
    // The limit and the signal handler are restored before any assertion that could end the test
    // early.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(target), "last good model");
    auto names = platform::ListFolderFileNames(dir.Path());
    std::sort(names.begin(), names.end());
    // Only the two original files remain, so no temporary copy was left beside the target.
    EXPECT_EQ(names, (std::vector<WideString>{u"model.dis", u"new.ini"}));

    // With the limit restored, the same call succeeds and writes all 64 bytes.
    EXPECT_TRUE(ScrambleFile(source, target, kKey)); // and then it succeeds
    EXPECT_EQ(ReadBytes(target).size(), 64u);
}
