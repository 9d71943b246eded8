#pragma once
// The date edit's text without a widget: ten characters holding a four-digit
// year and a two-digit day and month in the order of the locale's short date
// format, joined by its date separator. A date is a day number: whole days
// since 30 December 1899, 0 meaning no date.

#include "platform/core/text.h"

#include <string_view>

// The place (1, 2 or 3) of each component among the three fields.
struct TQXDatePlaces {
    int Day = 1;
    int Month = 2;
    int Year = 3;

    // From a short date format: the components ordered by the position of
    // their first letter (d, m, y in either case); a missing letter counts as
    // position 0, and equal positions keep the order day, month, year.
    static TQXDatePlaces Of(std::string_view shortDateFormat);
};

class TQXDateLayout {
public:
    static constexpr int kLength = 10;

    TQXDateLayout(TQXDatePlaces places, char16_t separator);
    // The layout of a short date format: its places and its first character
    // that is no letter (the separator, "/" when it has none).
    static TQXDateLayout Of(std::string_view shortDateFormat);
    // The layout of the program's short date format, read now.
    static TQXDateLayout Current();

    struct Reading {
        int Days = 0;
        bool Valid = true; // false for a year before 1900 or an impossible date
    };

    // The zeros of the layout with the separators ("00/00/0000").
    WideString ZeroText() const;
    // The date of a day number; the empty text for 0 or less.
    WideString Show(int days) const;
    // A text of another length than ten reads 0 and stays valid.
    Reading Read(std::u16string_view text) const;

    const TQXDatePlaces& Places() const { return places_; }
    char16_t Separator() const { return separator_; }

private:
    struct Field {
        int Start;
        int Length;
    };
    // The field at a place (1 to 3).
    Field FieldAt(int place) const;

    TQXDatePlaces places_;
    char16_t separator_;
};
