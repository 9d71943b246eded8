/*
 * Gives the edit base the toolkit look at construction and on each enable change. The overwrite
 * hooks hand keys to a TQXOverwriteTyping and apply the caret and text it returns.
 */
#include "Common/Qxlib/controls/qxcustomedit.h"

TQXCustomEdit::TQXCustomEdit(platform::TComponent* owner) : platform::TCustomEdit(owner) {
    SetInputLook(this, false);
}

void TQXCustomEdit::SetEnabled(bool enabled) {
    platform::TCustomEdit::SetEnabled(enabled);
    ApplyEnabledLook(this, false);
}

void TQXCustomEdit::OverwriteKeyDown(const TQXOverwriteTyping& typing, uint16_t& key) {
    if (key != 0)
        SetSelStart(typing.CaretKey(key, Text(), SelStart()));
    key = 0;
}

void TQXCustomEdit::OverwriteKeyPress(const TQXOverwriteTyping& typing, char16_t typed) {
    WideString text = Text();
    int caret = SelStart();
    // Only Backspace (8) or a digit moves the caret to Type's result. Any other character leaves
    // the selection where the edit put it.
    const bool known = typed == 8 || TQXOverwriteTyping::IsDigit(typed);
    if (typing.Type(typed, text, caret))
        SetText(text);
    if (known)
        SetSelStart(caret);
}
