#pragma once
// The rules of the number edit without a widget: a scaled integer (with two
// decimals the text 12,34 is the value 1234), typed and shown with the
// program's decimal separator (platform/core/locale_settings.h), kept within a
// minimum and a maximum.

#include "platform/core/text.h"

#include <string_view>

struct TQXNumberFormat {
    int Decimal = 0;
    int Minimum = 0;
    int Maximum = 99999;
    bool DisplayZero = true;

    struct Reading {
        int Value = 0;       // 0 when the text is no number
        bool Number = false; // the text is a number (the empty text is none)
    };

    // The text as a value, not clamped. With decimals the number is scaled in
    // double precision, truncated toward zero, then moved one unit away from
    // zero when the rest is beyond one half (a rest of exactly one half keeps
    // the truncated value). A value beyond the int range saturates.
    Reading Read(std::u16string_view text) const;
    // Raised to Minimum, then lowered to Maximum.
    int Clamp(int value) const;
    // The clamped value with exactly Decimal digits after the separator; the
    // empty text for 0 unless DisplayZero.
    WideString Show(int value) const;
    // The value as text, neither clamped nor blanked.
    WideString Format(int value) const;
    // The longest text that Show gives for the minimum or the maximum.
    int MaxLength() const;
    // A typed character as the edit takes it, 0 when it is dropped.
    // "." becomes the decimal separator.
    char16_t FilterKey(char16_t c) const;
    // The text is shown in red: out of range, or not empty and no number.
    bool IsAlarm(std::u16string_view text) const;

    static char16_t DecimalSeparator();
};
