#pragma once
// The federation lists published as workbooks: the NSKIV list (40), the six
// RFEDI rankings of an edition (44) and the FIS cross-country list for USSA
// (35). Each workbook is first turned into tab-separated Windows-1252 text,
// written beside it in the list folder and left there, and that text is the
// file the importer reads; the importers themselves are declared with the
// others in listimporters.h.
//
// The conversion goes through a seam: the program converts with
// ConvertSpreadsheetToText (LibreOffice run headless, which shows its own box
// when it cannot convert); tests register a converter that writes prepared
// text, so that the importers' rules run without a spreadsheet program.

#include "platform/core/text.h"

#include <functional>

class TQXDbParameters;

// Writes the workbook's active sheet as tab-separated text to the text path,
// replacing an older text; false when it could not (the converter has then
// told the user why).
using TListSheetConverter = std::function<bool(const WideString& workbook, const WideString& text)>;

// Registers the converter (an empty one restores ConvertSpreadsheetToText).
// Returns the previous one.
TListSheetConverter SetListSheetConverter(TListSheetConverter converter);
// Converts through the registered converter.
bool ConvertListSheet(const WideString& workbook, const WideString& text);

// The program setting that names the spreadsheet program: a name looked up
// on PATH or a path; "soffice" when it is missing or blank.
inline constexpr const char* kSpreadsheetConverterKey = "SPREADSHEET_CONVERTER";
inline constexpr const char16_t* kDefaultSpreadsheetConverter = u"soffice";
// Puts the program the settings name in the converter (ConvertSpreadsheetToText),
// the time-outs kept; the program's start-up calls it with its settings.
void ApplySpreadsheetConverterSetting(TQXDbParameters& settings);

// A two-digit RFEDI birth year in full: of the 2000s when below the last two
// digits of the season, else of the 1900s; a year of 100 or more stays.
int ExpandRfediBirthYear(int year, int season);
