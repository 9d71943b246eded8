#pragma once
// Spreadsheet files (xls, xlsx, ods) as tab-separated text, for the list
// importers that read federation lists published as workbooks.
//
// The conversion is LibreOffice's, run headless as a child process
// (platform/sheet/sheet.h): the text is Windows-1252, one line per row of the
// workbook's active sheet, fields separated by tabs, without text delimiters,
// numbers as the cells show them with "." as the decimal mark.

#include "platform/core/text.h"
#include "platform/sheet/sheet.h"

// The converter: "soffice" on PATH unless the program's settings name
// another program (SPREADSHEET_CONVERTER, which the start-up puts here), with
// its time-outs.
void SetSpreadsheetConverter(const platform::TSheetConverter& converter);
platform::TSheetConverter GetSpreadsheetConverter();

// Writes the source's text to the target, replacing an existing target (the
// old target is deleted first, and the new text is put in place whole). A
// missing source answers false without a message; any other failure (no
// converter, a converter that fails, ends without the text or outlives its
// time-out) shows the error box that asks for a spreadsheet program and
// answers false.
bool ConvertSpreadsheetToText(const WideString& source, const WideString& target);
