/*
 * Converts between day numbers and the ten-character date text. Of derives the component order and
 * the separator from a short date format, FieldAt turns a place into character offsets, and Show
 * and Read format and parse through those offsets. The year's place alone fixes every field's
 * start, because the year is four characters wide and the others two.
 */
#include "Common/Qxlib/controls/qxdatelayout.h"

#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "platform/core/locale_settings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

int FirstPosition(std::string_view format, char letter) {
    // Returns a 1-based position, so 0 can mean absent. Letters compare case-insensitively.
    for (size_t i = 0; i < format.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(format[i])) == letter)
            return static_cast<int>(i) + 1;
    return 0;
}

std::u16string Digits(int value, int width) {
    std::string s = std::to_string(value);
    // Pads with leading zeros up to the width. A longer number is not cut.
    if (static_cast<int>(s.size()) < width)
        s.insert(0, width - s.size(), '0');
    return platform::AsciiToWide(s);
}

} // namespace

TQXDatePlaces TQXDatePlaces::Of(std::string_view format) {
    struct Component {
        int position;
        int* place;
    };
    TQXDatePlaces places;
    Component order[3] = {{FirstPosition(format, 'd'), &places.Day},
                          {FirstPosition(format, 'm'), &places.Month},
                          {FirstPosition(format, 'y'), &places.Year}};
    // The sort is stable, so tied positions keep day, month, year. For "yyyy-mm-dd" the positions
    // are d 9, m 6 and y 1, which gives Year 1, Month 2, Day 3.
    std::stable_sort(
        std::begin(order), std::end(order),
        [](const Component& a, const Component& b) { return a.position < b.position; });
    for (int k = 0; k < 3; ++k)
        *order[k].place = k + 1;
    return places;
}

TQXDateLayout::TQXDateLayout(TQXDatePlaces places, char16_t separator)
    : places_(places), separator_(separator) {}

TQXDateLayout TQXDateLayout::Of(std::string_view format) {
    char16_t separator = u'/';
    // The first non-letter becomes the separator, for instance '.' in "dd.mm.yyyy".
    for (char c : format)
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            separator = platform::Cp1252ToUnit(static_cast<unsigned char>(c));
            break;
        }
    return TQXDateLayout(TQXDatePlaces::Of(format), separator);
}

TQXDateLayout TQXDateLayout::Current() { return Of(platform::GetLocaleSettings().shortDateFormat); }

TQXDateLayout::Field TQXDateLayout::FieldAt(int place) const {
    // The year's place fixes the widths: four digits there, two elsewhere.
    int start = 0;
    // Each earlier field adds its width plus one separator. With the year at place 1, place 3
    // starts at 4 + 1 + 2 + 1 = 8.
    for (int p = 1; p < place; ++p)
        start += (p == places_.Year ? 4 : 2) + 1;
    return {start, place == places_.Year ? 4 : 2};
}

WideString TQXDateLayout::ZeroText() const {
    WideString text(kLength, u'0');
    // Starts are 0-based, so Start - 1 is the separator just before fields 2 and 3.
    text[FieldAt(2).Start - 1] = separator_;
    text[FieldAt(3).Start - 1] = separator_;
    return text;
}

WideString TQXDateLayout::Show(int days) const {
    // 0 means no date, and negative numbers also show as empty.
    if (days <= 0)
        return WideString();
    uint16_t year, month, day;
    DecodeDateDays(days, year, month, day);
    // A decoded year of 0 also gives the empty text.
    if (year == 0)
        return WideString();
    WideString parts[3];
    parts[places_.Year - 1] = Digits(year, 4);
    parts[places_.Month - 1] = Digits(month, 2);
    parts[places_.Day - 1] = Digits(day, 2);
    // Parts are filled by place, so the join follows the locale's order.
    return parts[0] + separator_ + parts[1] + separator_ + parts[2];
}

TQXDateLayout::Reading TQXDateLayout::Read(std::u16string_view text) const {
    // Any length but ten reads as 0 and valid, so the empty text is no error.
    if (text.size() != kLength)
        return {0, true};
    auto field = [&](int place) {
        const Field f = FieldAt(place);
        // An unparsable field reads 0.
        return StrToIntDef(text.substr(f.Start, f.Length), 0);
    };
    const int year = field(places_.Year);
    // A year under 1900 gives 0 without encoding. Days of 0 then mark the reading invalid.
    const int days =
        year < 1900 ? 0 : EncodeDateDays(year, field(places_.Month), field(places_.Day));
    return {days, days != 0};
}
