#include "event/dbcompetitorsimport.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/listfields.h"
#include "event/parameters.h"

#include <string>
#include <utility>

namespace {

constexpr int kMaxBib = 99999;
constexpr int kMaxPointsValue = 9999999;

TListImporter& ListImporter() {
    static TListImporter importer;
    return importer;
}

// Whether the race calendar was imported since the importer was registered.
bool& CalendarImported() {
    static bool imported = false;
    return imported;
}

bool IsPointsField(int field) {
    return (field >= cfFirstPoints && field <= cfLastPoints) || (field >= 27 && field <= 31);
}

} // namespace

TListImporter SetListImporter(TListImporter importer) {
    CalendarImported() = false;
    return std::exchange(ListImporter(), std::move(importer));
}

const TListImporter& GetListImporter() { return ListImporter(); }

bool ClaimCalendarImport() { return !std::exchange(CalendarImported(), true); }

TDbCompetitorsImport::TDbCompetitorsImport(int listNumber, bool readOnly,
                                           const AnsiString& tableName, TParameters* context,
                                           TQXDbParameters* parameters)
    : TDbCompetitors(readOnly, tableName, context, parameters), listNumber_(listNumber) {}

TDbCompetitorsImport::~TDbCompetitorsImport() = default;

int TDbCompetitorsImport::ImportList(int listNumber, int edition, const WideString& folder) {
    const TListImporter& importer = ListImporter();
    return importer ? importer(*this, listNumber, edition, folder) : 0;
}

bool TDbCompetitorsImport::IsFieldAvailable(int field) const {
    return field >= 1 && field <= FieldCount() + 1;
}

WideString TDbCompetitorsImport::DefaultCaption(int field) const {
    return GetInfoFieldCaption(listNumber_, field, Context());
}

WideString TDbCompetitorsImport::Caption(int field) const { return DefaultCaption(field); }

bool TDbCompetitorsImport::IsFieldActive(int field) const {
    return field != cfNumber && IsFieldUsedByList(listNumber_, field, Context());
}

// A list without points for the discipline type still fills its points
// fields: with "0" (the competitor table leaves them empty).
WideString TDbCompetitorsImport::DefaultValue(int field) const {
    if (field == cfHandicap)
        return ParametersTable() ? ParametersTable()->ReadLines("COMPETITORS_INFO_DEFAULT_VALUE26")
                                 : WideString();
    if (IsPointsField(field))
        return DecimalWide(Context()->GetMaxPoints());
    return WideString();
}

int TDbCompetitorsImport::MaxValue(int field) const {
    if (field == cfNumber)
        return kMaxBib;
    if (field == cfSex)
        return 2;
    if (field == cfYear) {
        uint16_t year = 0, month = 0, day = 0;
        DecodeDateDays(TodayDays(), year, month, day);
        return year;
    }
    if (IsPointsField(field))
        return kMaxPointsValue;
    return MaxIntValue();
}
