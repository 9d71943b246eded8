/*
 * Simple one-to-one case mapping for UTF-16 and Windows-1252 texts, built on ICU's u_toupper and
 * u_tolower. Wide texts are mapped code point by code point, and any result that would change the
 * length is dropped. Narrow texts go through two 256-entry tables, built once by decoding each
 * byte, mapping the unit and encoding it back.
 */
#include "platform/core/casemap.h"

#include <array>

#include <unicode/uchar.h>

namespace platform {
namespace {

// Maps a code point and writes it back only when it keeps its UTF-16 length.
template <typename Map> WideString MapWide(std::u16string_view text, Map map) {
    WideString out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const char16_t u = out[i];
        // A valid pair is mapped as one code point and written back only if the result still needs
        // a pair, and i then skips the low surrogate. Lone surrogates are left as they are.
        if (IsSurrogatePairAt(out, i)) {
            const UChar32 m = map(static_cast<UChar32>(SurrogatePairAt(out, i)));
            if (m >= 0x10000) {
                out[i] = HighSurrogateOf(static_cast<char32_t>(m));
                out[i + 1] = LowSurrogateOf(static_cast<char32_t>(m));
            }
            ++i;
        } else if (!IsSurrogate(u)) {
            const UChar32 m = map(u);
            if (m < 0x10000 && !IsSurrogate(static_cast<char16_t>(m)))
                out[i] = static_cast<char16_t>(m);
        }
    }
    return out;
}

struct AnsiTables {
    std::array<unsigned char, 256> upper{}, lower{};
    AnsiTables() {
        for (int b = 0; b < 256; ++b) {
            char16_t u = Cp1252ToUnit(static_cast<unsigned char>(b));
            int up = UnitToCp1252(UpperUnit(u));
            // When the mapped unit has no Windows-1252 byte, the result is negative and the byte
            // keeps itself. Byte 0x61, for example, gives 0x41 in the upper table.
            int lo = UnitToCp1252(LowerUnit(u));
            upper[b] = static_cast<unsigned char>(up < 0 ? b : up);
            lower[b] = static_cast<unsigned char>(lo < 0 ? b : lo);
        }
    }
};

const AnsiTables& Tables() {
    static const AnsiTables t;
    return t;
}

} // namespace

char16_t UpperUnit(char16_t unit) {
    if (IsSurrogate(unit))
        return unit;
    // A BMP unit whose mapping lies outside the BMP keeps its own value, so one unit always yields
    // one unit.
    UChar32 m = u_toupper(unit);
    return m < 0x10000 ? static_cast<char16_t>(m) : unit;
}

char16_t LowerUnit(char16_t unit) {
    if (IsSurrogate(unit))
        return unit;
    UChar32 m = u_tolower(unit);
    return m < 0x10000 ? static_cast<char16_t>(m) : unit;
}

WideString UpperWide(std::u16string_view text) { return MapWide(text, u_toupper); }
WideString LowerWide(std::u16string_view text) { return MapWide(text, u_tolower); }

unsigned char UpperAnsiChar(unsigned char c) { return Tables().upper[c]; }
unsigned char LowerAnsiChar(unsigned char c) { return Tables().lower[c]; }

AnsiString UpperAnsi(std::string_view text) {
    AnsiString out(text);
    for (auto& c : out)
        c = static_cast<char>(UpperAnsiChar(static_cast<unsigned char>(c)));
    return out;
}

AnsiString LowerAnsi(std::string_view text) {
    AnsiString out(text);
    for (auto& c : out)
        c = static_cast<char>(LowerAnsiChar(static_cast<unsigned char>(c)));
    return out;
}

} // namespace platform
