#pragma once
// The DOS letters of the federations' dBase lists turned into Windows-1252.
//
// The texts of those lists are written in the DOS code pages 437 and 850;
// their 33 accented letters that the lists use are mapped one byte to one
// byte (table in the source). Every byte is looked up once, so a byte that a
// replacement produced is not replaced again. The conversion is applied to
// every text read from such a file, without knowing whether it really was
// DOS text: a Windows-1252 letter whose code lies in the DOS column is
// converted too (a Windows-1252 "á", 225, becomes "ß"). That is the lists'
// documented behaviour and is kept.

#include "platform/core/text.h"

#include <map>

// The text without its leading and trailing spaces (the space character
// only) and with its DOS letters converted. The wide text goes through
// Windows-1252 and back, so a byte of the file carried in it (such as DOS
// "ü", 129, as U+0081) is found again; characters that Windows-1252 cannot
// hold become "?".
WideString OemToAnsiLetters(std::u16string_view text);

// Converts every value of a record field map (field number to text, the
// importers' TQXFieldTextMap) in place, in ascending field number; keys and
// entries are unchanged.
void OemToAnsiRecordValues(std::map<int, WideString>& values);
