/*
 * Implements the date edit by handing the text format to TQXDateLayout and the typing to
 * TQXOverwriteTyping. The text is read into a day number with a validity flag, and written back
 * from a day number. Entering a field that reads 0 fills it with the layout's zero text so the
 * digits can be overtyped. Every change colours the text red while it is invalid, and leaving
 * writes the read value back in its regular form.
 */
#include "Common/Qxlib/controls/qxeditdate.h"

#include "platform/core/locale_settings.h"

#include <algorithm>

TQXEditDate::TQXEditDate(platform::TComponent* owner)
    : TQXCustomEdit(owner),
      places_(TQXDatePlaces::Of(platform::GetLocaleSettings().shortDateFormat)) {
    SetMaxLength(TQXDateLayout::kLength);
    SetWidth(100);
    SetAutoSelect(false);
}

TQXDateLayout TQXEditDate::Layout() const {
    return TQXDateLayout(places_, TQXDateLayout::Current().Separator());
}

int TQXEditDate::DoGetValue(bool& valid) const {
    const TQXDateLayout::Reading r = Layout().Read(Text());
    valid = r.Valid;
    return r.Days;
}

int TQXEditDate::GetValue() const {
    bool valid;
    return DoGetValue(valid);
}

void TQXEditDate::SetValue(int day) { SetText(Layout().Show(day)); }

void TQXEditDate::Increment(int step) {
    // The sum is taken in 64 bits so a large step cannot wrap; value 5 with step -10 gives max(0,
    // -5) = 0, shown as the empty text.
    SetValue(static_cast<int>(std::max<int64_t>(0, int64_t{GetValue()} + step)));
}

void TQXEditDate::DoEnter() {
    if (GetValue() == 0)
        SetText(Layout().ZeroText());
    TQXCustomEdit::DoEnter();
    // AutoSelect is off, so the caret is put on the first digit for overwrite typing.
    SetSelStart(0);
}

void TQXEditDate::DoExit() {
    SetFontColor(clWindowText);
    TQXCustomEdit::DoExit();
    SetValue(GetValue());
}

void TQXEditDate::Change() {
    bool valid;
    DoGetValue(valid);
    SetFontColor(valid ? clWindowText : clRed);
    TQXCustomEdit::Change();
}

void TQXEditDate::KeyDown(uint16_t& key, platform::TShiftState shift) {
    TQXCustomEdit::KeyDown(key, shift);
    OverwriteKeyDown(TQXOverwriteTyping::ForDate(MaxLength()), key);
}

void TQXEditDate::KeyPress(char16_t& key) {
    TQXCustomEdit::KeyPress(key);
    const char16_t typed = key;
    // The key is always swallowed; overwrite typing writes the character into the text itself.
    key = 0;
    // A read-only date takes no digit and no Backspace, as the time edit.
    if (typed != 0 && !ReadOnly())
        OverwriteKeyPress(TQXOverwriteTyping::ForDate(MaxLength()), typed);
}
