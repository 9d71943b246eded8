/*
 * Implements the time edit on TQXTimeCodec, converting the text to and from signed 64-bit
 * microseconds through the current template. An empty template reads 0 and shows nothing. On a
 * focus change the text is rewritten, in full on entry and with blank zero fields on exit, inside
 * WithoutOnChange so that no OnChange is raised. Typed keys are swallowed and written in overwrite
 * mode, except that + or - replaces the first character when the template begins with a sign.
 */
#include "Common/Qxlib/controls/qxedittime.h"

TQXEditTime::TQXEditTime(platform::TComponent* owner) : TQXCustomEdit(owner) {
    Font()->SetName("Courier");
    Font()->SetHeight(-11);
    SetWidth(120);
    SetAutoSelect(false);
    SetMaxLength(12);
    SetText(WideString());
}

int64_t TQXEditTime::GetCurrentValue() const {
    if (timeFormat_.empty())
        return 0;
    return StringToTime64(platform::WideToAnsi(Text()), timeFormat_);
}

void TQXEditTime::Show(int64_t value, bool blankZero) {
    if (!timeFormat_.empty())
        SetText(platform::AnsiToWide(TimeToString64(value, timeFormat_, blankZero)));
}

void TQXEditTime::SetValue64(int64_t value) { Show(value, !Focused()); }

void TQXEditTime::SetTimeFormat(const AnsiString& format) {
    // The value is read with the old template before that template is replaced, so it survives the
    // change of format.
    const int64_t value = GetCurrentValue();
    timeFormat_ = format;
    // The limit is the unblanked width of the current value under the new template.
    SetMaxLength(static_cast<int>(TimeToString64(value, timeFormat_, false).size()));
    SetValue64(value);
}

bool TQXEditTime::HasSignPlace() const {
    return !timeFormat_.empty() && (timeFormat_[0] == '+' || timeFormat_[0] == '-');
}

void TQXEditTime::DoEnter() {
    if (timeFormat_.empty())
        return;
    WithoutOnChange([this] {
        Show(GetCurrentValue(), false);
        TQXCustomEdit::DoEnter();
        SetSelStart(0);
    });
}

void TQXEditTime::DoExit() {
    WithoutOnChange([this] {
        // The focus has left: blank zeros.
        Show(GetValue64(), true);
        TQXCustomEdit::DoExit();
    });
}

void TQXEditTime::KeyDown(uint16_t& key, platform::TShiftState shift) {
    TQXCustomEdit::KeyDown(key, shift);
    OverwriteKeyDown(TQXOverwriteTyping::ForTime(MaxLength()), key);
}

void TQXEditTime::KeyPress(char16_t& key) {
    TQXCustomEdit::KeyPress(key);
    const char16_t typed = key;
    key = 0;
    if (typed == 0 || ReadOnly())
        return;
    if (typed != u'+' && typed != u'-') {
        OverwriteKeyPress(TQXOverwriteTyping::ForTime(MaxLength()), typed);
        return;
    }
    // A sign goes to the template's sign place, the first character.
    WideString text = Text();
    if (!HasSignPlace() || text.empty())
        return;
    text[0] = typed;
    SetText(text);
    // The caret goes past the sign to the first digit.
    SetSelStart(1);
}
