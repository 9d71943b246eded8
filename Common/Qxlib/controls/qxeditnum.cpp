/*
 * Implements the number edit around a TQXNumberFormat, which holds the decimals and bounds and
 * does the reading, showing, clamping, key filtering and alarm test. The setters refit the length
 * limit only when a setting really changes. Typed text stays unclamped until GetValue or the
 * rewrite on exit clamps it.
 */
#include "Common/Qxlib/controls/qxeditnum.h"

#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>

TQXEditNum::TQXEditNum(platform::TComponent* owner) : TQXCustomEdit(owner) {
    SetWidth(60);
    SetMaxLength(5);
    // Starts with the text 0 and a five-character limit, which is kept until a setter changes a
    // bound or the decimal count.
    SetText(u"0");
}

void TQXEditNum::SetDecimal(int decimal) {
    if (decimal == format_.Decimal)
        return;
    format_.Decimal = decimal;
    UpdateMaxLength();
}

void TQXEditNum::SetMinimum(int minimum) {
    if (minimum == format_.Minimum)
        return;
    format_.Minimum = minimum;
    UpdateMaxLength();
}

void TQXEditNum::SetMaximum(int maximum) {
    if (maximum == format_.Maximum)
        return;
    format_.Maximum = maximum;
    UpdateMaxLength();
}

int TQXEditNum::GetCurrentValue() const { return format_.Read(Text()).Value; }

int TQXEditNum::GetValue() const { return format_.Clamp(GetCurrentValue()); }

void TQXEditNum::SetValue(int value) { SetText(format_.Show(value)); }

void TQXEditNum::UpdateMaxLength() { SetMaxLength(format_.MaxLength()); }

void TQXEditNum::Increment(int step) {
    // Summed in 64 bits and clamped to the int range, so INT_MAX with step 1 stays INT_MAX instead
    // of wrapping to a negative number.
    const int64_t sum = int64_t{GetCurrentValue()} + step;
    SetValue(static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
}

AnsiString TQXEditNum::Replace(const AnsiString& text, const AnsiString& find,
                               const AnsiString& with) {
    return StringReplaceFirstAnsi(text, find, with);
}

void TQXEditNum::KeyPress(char16_t& key) {
    TQXCustomEdit::KeyPress(key);
    if (key)
        key = format_.FilterKey(key);
}

void TQXEditNum::Change() {
    // The alarm colour only marks the text; nothing is rejected here.
    SetFontColor(format_.IsAlarm(Text()) ? clRed : clWindowText);
    TQXCustomEdit::Change();
}

void TQXEditNum::DoExit() {
    SetFontColor(clWindowText);
    // Clamping and showing again rewrite the text in regular form; with maximum 100, a typed 150
    // becomes 100.
    SetValue(GetValue());
    TQXCustomEdit::DoExit();
}
