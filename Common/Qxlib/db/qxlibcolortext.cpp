/*
 * Converts colours to and from their stored text form. ColorToString looks through the name table
 * first and falls back to a "$" and eight hexadecimal digits. TryStringToColor tries every name
 * without regard to letter case before parsing a number, so a name always wins.
 */
#include "Common/Qxlib/db/qxlibcolortext.h"

#include <charconv>
#include <cstdio>

namespace {

struct ColorName {
    TColor color;
    const char* name;
};

// In the order of the component library's table: where two names share a
// value (clGray and clDkGray, clSilver and clLtGray) only the first is listed,
// so a colour is always written with the same identifier.
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// Compares whole strings, ignoring case only for A to Z; other bytes must match exactly. The
// lengths must agree, so "clRedX" does not match "clRed".
bool SameAsciiText(const AnsiString& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}

// An integer as the component library reads colour numbers: leading blanks,
// an optional sign, then decimal within the signed 32-bit range or up to
// eight hexadecimal digits taken as the 32-bit pattern.
bool ParseColorNumber(const AnsiString& text, int32_t& value) {
    // Empty text and text of only blanks fail here.
    size_t pos = text.find_first_not_of(' ');
    if (pos == AnsiString::npos)
        return false;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    int64_t magnitude = 0;
    std::from_chars_result result;
    // Example: "$FF" and "0xff" both give 255, and "-$1" gives -1.
    if (pos < text.size() &&
        (text[pos] == '$' || text.compare(pos, 2, "0x") == 0 || text.compare(pos, 2, "0X") == 0)) {
        first += text[pos] == '$' ? 1 : 2;
        // At most eight digits fit the 32-bit pattern. "$FFFFFFFF" reads as 4294967295, which the
        // final cast turns into -1.
        if (last - first > 8)
            return false;
        result = std::from_chars(first, last, magnitude, 16);
    } else {
        result = std::from_chars(first, last, magnitude, 10);
        // The negative limit is one larger, so "-2147483648" is accepted and "2147483648" is
        // refused.
        if (result.ec == std::errc() && magnitude > (negative ? 2147483648LL : 2147483647LL))
            return false;
    }
    // Rejects a bare prefix or sign, a second sign that from_chars would otherwise take, and any
    // trailing character.
    if (first == last || *first == '-' || *first == '+' || result.ec != std::errc() ||
        result.ptr != last)
        return false;
    // Going through uint32_t makes negation and large hexadecimal values wrap to 32 bits instead
    // of overflowing.
    value = static_cast<int32_t>(static_cast<uint32_t>(negative ? -magnitude : magnitude));
    return true;
}

} // namespace

// Any value that no entry holds falls back to the hexadecimal form below.
AnsiString ColorToString(TColor color) {
    for (const ColorName& entry : kColorNames)
        if (entry.color == color)
            return entry.name;
    char text[16];
    // The cast to unsigned prints a negative value as its 32-bit pattern, always eight upper-case
    // digits.
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(static_cast<uint32_t>(color)));
    return text;
}

bool TryStringToColor(const AnsiString& text, TColor& color) {
    for (const ColorName& entry : kColorNames)
        if (SameAsciiText(text, entry.name)) {
            color = entry.color;
            return true;
        }
    // Only reached when no name matched, so a name that also looks like a number can never occur.
    int32_t value = 0;
    if (!ParseColorNumber(text, value))
        return false;
    color = MakeColor(value);
    return true;
}
