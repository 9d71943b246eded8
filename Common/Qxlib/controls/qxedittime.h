#pragma once
// The time edit: a race time in signed 64-bit microseconds shown through a
// time template (TQXTimeCodec). While focused the time shows in full with
// zeros and is typed in overwrite mode; while not, leading zero fields are
// blank. Neither change of display raises OnChange.

#include "Common/Qxlib/controls/qxcustomedit.h"
#include "Common/Qxlib/controls/qxtimecodec.h"

class TQXEditTime : public TQXCustomEdit, public TQXTimeCodec {
public:
    explicit TQXEditTime(platform::TComponent* owner);

    const AnsiString& TimeFormat() const { return timeFormat_; }
    // Keeps the value: read with the old template, shown with the new one,
    // whose full width becomes the length limit.
    void SetTimeFormat(const AnsiString& format);

    // The text as microseconds; 0 without a template.
    int64_t GetCurrentValue() const;
    int64_t GetValue64() const { return GetCurrentValue(); }
    // Milliseconds.
    int GetValue() const { return Time64ToTime(GetCurrentValue()); }
    // Shows the value, blank zeros while the field has no focus.
    void SetValue64(int64_t value);
    void SetValue(int value) { SetValue64(TimeToTime64(value)); }

protected:
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(uint16_t& key, platform::TShiftState shift) override;
    void KeyPress(char16_t& key) override;

private:
    void Show(int64_t value, bool blankZero);
    bool HasSignPlace() const;
    AnsiString timeFormat_ = "HHMMSSdcm";
};
