/*
 * Limits a multi-line edit to a number of CR-LF lines: Enter is dropped at the limit, and on exit
 * any further lines are cut.
 */
#include "Common/Qxlib/controls/qxmemo.h"

#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <algorithm>

using namespace platform;

WideString LimitTextLines(const WideString& text, int maxLine) {
    // A limit of 0 or below keeps one line, matching what KeyPress allows.
    const int keep = std::max(maxLine, 1);
    if (CountTextLinesWide(text) <= keep)
        return text;
    // Rebuilds the kept lines joined by CR-LF; with a limit of 2, "a\r\nb\r\nc" becomes "a\r\nb".
    WideString out = GetTextLineWide(text, 1);
    for (int n = 2; n <= keep; ++n)
        out += u"\r\n" + GetTextLineWide(text, n);
    return out;
}

TQXMemo::TQXMemo(TComponent* owner) : TCustomMemo(owner) { SetInputLook(this, true); }

void TQXMemo::SetEnabled(bool enabled) {
    TCustomMemo::SetEnabled(enabled);
    // Runs after the base call so the look follows the new enabled state.
    ApplyEnabledLook(this, true);
}

WideString TQXMemo::QXcut(const WideString& text, int n) { return LeftTextWide(text, n); }
int TQXMemo::CountLines(const WideString& text) { return CountTextLinesWide(text); }
WideString TQXMemo::GetLine(const WideString& text, int n) { return GetTextLineWide(text, n); }

void TQXMemo::DoExit() {
    TCustomMemo::DoExit();
    const WideString text = Text();
    const WideString limited = LimitTextLines(text, maxLine_);
    // The text is only set when lines were cut, so an unchanged exit causes no text change.
    if (limited != text)
        SetText(limited);
}

void TQXMemo::KeyPress(char16_t& key) {
    // Enter is cleared before the base handler sees it, so no new line is inserted once the limit
    // is reached.
    if (key == 13 && CountLines(Text()) >= std::max(maxLine_, 1))
        key = 0;
    TCustomMemo::KeyPress(key);
}
