#include "Common/Qxlib/dialogs/qximportrules.h"

#include <gtest/gtest.h>

using platform::AnsiToWide;
using platform::Utf16ToUtf8;

namespace {

// A line of a file without a byte-order mark: read as Windows-1252.
WideString ReadAsAnsi(const std::string& bytes) { return AnsiToWide(bytes); }

} // namespace

// A UTF-8 file without a byte-order mark shows its accents wrongly under
// UNICODE and ANSI and rightly under UTF8; text that was read through its
// byte-order mark stays right under UNICODE and UTF8, and ANSI loses what
// Windows-1252 cannot hold.
TEST(ImportFieldText, EachEncodingReadsTheLine) {
    struct Case {
        const char* what;
        WideString line;
        int encoding;
        WideString expected;
    };
    const WideString noBom = ReadAsAnsi("1;Zo\xC3\xA9;\xD0\xA8\xD0\xB0\xD1\x80\xD0\xBE\xD0\xB2");
    const WideString withBom = u"1;Zoé;Шаров";
    const WideString ansiFile = ReadAsAnsi("1;Zo\xE9;x");
    const Case cases[] = {
        {"no BOM, UNICODE", noBom, ieUnicode, u"ZoÃ©"},
        {"no BOM, ANSI", noBom, ieAnsi, u"ZoÃ©"},
        {"no BOM, UTF8", noBom, ieUtf8, u"Zoé"},
        {"BOM, UNICODE", withBom, ieUnicode, u"Zoé"},
        {"BOM, ANSI", withBom, ieAnsi, u"Zoé"},
        {"BOM, UTF8", withBom, ieUtf8, u"Zoé"},
        {"ANSI file, UTF8", ansiFile, ieUtf8, u"Zoé"},
        {"ANSI file, ANSI", ansiFile, ieAnsi, u"Zoé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ImportFieldText(c.line, 2, c.encoding, u';', false), c.expected);
    }
    EXPECT_EQ(ImportFieldText(noBom, 3, ieUtf8, u';', false), u"Шаров");
    EXPECT_EQ(ImportFieldText(withBom, 3, ieUnicode, u';', false), u"Шаров");
    EXPECT_EQ(ImportFieldText(withBom, 3, ieUtf8, u';', false), u"Шаров");
    EXPECT_EQ(ImportFieldText(withBom, 3, ieAnsi, u';', false), u"?????");
}

// Separators are found before quotes are looked at; one quote goes from each
// end of a field; spaces around a field go; the line ends at its first CR.
TEST(ImportFieldText, FieldsSplitTrimAndLoseTheirQuotes) {
    struct Case {
        WideString line;
        int column;
        char16_t separator;
        bool quotes;
        WideString expected;
    };
    const Case cases[] = {
        {u"\"Dupont\";\"a;b\"", 1, u';', true, u"Dupont"},
        {u"\"Dupont\";\"a;b\"", 2, u';', true, u"a"},
        {u"\"Dupont\";\"a;b\"", 3, u';', true, u"b"},
        {u"\"Dupont\";\"a;b\"", 1, u';', false, u"\"Dupont\""},
        {u"\"\"x\"\";y", 1, u';', true, u"\"x\""},
        {u"  a  ;b", 1, u';', false, u"a"},
        {u"a;b\rc;d", 2, u';', false, u"b"},
        {u"a;b\rc;d", 3, u';', false, u""},
        {u"a;b", 4, u';', false, u""},
        {u"a\tb", 2, u'\t', false, u"b"},
        {u"a,b", 2, u',', false, u"b"},
        {u"a|b", 2, u'|', false, u"b"},
        {u"a:b", 2, u':', false, u"b"},
        {u"a;b", 2, u',', false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line) + " column " + std::to_string(c.column));
        for (const int encoding : {ieUnicode, ieUtf8, ieAnsi})
            EXPECT_EQ(ImportFieldText(c.line, c.column, encoding, c.separator, c.quotes),
                      c.expected);
    }
}

TEST(ImportFieldText, OnlyFiftyColumnsCanBeRead) {
    WideString line;
    for (int i = 1; i <= 51; ++i)
        line += platform::AsciiToWide(std::to_string(i)) + u";";
    EXPECT_EQ(ImportFieldText(line, 50, ieUnicode, u';', false), u"50");
    EXPECT_EQ(ImportFieldText(line, 51, ieUnicode, u';', false), u"");
    EXPECT_EQ(ImportFieldText(line, 0, ieUnicode, u';', false), u"");
}

TEST(ImportRules, SeparatorValuesAndSpreadsheetKinds) {
    const std::pair<int, char16_t> separators[] = {{0, u'\t'}, {1, u';'}, {2, u','},
                                                   {3, u'|'},  {4, u':'}, {7, u'\t'}};
    for (const auto& [value, character] : separators)
        EXPECT_EQ(ImportSeparatorChar(value), character) << value;
    for (const WideString ext : {u"xls", u"xlsx", u"ods"})
        EXPECT_TRUE(IsSpreadsheetExtension(ext));
    for (const WideString ext : {u"txt", u"csv", u"XLS", u""})
        EXPECT_FALSE(IsSpreadsheetExtension(ext));
}

// The stored text assigns from column 1 on; whatever it lacks is ignored; the
// text written back always holds the 50 columns.
TEST(ImportRules, ColumnMapRoundTripsThroughItsStoredText) {
    TQXList2<int> map;
    map.SetFixed(false);
    ParseImportFields(u"1;0;2;", map);
    ASSERT_EQ(map.Count(), kImportColumns);
    EXPECT_EQ(map.Get(1), 1);
    EXPECT_EQ(map.Get(2), 0);
    EXPECT_EQ(map.Get(3), 2);
    for (int c = 4; c <= kImportColumns; ++c)
        EXPECT_EQ(map.Get(c), 0) << c;

    WideString expected = u"1;0;2;";
    for (int c = 4; c <= kImportColumns; ++c)
        expected += u"0;";
    EXPECT_EQ(FormatImportFields(map), expected);

    ParseImportFields(u"x;;7;-1", map);
    EXPECT_EQ(map.Get(1), 0);
    EXPECT_EQ(map.Get(2), 0);
    EXPECT_EQ(map.Get(3), 7);
    EXPECT_EQ(map.Get(4), -1);

    TQXList2<int> shortMap;
    shortMap.Add(5);
    const WideString text = FormatImportFields(shortMap);
    EXPECT_EQ(std::count(text.begin(), text.end(), u';'), kImportColumns);
    EXPECT_TRUE(text.starts_with(u"5;0;"));
}

TEST(ImportRules, AFieldOnTwoColumnsIsShared) {
    TQXList2<int> map;
    map.SetFixed(false);
    ParseImportFields(u"1;2;1;0;0", map);
    EXPECT_TRUE(ImportFieldShared(map, 1));
    EXPECT_TRUE(ImportFieldShared(map, 3));
    EXPECT_FALSE(ImportFieldShared(map, 2));
    EXPECT_FALSE(ImportFieldShared(map, 4)); // two ignored columns share nothing
}

TEST(ImportRules, LineEndsOfOtherProgramsBecomeCrLf) {
    const std::pair<WideString, WideString> cases[] = {
        {u"a\nb", u"a\r\nb"},         {u"a\r\nb", u"a\r\nb"}, {u"a\rb", u"a\r\nb"},
        {u"a\n\nb", u"a\r\n\r\nb"},   {u"a\r\n", u"a\r\n"},   {u"", u""},
        {u"a\n\r\nb", u"a\r\n\r\nb"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(WithCrLfLineEnds(text), expected) << Utf16ToUtf8(text);
}
