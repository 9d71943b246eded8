/*
 * Turns file bytes into lines and back. DecodeTextFile picks the codec from a leading byte-order
 * mark and decodes the rest to one UTF-16 text, which SplitLines cuts at CR-LF, CR or LF.
 * EncodeTextFile appends CR-LF to each line and writes the mark and the bytes of the chosen
 * encoding. Its ANSI form switches to UTF-8 when its bytes would start like a mark.
 */
#include "platform/core/textfile.h"

namespace platform {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

WideString DecodeUtf16(std::string_view bytes, bool bigEndian) {
    WideString text;
    text.reserve(bytes.size() / 2 + 1);
    // Each pair of bytes forms one unit; i + 1 < size stops before an odd last byte, which becomes
    // U+FFFD below.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        // Bytes 41 00 give 0x0041 read little-endian and 0x4100 read big-endian.
        text += static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    }
    if (bytes.size() % 2 != 0)
        text += u'\uFFFD';
    return text;
}

std::string EncodeUtf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        const char hi = static_cast<char>(unit >> 8);
        const char lo = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

std::vector<WideString> SplitLines(std::u16string_view text) {
    std::vector<WideString> lines;
    size_t start = 0;
    // The loop stops once start reaches the end, so a final line end adds no empty line and an
    // empty text gives no lines at all.
    while (start < text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR followed by LF is one line end, and a lone CR or LF is one too: "a\r\rb" gives "a",
        // "", "b".
        start =
            end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

} // namespace

TextFileContent DecodeTextFile(std::string_view bytes) {
    TextFileContent content;
    WideString text;
    if (bytes.starts_with(kUtf8Bom)) {
        content.encoding = TextFileEncoding::Utf8;
        text = Utf8ToUtf16(bytes.substr(kUtf8Bom.size()));
    } else if (bytes.starts_with(kUtf16LEBom) || bytes.starts_with(kUtf16BEBom)) {
        const bool bigEndian = bytes.starts_with(kUtf16BEBom);
        content.encoding = bigEndian ? TextFileEncoding::Utf16BE : TextFileEncoding::Utf16LE;
        text = DecodeUtf16(bytes.substr(2), bigEndian);
    } else {
        // Without a mark the bytes are Windows-1252, and encoding keeps its Ansi default.
        text = AnsiToWide(bytes);
    }
    content.lines = SplitLines(text);
    return content;
}

std::string EncodeTextFile(const std::vector<WideString>& lines, TextFileEncoding encoding) {
    WideString text;
    for (const auto& line : lines) {
        text += line;
        text += u"\r\n";
    }
    switch (encoding) {
    case TextFileEncoding::Utf8:
        return std::string(kUtf8Bom) + Utf16ToUtf8(text);
    case TextFileEncoding::Utf16LE:
        return std::string(kUtf16LEBom) + EncodeUtf16(text, false);
    case TextFileEncoding::Utf16BE:
        return std::string(kUtf16BEBom) + EncodeUtf16(text, true);
    case TextFileEncoding::Ansi:
        break;
    }
    // The fallback call below asks for Utf8, which returns from the switch above, so it never
    // reaches this check again.
    std::string ansi = WideToAnsi(text);
    // A first line such as "\u00EF\u00BB\u00BF..." would read back as a mark.
    for (std::string_view mark : {kUtf8Bom, kUtf16LEBom, kUtf16BEBom})
        if (ansi.starts_with(mark))
            return EncodeTextFile(lines, TextFileEncoding::Utf8);
    return ansi;
}

} // namespace platform
