/*
 * Checks the text conversions. Windows-1252 bytes convert to UTF-16 units and back, with
 * characters it cannot hold written as '?'. UTF-8 converts to UTF-16 and back, where lone
 * surrogates survive a round trip and invalid bytes decode to U+FFFD.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

using namespace platform;

// All 256 bytes must map to distinct units and back. The bytes Windows-1252 leaves undefined, such
// as 0x81 and 0x8D, map to the C1 controls of the same value, as KnownCharacters checks.
TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    WideString wide = AnsiToWide(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(WideToAnsi(wide), all);
    EXPECT_TRUE(WideFitsAnsi(wide));
    // Distinct bytes decode to distinct characters.
    std::u16string sorted = wide;
    std::sort(sorted.begin(), sorted.end());
    // std::unique returns end only when no two neighbours in the sorted copy are equal.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
}

TEST(Cp1252, KnownCharacters) {
    struct Case {
        unsigned char byte;
        char16_t unit;
    } cases[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xE9, 0x00E9}, {0x96, 0x2013},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUnit(c.byte), c.unit) << int(c.byte);
        EXPECT_EQ(UnitToCp1252(c.unit), c.byte) << int(c.byte);
    }
}

TEST(Cp1252, UnmappableBecomesQuestionMark) {
    // A Greek letter and a character outside the BMP (one '?' for the pair).
    WideString w = u"a\u03A9b\U0001F600c";
    EXPECT_FALSE(WideFitsAnsi(w));
    EXPECT_EQ(WideToAnsi(w), "a?b?c");
}

TEST(Utf8, KnownEncodings) {
    struct Case {
        WideString wide;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.wide), c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.wide);
    }
}

// Each lone surrogate is written to UTF-8 in a form that decodes back to the same unit rather than
// to a replacement, so every input returns unchanged.
TEST(Utf8, LoneSurrogatesRoundTrip) {
    const WideString cases[] = {
        WideString(1, char16_t(0xD800)),
        WideString(1, char16_t(0xDFFF)),
        WideString{u'a', char16_t(0xDC00), u'b'},
        WideString{char16_t(0xDBFF), u'x', char16_t(0xD83D)},
        // a low before a high is two lone surrogates, not a pair
        WideString{char16_t(0xDE00), char16_t(0xD83D)},
    };
    for (const auto& w : cases)
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(w)), w);
}

TEST(Utf8, InvalidBytesDecodeToReplacement) {
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");           // truncated sequence
    // Each byte of an invalid sequence yields its own replacement, so two bytes give two U+FFFD.
    EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD"); // overlong form
    // The three-byte overlong form likewise gives three replacement characters.
    EXPECT_EQ(Utf8ToUtf16("\xE0\x80\x80"), u"\uFFFD\uFFFD\uFFFD");
}
