#include "platform/core/casemap.h"

#include <array>

#include <unicode/uchar.h>

namespace platform {
namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Maps a code point and writes it back only when it keeps its UTF-16 length.
template <typename Map> WideString MapWide(std::u16string_view text, Map map) {
    WideString out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        char16_t u = out[i];
        if (IsHigh(u) && i + 1 < out.size() && IsLow(out[i + 1])) {
            UChar32 cp = 0x10000 + ((u - 0xD800) << 10) + (out[i + 1] - 0xDC00);
            UChar32 m = map(cp);
            if (m >= 0x10000) {
                m -= 0x10000;
                out[i] = static_cast<char16_t>(0xD800 + (m >> 10));
                out[i + 1] = static_cast<char16_t>(0xDC00 + (m & 0x3FF));
            }
            ++i;
        } else if (!IsHigh(u) && !IsLow(u)) {
            UChar32 m = map(u);
            if (m < 0x10000 && !(m >= 0xD800 && m <= 0xDFFF))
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
    if (IsHigh(unit) || IsLow(unit))
        return unit;
    UChar32 m = u_toupper(unit);
    return m < 0x10000 ? static_cast<char16_t>(m) : unit;
}

char16_t LowerUnit(char16_t unit) {
    if (IsHigh(unit) || IsLow(unit))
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
