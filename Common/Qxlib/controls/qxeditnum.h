#pragma once
// The number edit: an integer scaled by Decimal decimals (with 2 decimals the
// text 12,34 is the value 1234), typed with the locale's decimal separator.
// Keystrokes that cannot belong to a number are dropped; while the text is
// out of [Minimum, Maximum] or is no number it shows in red; leaving the field
// writes the clamped value again in its regular form.

#include "Common/Qxlib/controls/qxcustomedit.h"
#include "Common/Qxlib/controls/qxnumberformat.h"

class TQXEditNum : public TQXCustomEdit {
public:
    explicit TQXEditNum(platform::TComponent* owner);

    int Decimal() const { return format_.Decimal; }
    int Minimum() const { return format_.Minimum; }
    int Maximum() const { return format_.Maximum; }
    bool DisplayZero() const { return format_.DisplayZero; }
    // Each stores the new bound or decimal count when it differs and fits the
    // length limit to it; the text is not shown again.
    void SetDecimal(int decimal);
    void SetMinimum(int minimum);
    void SetMaximum(int maximum);
    void SetDisplayZero(bool on) { format_.DisplayZero = on; }

    // The text as a value, not clamped (0 when the text is no number).
    int GetCurrentValue() const;
    // The value clamped to [Minimum, Maximum].
    int GetValue() const;
    // Shows the clamped value.
    void SetValue(int value);
    // The length limit: the longest text that SetValue shows for the minimum
    // or the maximum.
    void UpdateMaxLength();
    void Increment(int step) override;

    // The text with the first occurrence of find replaced.
    static AnsiString Replace(const AnsiString& text, const AnsiString& find,
                              const AnsiString& with);

    const TQXNumberFormat& Format() const { return format_; }

protected:
    void KeyPress(char16_t& key) override;
    void Change() override;
    void DoExit() override;

private:
    TQXNumberFormat format_;
};
