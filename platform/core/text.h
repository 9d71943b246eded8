#pragma once
// The program's two text types and the codecs between them.
//
// AnsiString holds bytes. Where a byte text stands for characters it is
// Windows-1252, decoded by our own one-to-one table so that every byte string
// survives a round trip (glibc's iconv refuses the five undefined bytes).
// WideString holds UTF-16 code units; lengths, cuts and positions count units.

#include <cstdint>
#include <string>
#include <string_view>

using AnsiString = std::string;
using WideString = std::u16string;

namespace platform {

// Windows-1252, all 256 bytes one to one. The bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// value and back.
char16_t Cp1252ToUnit(unsigned char byte);
// The byte of a BMP character, or -1 when Windows-1252 has no such character.
int UnitToCp1252(char16_t unit);

WideString AnsiToWide(std::string_view text);
// Characters outside Windows-1252 become '?', as the Windows conversion does
// with its default character. Surrogate pairs count as one character.
AnsiString WideToAnsi(std::u16string_view text);
// True when the text converts to Windows-1252 and back unchanged.
bool WideFitsAnsi(std::u16string_view text);

// UTF-8 <-> UTF-16. Lone surrogates are written as their three-byte form and
// read back to the same unit, so any WideString round-trips. Bytes that are not
// valid UTF-8 decode to U+FFFD, one per bad byte.
std::string Utf16ToUtf8(std::u16string_view text);
WideString Utf8ToUtf16(std::string_view text);
// Plain ASCII helper for literals in code and tests.
WideString AsciiToWide(std::string_view text);

// UTF-16 surrogates: a high one followed by a low one stands for one code point
// from U+10000 up; either of them alone is a lone surrogate.
inline constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline constexpr bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
// True when a surrogate pair starts at position i of the text.
inline constexpr bool IsSurrogatePairAt(std::u16string_view text, size_t i) {
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
}
// The code point of the surrogate pair starting at position i.
inline constexpr char32_t SurrogatePairAt(std::u16string_view text, size_t i) {
    return 0x10000 + ((char32_t{text[i]} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
}
// The two surrogates of a code point from U+10000 up.
inline constexpr char16_t HighSurrogateOf(char32_t codePoint) {
    return static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
}
inline constexpr char16_t LowSurrogateOf(char32_t codePoint) {
    return static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
}

} // namespace platform
