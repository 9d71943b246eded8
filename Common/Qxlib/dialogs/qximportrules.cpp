/*
 * The import dialog's rules as free functions with no shared state. They map a separator value to
 * its character and cut one field out of a data line under the chosen encoding. They also read and
 * write the column map as semicolon text, check for fields assigned twice, and rewrite line ends.
 * ImportFieldText either splits the wide line as it stands, or narrows it and splits the bytes,
 * then widens the field by the encoding.
 */
#include "Common/Qxlib/dialogs/qximportrules.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <string>

namespace {

constexpr char16_t kQuote = u'"';

WideString TrimBlanks(const WideString& text) {
    return TrimLeftBlanksWide(TrimRightBlanksWide(text));
}

// The UTF-8 text of the bytes, or nothing when they are no valid UTF-8.
bool DecodeUtf8(const AnsiString& bytes, WideString& text) {
    text = Utf8ToWide(bytes);
    // The bytes count as UTF-8 only when encoding the decoded text again gives the same bytes
    // back.
    return WideToUtf8(text) == bytes;
}

} // namespace

char16_t ImportSeparatorChar(int value) {
    switch (value) {
    case 1:
        return u';';
    case 2:
        return u',';
    case 3:
        return u'|';
    case 4:
        return u':';
    default:
        return u'\t';
    }
}

WideString ImportFieldText(const WideString& line, int column, int encoding, char16_t separator,
                           bool removeQuotes) {
    if (column < 1 || column > kImportColumns)
        return WideString();
    const std::u16string_view quote =
        removeQuotes ? std::u16string_view(&kQuote, 1) : std::u16string_view();
    const std::u16string_view sep(&separator, 1);
    // A line with a character the narrow code page cannot hold was not read as Windows-1252, so
    // under UTF8 it is split as wide text rather than re-read from bytes.
    const bool narrowable = platform::WideFitsAnsi(line);
    if (encoding == ieUnicode || (encoding == ieUtf8 && !narrowable))
        return TrimBlanks(GetSeparatedFieldWide(line, column, sep, quote, true));

    const AnsiString narrowSep = platform::WideToAnsi(sep);
    const AnsiString narrowQuote = platform::WideToAnsi(quote);
    AnsiString field =
        GetSeparatedFieldAnsi(platform::WideToAnsi(line), column, narrowSep, narrowQuote, true);
    // A UTF8 field is split as bytes first, so multi-byte characters are decoded only after the
    // cut at the separator.
    if (encoding == ieUtf8) {
        WideString text;
        if (DecodeUtf8(field, text))
            return TrimBlanks(text);
        return TrimBlanks(platform::AnsiToWide(field));
    }
    // ANSI: the narrowed field is trimmed as bytes and then widened back.
    return platform::AnsiToWide(TrimLeftBlanksAnsi(TrimRightBlanksAnsi(field)));
}

void ParseImportFields(const WideString& text, TQXList2<int>& map) {
    map.Clear();
    for (int column = 1; column <= kImportColumns; ++column)
        map.Add(StrToIntDef(GetSeparatedFieldWide(text, column, u";", u"", true), 0));
}

WideString FormatImportFields(const TQXList2<int>& map) {
    // Always writes kImportColumns entries. For example, a map 3, 0, 1 gives "3;0;1;" followed by
    // "0;" for each remaining column.
    std::string text;
    for (int column = 1; column <= kImportColumns; ++column)
        text += std::to_string(map.Get(column)) + ";";
    return platform::AsciiToWide(text);
}

bool ImportFieldShared(const TQXList2<int>& map, int column) {
    const int field = map.Get(column);
    // An ignored column (field 0) is never reported, however many other columns are also 0.
    if (field == 0)
        return false;
    // Map 2, 5, 2: column 1 and column 3 are shared, column 2 is not.
    for (int other = 1; other <= kImportColumns; ++other)
        if (other != column && map.Get(other) == field)
            return true;
    return false;
}

bool IsSpreadsheetExtension(const WideString& extension) {
    return extension == u"xls" || extension == u"xlsx" || extension == u"ods";
}

WideString WithCrLfLineEnds(const WideString& text) {
    WideString out;
    // Only a capacity guess for the CRs that get added; the loop grows the string as needed.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += u"\r\n";
            // A CR directly followed by LF is one line end, so the LF is skipped and not doubled.
            // "a\nb\r\nc\r" becomes "a\r\nb\r\nc\r\n".
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}
