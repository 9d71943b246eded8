/*
 * Converts between Windows-1252 bytes, UTF-16 units and UTF-8. Only bytes 0x80..0x9F map to a unit
 * of a different value, so kHigh covers just those 32. UnitToCp1252 reverses the table by a linear
 * search. The UTF-8 encoder and decoder keep lone surrogates as three-byte sequences so that any
 * UTF-16 text survives the round trip, while malformed UTF-8 turns into U+FFFD.
 */
#include "platform/core/text.h"

#include <array>

namespace platform {
namespace {

// 0x80..0x9F of Windows-1252; the undefined bytes keep their own value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t Cp1252ToUnit(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

int UnitToCp1252(char16_t unit) {
    // Units below 0x80 and from 0xA0 to 0xFF equal their byte; the rest are found only through the
    // table. So U+0081 gives 0x81, while U+0080 gives -1.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == unit)
            return 0x80 + i;
    return -1;
}

WideString AnsiToWide(std::string_view text) {
    WideString out;
    out.reserve(text.size());
    for (unsigned char c : text)
        out.push_back(Cp1252ToUnit(c));
    return out;
}

AnsiString WideToAnsi(std::u16string_view text) {
    AnsiString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A pair is one character outside the code page: it gives one '?' and consumes both units.
        if (IsSurrogatePairAt(text, i)) {
            out.push_back('?');
            ++i;
            continue;
        }
        int b = UnitToCp1252(text[i]);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

// Surrogates never appear in the table, so any surrogate, paired or lone, makes the text unfit.
bool WideFitsAnsi(std::u16string_view text) {
    for (char16_t u : text)
        if (UnitToCp1252(u) < 0)
            return false;
    return true;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // A pair becomes one four-byte sequence: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        if (IsSurrogatePairAt(text, i)) {
            cp = SurrogatePairAt(text, i);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Lone surrogates take this road too (the generalised form), so
            // that the decoder below gives them back unchanged.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

WideString Utf8ToUtf16(std::string_view text) {
    WideString out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    auto cont = [&](size_t k) {
        return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
            cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
            uint32_t v = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            // Overlong three-byte forms (below 0x800) fall through to U+FFFD. Values D800..DFFF
            // are accepted, which is how lone surrogates written by Utf16ToUtf8 come back
            // unchanged.
            if (v >= 0x800) {
                cp = v;
                len = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            uint32_t v = ((c & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) |
                         ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
            // Overlong four-byte forms and values past U+10FFFF are rejected the same way.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
        if (cp >= 0x10000) {
            out.push_back(HighSurrogateOf(cp));
            out.push_back(LowSurrogateOf(cp));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        // On a bad sequence len stays 1, so only the lead byte is replaced and decoding resumes at
        // the next byte; a stray continuation byte gets its own U+FFFD.
        i += len;
    }
    return out;
}

WideString AsciiToWide(std::string_view text) {
    WideString out;
    out.reserve(text.size());
    for (unsigned char c : text)
        out.push_back(c);
    return out;
}

} // namespace platform
