#pragma once
// Spreadsheet files (xls, xlsx, ods) turned into tab-separated text by
// LibreOffice, run headless as a child process: the text of the workbook's
// active sheet (workbook.h), the first when the workbook does not say.
//
// The child gets an argument list (no shell ever sees a path), the
// "Text - txt - csv (StarCalc)" filter with the options "9,0,ANSI,1" (tab
// between fields, no text delimiter, Windows-1252, from the first line),
// followed, when the workbook names its active sheet, by the further options
// at their defaults and the sheet's number as the twelfth, a
// profile of its own in the private temporary folder (made once a run), so
// that a LibreOffice the user has open neither takes the job nor is
// disturbed, and a pinned environment (C.UTF-8 locale: "." as the decimal
// mark). It writes into a private folder; the text is then copied onto the
// target through a temporary file beside it and a rename, so the target is
// never half-written. A child that outlives its time-out is killed with its
// whole process group.

#include "platform/core/text.h"

#include <string>
#include <string_view>

namespace platform {

struct TSheetConverter {
    // A program name looked up on PATH, or a path. The program's start-up
    // sets it from the program settings.
    WideString Program = u"soffice";
    // The first conversion of a run starts the program cold and builds its
    // profile; later ones are quicker.
    int FirstTimeoutMs = 300000;
    int TimeoutMs = 120000;
};

enum class TSheetResult {
    Converted,
    NoConverter, // the program was not found or cannot be run
    Failed,      // it ended with an error or by a signal
    TimedOut,    // it was killed at its time-out
    NoOutput,    // it ended well but wrote no text
    NotWritten,  // the text could not be put at the target
};

// Converts the source (which must exist) and writes the text to the target.
TSheetResult ConvertSheetToTabText(std::u16string_view source, std::u16string_view target,
                                   const TSheetConverter& converter);

// A local path as a file URL ("file:///a%20b"), as LibreOffice takes its
// profile folder.
std::string FileUrl(const std::string& path);

} // namespace platform
