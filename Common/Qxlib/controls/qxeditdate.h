#pragma once
// The date edit: a day number (days since 30 December 1899, 0 for no date)
// shown as ten characters in the locale's order of day, month and year, typed
// in overwrite mode over the digits. An impossible date or a year before 1900
// shows in red and is emptied when the field is left.

#include "Common/Qxlib/controls/qxcustomedit.h"
#include "Common/Qxlib/controls/qxdatelayout.h"

class TQXEditDate : public TQXCustomEdit {
public:
    explicit TQXEditDate(platform::TComponent* owner);

    // The day number of the text and whether the text holds a valid date; a
    // text of another length than ten reads 0 and is valid.
    int DoGetValue(bool& valid) const;
    int GetValue() const;
    // The empty text for 0 or less.
    void SetValue(int day);
    // Never below 0.
    void Increment(int step) override;

    const TQXDatePlaces& DatePlace() const { return places_; }

protected:
    void DoEnter() override;
    void DoExit() override;
    void Change() override;
    void KeyDown(uint16_t& key, platform::TShiftState shift) override;
    void KeyPress(char16_t& key) override;

private:
    // The layout with the places found at construction and the locale's
    // separator of now.
    TQXDateLayout Layout() const;
    TQXDatePlaces places_;
};
