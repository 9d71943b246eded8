/*
 * Checks reading and writing of line-based text files. DecodeTextFile picks the encoding from a
 * byte-order mark and falls back to Windows-1252 without one. It then splits the text on CR, LF or
 * CRLF. EncodeTextFile writes the mark and a CRLF after every line, so a file written in an
 * encoding reads back as the same lines. Utf16Bytes builds UTF-16 input by hand, which keeps the
 * decoder's input independent of the encoder.
 */
#include "platform/core/textfile.h"

#include <gtest/gtest.h>

using platform::DecodeTextFile;
using platform::EncodeTextFile;
using platform::TextFileEncoding;
using Lines = std::vector<WideString>;

namespace {

// UTF-16 bytes of an ASCII-only or explicit text, with its byte-order mark.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    // Each unit is split into a high and a low byte, with the high byte first for big-endian. For
    // example, u'a' (0x0061) becomes 00 61 big-endian and 61 00 little-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

} // namespace

// A final line end adds no empty last line, but an end followed by more bytes does. A CR directly
// followed by LF counts as one end, while LF then CR counts as two, so "a\n\rb" gives a, an empty
// line and b.
TEST(TextFile, LineEnds) {
    const struct {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"empty file", "", {}},
        {"one line without end", "abc", {u"abc"}},
        {"crlf", "a\r\nb\r\n", {u"a", u"b"}},
        {"lf", "a\nb\n", {u"a", u"b"}},
        {"cr", "a\rb\r", {u"a", u"b"}},
        {"mixed", "a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
        {"empty lines kept", "a\r\n\r\n\nb", {u"a", u"", u"", u"b"}},
        {"cr then crlf", "a\r\r\nb", {u"a", u"", u"b"}},
        {"lf cr is two ends", "a\n\rb", {u"a", u"", u"b"}},
        {"only a line end", "\r\n", {u""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto content = DecodeTextFile(c.bytes);
        EXPECT_EQ(content.lines, c.lines);
        // None of these inputs has a mark, so every case must report Ansi.
        EXPECT_EQ(content.encoding, TextFileEncoding::Ansi);
    }
}

TEST(TextFile, EncodingByByteOrderMark) {
    // Ł, ó, ź and a character beyond the BMP have no Windows-1252 byte, so each Unicode encoding
    // must carry them unchanged.
    const WideString text = u"Caf\u00E9 \u20AC\r\n\U0001F3C2 \u0141\u00F3d\u017A";
    const Lines expected{u"Caf\u00E9 \u20AC", u"\U0001F3C2 \u0141\u00F3d\u017A"};
    const struct {
        const char* name;
        std::string bytes;
        TextFileEncoding encoding;
    } cases[] = {
        {"utf-8", "\xEF\xBB\xBF" + platform::Utf16ToUtf8(text), TextFileEncoding::Utf8},
        {"utf-16 le", Utf16Bytes(text, false), TextFileEncoding::Utf16LE},
        {"utf-16 be", Utf16Bytes(text, true), TextFileEncoding::Utf16BE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto content = DecodeTextFile(c.bytes);
        EXPECT_EQ(content.encoding, c.encoding);
        EXPECT_EQ(content.lines, expected);
        // Written back in the same encoding, the file reads the same lines.
        EXPECT_EQ(DecodeTextFile(EncodeTextFile(expected, c.encoding)).lines, expected);
    }
}

TEST(TextFile, WithoutMarkTheBytesAreWindows1252) {
    auto content = DecodeTextFile("Caf\xE9 \x80\r\n\x81\x9D");
    EXPECT_EQ(content.lines, (Lines{u"Caf\u00E9 \u20AC", u"\u0081\u009D"}));
    // UTF-8 without its mark is not guessed: its bytes read as Windows-1252.
    EXPECT_EQ(DecodeTextFile("\xC3\xA9").lines, (Lines{u"\u00C3\u00A9"}));
}

TEST(TextFile, OddUtf16ByteIsMarkedNotDropped) {
    // After the FF FE mark, 'a' and NUL form one unit, and the single byte 'b' left over becomes
    // U+FFFD. A file holding only the mark gives no lines.
    EXPECT_EQ(DecodeTextFile(std::string("\xFF\xFE"
                                         "a\0b",
                                         5))
                  .lines,
              (Lines{u"a\uFFFD"}));
    EXPECT_EQ(DecodeTextFile("\xFF\xFE").lines, Lines{});
}

TEST(TextFile, WritingPutsCrLfAfterEveryLine) {
    const Lines lines{u"a", u"", u"\u00E9"};
    // Every line ends in CRLF, the empty and last lines included, and Ansi output carries no mark.
    EXPECT_EQ(EncodeTextFile(lines, TextFileEncoding::Ansi), "a\r\n\r\n\xE9\r\n");
    EXPECT_EQ(EncodeTextFile(lines, TextFileEncoding::Utf8), "\xEF\xBB\xBF"
                                                             "a\r\n\r\n\xC3\xA9\r\n");
    EXPECT_EQ(EncodeTextFile(Lines{u"a"}, TextFileEncoding::Utf16BE),
              std::string("\xFE\xFF\0a\0\r\0\n", 8));
    EXPECT_EQ(EncodeTextFile({}, TextFileEncoding::Ansi), "");
    // Ł has no Windows-1252 byte, so it is written as '?'.
    EXPECT_EQ(EncodeTextFile(Lines{u"\u0141"}, TextFileEncoding::Ansi), "?\r\n");
}
