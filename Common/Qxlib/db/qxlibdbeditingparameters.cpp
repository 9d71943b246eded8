/*
 * Typed accessors over the TEDITINGPARAMETERS parameters table (ini section prefix
 * "EditingParameters") for print and HTML settings. Each accessor maps a setting to a fixed key
 * and reads it with the base class's Read...Retry readers; missing numbers and flags default to 0
 * or false. Numbered settings build their key by appending the number to a prefix. Page 1 has its
 * own margin and title-alignment keys. A rectangle is stored as four integer keys with the
 * suffixes _X1, _Y1, _X2 and _Y2.
 */
#include "Common/Qxlib/db/qxlibdbeditingparameters.h"

#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_listfiles.h"

#include <string>

namespace {

// Appends the decimal number to the prefix: Numbered("LOGO", 2) gives "LOGO2".
AnsiString Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

} // namespace

TQXDbEditingParameters::TQXDbEditingParameters(bool readOnly)
    : TQXDbParameters(readOnly, "TEDITINGPARAMETERS", "EditingParameters") {}

TQXDbEditingParameters::~TQXDbEditingParameters() = default;

void TQXDbEditingParameters::GetMargins(int page, int& left, int& top, int& right, int& bottom) {
    // Page 1 reads MARGIN_PAGE1_LEFT and the like; any other page number, 0 included, reads the
    // shared MARGIN_LEFT keys.
    const AnsiString prefix = page == 1 ? "MARGIN_PAGE1_" : "MARGIN_";
    left = ReadIntegerRetry(prefix + "LEFT", 0);
    right = ReadIntegerRetry(prefix + "RIGHT", 0);
    top = ReadIntegerRetry(prefix + "TOP", 0);
    bottom = ReadIntegerRetry(prefix + "BOTTOM", 0);
}

int TQXDbEditingParameters::TitlesAlign(int page) {
    return ReadIntegerRetry(page == 1 ? "TITLES_ALIGN_PAGE1" : "TITLES_ALIGN", 0);
}

TQXFont TQXDbEditingParameters::TitleFont(int title) {
    // Titles 1 and 2 have their own font keys; any other number, such as 0 or 5, reads
    // FONT_TITLE3.
    return ReadFontRetry(Numbered("FONT_TITLE", (title == 1 || title == 2) ? title : 3));
}

bool TQXDbEditingParameters::DisplayTitle(int title) {
    // Only titles 1 and 2 can be hidden, and they stay hidden while their DISPLAY_TITLE key is
    // missing. Every other title is always displayed.
    if (title != 1 && title != 2)
        return true;
    return ReadBoolRetry(Numbered("DISPLAY_TITLE", title), false);
}

TQXFont TQXDbEditingParameters::TitleZoneFont() { return ReadFontRetry("FONT_TITLE_ZONE"); }

TQXFont TQXDbEditingParameters::ZoneFont() { return ReadFontRetry("FONT_ZONE"); }

TQXFont TQXDbEditingParameters::FootnotesFont() { return ReadFontRetry("FONT_FOOTNOTES"); }

bool TQXDbEditingParameters::DrawTab() { return ReadBoolRetry("DRAW_TAB", false); }

int TQXDbEditingParameters::GreyLineDensity() {
    // The stored density counts only while DRAW_GREY_LINE is true; otherwise the answer is 0,
    // whatever density is stored.
    if (!ReadBoolRetry("DRAW_GREY_LINE", false))
        return 0;
    return ReadIntegerRetry("GREY_LINE_DENSITY", 0);
}

bool TQXDbEditingParameters::AutoResizeCell() { return ReadBoolRetry("AUTO_RESIZE_CELL", false); }

bool TQXDbEditingParameters::LogoOnlyFirstPage() {
    return ReadBoolRetry("LOGO_ONLY_FIRST_PAGE", false);
}

WideString TQXDbEditingParameters::RtfHeaderFile() {
    TQXList2<AnsiString> lines;
    SplitLinesToListAnsi(lines, platform::WideToAnsi(ReadLinesRetry("RTF_HEADER")));
    // No stored header lines means no file is written and the empty path is returned.
    if (lines.Count() == 0)
        return WideString();
    // The file name is fixed, so every call targets the same qxheader.rtf in the temp directory.
    const WideString path = TempDirectory() + u"qxheader.rtf";
    SaveListToFileAnsi(lines, path, WideString());
    return path;
}

WideString TQXDbEditingParameters::Logo(int logo) {
    // No range check here: any number builds a key, so Logo(7) reads "LOGO7".
    return ReadWideStringRetry(Numbered("LOGO", logo));
}

// For the prefix "LOGO2" the keys read are LOGO2_X1, LOGO2_Y1, LOGO2_X2 and LOGO2_Y2, each
// defaulting to 0.
void TQXDbEditingParameters::ReadPosition(const AnsiString& prefix, int& x1, int& y1, int& x2,
                                          int& y2) {
    x1 = ReadIntegerRetry(prefix + "_X1", 0);
    y1 = ReadIntegerRetry(prefix + "_Y1", 0);
    x2 = ReadIntegerRetry(prefix + "_X2", 0);
    y2 = ReadIntegerRetry(prefix + "_Y2", 0);
}

// The four corners are written as four separate WriteInteger calls on the same keys that
// ReadPosition reads.
void TQXDbEditingParameters::WritePosition(const AnsiString& prefix, int x1, int y1, int x2,
                                           int y2) {
    WriteInteger(prefix + "_X1", x1);
    WriteInteger(prefix + "_Y1", y1);
    WriteInteger(prefix + "_X2", x2);
    WriteInteger(prefix + "_Y2", y2);
}

void TQXDbEditingParameters::GetLogoPosition(int logo, int& x1, int& y1, int& x2, int& y2) {
    ReadPosition(Numbered("LOGO", logo), x1, y1, x2, y2);
}

void TQXDbEditingParameters::GetLandscapeLogoPosition(int logo, int& x1, int& y1, int& x2,
                                                      int& y2) {
    // Landscape positions use their own keys, for example LOGO_LANDSCAPE1_X1, so they never share
    // values with the portrait ones.
    ReadPosition(Numbered("LOGO_LANDSCAPE", logo), x1, y1, x2, y2);
}

void TQXDbEditingParameters::SetLogoPosition(int logo, int x1, int y1, int x2, int y2) {
    WritePosition(Numbered("LOGO", logo), x1, y1, x2, y2);
}

void TQXDbEditingParameters::SetLandscapeLogoPosition(int logo, int x1, int y1, int x2, int y2) {
    WritePosition(Numbered("LOGO_LANDSCAPE", logo), x1, y1, x2, y2);
}

int TQXDbEditingParameters::HtmlWidth() { return ReadIntegerRetry("HTML_WIDTH", 0); }

TColor TQXDbEditingParameters::HtmlBackgroundColor() { return ReadColorRetry("HTML_BKCOLOR"); }

TColor TQXDbEditingParameters::HtmlLineColor() { return ReadColorRetry("HTML_LINE_COLOR"); }

TQXFont TQXDbEditingParameters::HtmlTitleFont() { return ReadFontRetry("HTML_FONT_TITLE"); }

TColor TQXDbEditingParameters::HtmlTitleZoneBackgroundColor() {
    return ReadColorRetry("HTML_BKCOLOR_TITLE_ZONE");
}

TQXFont TQXDbEditingParameters::HtmlTitleZoneFont() {
    return ReadFontRetry("HTML_FONT_TITLE_ZONE");
}

TColor TQXDbEditingParameters::HtmlZoneBackgroundColor() {
    return ReadColorRetry("HTML_BKCOLOR_ZONE");
}

TQXFont TQXDbEditingParameters::HtmlZoneFont() { return ReadFontRetry("HTML_FONT_ZONE"); }

WideString TQXDbEditingParameters::Signature(int signature) {
    // Only signatures 1 to 4 exist; any other number answers the empty text without reading.
    if (signature < 1 || signature > 4)
        return WideString();
    return ReadWideStringRetry(Numbered("SIGNATURE", signature));
}

WideString TQXDbEditingParameters::SignatureFile(int signature) {
    if (signature < 1 || signature > 4)
        return WideString();
    // The file of a signature sits under the signature key plus "_FILE": signature 3 reads
    // "SIGNATURE3_FILE".
    return ReadWideStringRetry(Numbered("SIGNATURE", signature) + "_FILE");
}

int TQXDbEditingParameters::LanguageMode() { return ReadIntegerRetry("LANGUAGE_MODE", 0); }
