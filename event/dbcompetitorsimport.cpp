/*
 * Holds one dispatcher for every list import and a flag that lets the race calendar be downloaded
 * once per run, and adapts the competitor layout to a federation list. SetListImporter swaps the
 * dispatcher and clears the flag, and ImportList hands the table to whatever dispatcher is
 * registered. Captions, fields in use and defaults come from the list number and the context, not
 * from stored settings.
 */
#include "event/dbcompetitorsimport.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/listfields.h"
#include "event/parameters.h"

#include <string>
#include <utility>

namespace {

TListImporter& ListImporter() {
    // A function-local static is built on first use, so registering from another file's start-up
    // code does not depend on the order of static initialisation.
    static TListImporter importer;
    return importer;
}

// Whether the race calendar was imported since the importer was registered.
bool& CalendarImported() {
    static bool imported = false;
    return imported;
}

} // namespace

TListImporter SetListImporter(TListImporter importer) {
    // The flag is cleared before the swap, so the first ClaimCalendarImport after a new
    // registration returns true.
    CalendarImported() = false;
    return std::exchange(ListImporter(), std::move(importer));
}

const TListImporter& GetListImporter() { return ListImporter(); }

// std::exchange stores true and returns the old value. The first call after registration negates
// false to true, and every later call gets false.
bool ClaimCalendarImport() { return !std::exchange(CalendarImported(), true); }

TDbCompetitorsImport::TDbCompetitorsImport(int listNumber, bool readOnly,
                                           const AnsiString& tableName, TParameters* context,
                                           TQXDbParameters* parameters)
    : TDbCompetitors(readOnly, tableName, context, parameters), listNumber_(listNumber) {}

TDbCompetitorsImport::~TDbCompetitorsImport() = default;

int TDbCompetitorsImport::ImportList(int listNumber, int edition, const WideString& folder) {
    const TListImporter& importer = ListImporter();
    // An empty std::function tests false, so with no dispatcher the answer is 0 and nothing is
    // called.
    return importer ? importer(*this, listNumber, edition, folder) : 0;
}

bool TDbCompetitorsImport::IsFieldAvailable(int field) const {
    // One past FieldCount admits the joined name along with every stored field.
    return field >= 1 && field <= FieldCount() + 1;
}

WideString TDbCompetitorsImport::DefaultCaption(int field) const {
    return GetInfoFieldCaption(listNumber_, field, Context());
}

WideString TDbCompetitorsImport::Caption(int field) const { return DefaultCaption(field); }

bool TDbCompetitorsImport::IsFieldActive(int field) const {
    // Field 1 is never in use because a list has no bib. Every other field depends only on the
    // list.
    return field != cfNumber && IsFieldUsedByList(listNumber_, field, Context());
}

// A list without points for the discipline type still fills its points
// fields: with "0" (the competitor table leaves them empty).
WideString TDbCompetitorsImport::DefaultValue(int field) const {
    // Field 26 takes its default lines from the parameters table, or empty text when no table is
    // attached.
    if (field == cfHandicap)
        return ParametersTable() ? ParametersTable()->ReadLines(
                                       SettingKey(SettingPrefix, "DEFAULT_VALUE", cfHandicap))
                                 : WideString();
    if (IsPointsField(field))
        return DecimalWide(Context()->GetMaxPoints());
    return WideString();
}

// With capPoints set, the points fields are limited to kMaxPointsValue.
int TDbCompetitorsImport::MaxValue(int field) const { return FieldMaxValue(field, true); }
