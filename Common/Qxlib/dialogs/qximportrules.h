#pragma once
// The rules of the tabular import dialog, apart from its window so that tests
// call them directly: the encoding and separator choices, the text of one
// field of a data line under each encoding, the column map and its stored
// form, and which file kinds are spreadsheets.
//
// A data line arrives as wide text: read from a file by its byte-order mark
// (UTF-8 or UTF-16) or, without one, as Windows-1252, whose one-to-one table
// gives the file's bytes back when the line is narrowed again. That is what
// lets the UTF8 choice read a UTF-8 file that has no byte-order mark.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

// The preview's columns (the most the dialog can assign) and data rows.
constexpr int kImportColumns = 50;
constexpr int kImportPreviewRows = 7;

// The encoding values as stored.
enum TQXImportEncoding : int { ieUnicode = 0, ieUtf8 = 1, ieAnsi = 2 };

// One choice of a combo box: the value it carries and its text.
struct TQXImportChoice {
    int Value;
    const char16_t* Text;
};
// The encodings and the separators, in the order the dialog lists them.
inline constexpr TQXImportChoice kImportEncodings[] = {
    {ieAnsi, u"ANSI"}, {ieUtf8, u"UTF8"}, {ieUnicode, u"UNICODE"}};
inline constexpr TQXImportChoice kImportSeparators[] = {
    {0, u"<tab>"}, {1, u"<;>"}, {2, u"<,>"}, {3, u"<|>"}, {4, u"<:>"}};

// The character of a separator value; tab for a value it does not know.
char16_t ImportSeparatorChar(int value);

// Field `column` (from 1) of a data line: the line is cut at its first
// carriage return and split at every separator (quotes do not protect one);
// with removeQuotes one double quote is taken from the field's start and one
// from its end; leading and trailing spaces go. By encoding:
// - ieUnicode: the line as it was read;
// - ieUtf8: the line's bytes decoded as UTF-8. A field whose bytes are no
//   valid UTF-8 (a line read through its byte-order mark, or an ANSI file) is
//   taken as it was read, rather than turned into replacement characters;
// - ieAnsi: the line narrowed to Windows-1252 ("?" for what it cannot hold).
// Empty for a column outside 1..kImportColumns or a missing field.
WideString ImportFieldText(const WideString& line, int column, int encoding, char16_t separator,
                           bool removeQuotes);

// The column map read from its stored text: entry c (1..kImportColumns) is
// field c of the text split at ";", 0 when missing or not a number. The map
// is cleared first and holds kImportColumns entries after.
void ParseImportFields(const WideString& text, TQXList2<int>& map);
// The stored text of a column map: for columns 1..kImportColumns the field
// number and ";" (0 for an ignored column or one beyond the map's end).
WideString FormatImportFields(const TQXList2<int>& map);
// Whether another column 1..kImportColumns is assigned the field of this one
// (false for an ignored column).
bool ImportFieldShared(const TQXList2<int>& map, int column);

// Whether a file of that extension (lower case, no dot) is a workbook that
// is turned into text first: "xls", "xlsx" and "ods".
bool IsSpreadsheetExtension(const WideString& extension);

// The text with every line end (LF, CR or CR-LF, as other programs put text
// on the clipboard) written as CR-LF.
WideString WithCrLfLineEnds(const WideString& text);
