#include "import/oemletters.h"

#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <array>
#include <utility>

namespace {

// DOS code (437 and 850) -> Windows-1252 code of the same letter.
constexpr std::pair<unsigned char, unsigned char> kDosLetters[] = {
    {128, 199}, // Ç
    {129, 252}, // ü
    {130, 233}, // é
    {131, 226}, // â
    {132, 228}, // ä
    {133, 224}, // à
    {134, 229}, // å
    {135, 231}, // ç
    {136, 234}, // ê
    {137, 235}, // ë
    {138, 232}, // è
    {139, 239}, // ï
    {140, 238}, // î
    {141, 236}, // ì
    {142, 196}, // Ä
    {143, 197}, // Å
    {144, 201}, // É
    {145, 230}, // æ
    {146, 198}, // Æ
    {147, 244}, // ô
    {148, 246}, // ö
    {149, 242}, // ò
    {150, 251}, // û
    {151, 249}, // ù
    {153, 214}, // Ö
    {154, 220}, // Ü
    {160, 225}, // á
    {161, 237}, // í
    {162, 243}, // ó
    {163, 250}, // ú
    {164, 241}, // ñ
    {165, 209}, // Ñ
    {225, 223}, // ß
};

constexpr std::array<unsigned char, 256> MakeByteMap() {
    std::array<unsigned char, 256> map{};
    for (int b = 0; b < 256; ++b)
        map[b] = static_cast<unsigned char>(b);
    for (const auto& [dos, ansi] : kDosLetters)
        map[dos] = ansi;
    return map;
}

constexpr std::array<unsigned char, 256> kByteMap = MakeByteMap();

} // namespace

WideString OemToAnsiLetters(std::u16string_view text) {
    AnsiString bytes = platform::WideToAnsi(text);
    TrimRightBlanksAnsiInPlace(bytes);
    TrimLeftBlanksAnsiInPlace(bytes);
    for (char& c : bytes)
        c = static_cast<char>(kByteMap[static_cast<unsigned char>(c)]);
    return platform::AnsiToWide(bytes);
}

void OemToAnsiRecordValues(std::map<int, WideString>& values) {
    for (auto& [field, value] : values)
        value = OemToAnsiLetters(value);
}
