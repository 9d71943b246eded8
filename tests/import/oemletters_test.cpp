/*
 * Tests the conversion of DOS letters of code pages 437 and 850, carried as wide text through
 * Windows-1252, into the Windows-1252 letters they stand for. Single bytes are checked against a
 * table, whole names are checked for trimming and a single pass over each byte, and a record map
 * is checked value by value. FromBytes builds each input the way a file's bytes reach the
 * importers.
 */
#include "import/oemletters.h"

#include <gtest/gtest.h>

namespace {

// Bytes as a file holds them, carried in wide text as the importers carry
// them (through Windows-1252).
WideString FromBytes(std::string_view bytes) { return platform::AnsiToWide(bytes); }

TEST(OemToAnsiLetters, ConvertsEveryDosLetterOfCodePages437And850) {
    const struct {
        unsigned char dos;
        const char16_t* letter;
    } letters[] = {
        {128, u"Ç"}, {129, u"ü"}, {130, u"é"}, {131, u"â"}, {132, u"ä"}, {133, u"à"}, {134, u"å"},
        {135, u"ç"}, {136, u"ê"}, {137, u"ë"}, {138, u"è"}, {139, u"ï"}, {140, u"î"}, {141, u"ì"},
        {142, u"Ä"}, {143, u"Å"}, {144, u"É"}, {145, u"æ"}, {146, u"Æ"}, {147, u"ô"}, {148, u"ö"},
        {149, u"ò"}, {150, u"û"}, {151, u"ù"}, {153, u"Ö"}, {154, u"Ü"}, {160, u"á"}, {161, u"í"},
        {162, u"ó"}, {163, u"ú"}, {164, u"ñ"}, {165, u"Ñ"}, {225, u"ß"},
    };
    for (const auto& l : letters) {
        SCOPED_TRACE(int(l.dos));
        EXPECT_EQ(OemToAnsiLetters(FromBytes(std::string(1, char(l.dos)))), l.letter);
    }
    // Every other byte stays as it is.
    std::string others;
    // Every byte from 1 to 255 that the table does not list is joined into one string, which must
    // come back unchanged. The space is left out because trimming would remove it at the ends, and
    // byte 0 is never fed.
    for (int b = 1; b < 256; ++b) {
        bool listed = false;
        for (const auto& l : letters)
            listed = listed || l.dos == b;
        if (!listed && b != ' ')
            others += char(b);
    }
    EXPECT_EQ(OemToAnsiLetters(FromBytes(others)), FromBytes(others));
}

TEST(OemToAnsiLetters, TrimsSpacesAndConvertsEachByteOnce) {
    const struct {
        const char* name;
        WideString text;
        WideString converted;
    } cases[] = {
        {"Müller from its DOS bytes", FromBytes("\x20\x20\x4D\x81\x6C\x6C\x65\x72\x20"), u"Müller"},
        // 160 gives 225 (á), which is not turned again into ß.
        {"á then ß in their order", FromBytes("\xA0\xE1"), u"áß"},
        {"ß then á", FromBytes("\xE1\xA0"), u"ßá"},
        {"a Windows-1252 á becomes ß, as documented", u"Sánchez", u"Sßnchez"},
        {"bytes outside the table stay", FromBytes("\x98\x9B\x9C\x9D\x9E\x9F"),
         FromBytes("\x98\x9B\x9C\x9D\x9E\x9F")},
        {"tabs are not trimmed", u"\tA\t", u"\tA\t"},
        {"spaces only", u"     ", u""},
        {"empty", u"", u""},
        {"inner spaces stay", u"  de la  Fontaine ", u"de la  Fontaine"},
        {"characters outside Windows-1252 become ?", u"Ж x", u"? x"},
    };
    // The "Sánchez" case shows that input already in Windows-1252 is still mapped: its á is read
    // as DOS byte 225 and becomes ß.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OemToAnsiLetters(c.text), c.converted);
    }
}

// Only the values change: each is trimmed and converted, as in key 4 where byte 0x81 gives ü. An
// empty value and a digit come through as they were, and all four keys stay.
TEST(OemToAnsiRecordValues, ConvertsEveryValueAndKeepsTheKeys) {
    std::map<int, WideString> values = {
        {4, FromBytes(" m\x81ller-schmid ")},
        {5, u"  anna-lena"},
        {14, u""},
        {16, u"7"},
    };
    OemToAnsiRecordValues(values);
    const std::map<int, WideString> expected = {
        {4, u"müller-schmid"},
        {5, u"anna-lena"},
        {14, u""},
        {16, u"7"},
    };
    EXPECT_EQ(values, expected);
}

} // namespace
