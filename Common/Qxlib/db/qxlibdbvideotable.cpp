/*
 * Implements what both video record tables answer alike on top of the competitor table base. Every
 * field from 1 to the field count is available and active, and the setters for captions, activity,
 * options and decimals change nothing. For fields 1 to 3, names, types and display widths come
 * from the concrete table's NamedField. Any later field gets a generated column name, the decimal
 * type and one fixed width.
 */
#include "Common/Qxlib/db/qxlibdbvideotable.h"

#include "Common/Qxlib/db/qxlibdbfilter.h"

#include <cstdio>
#include <limits>

namespace {

// Display width of every field from 4 on.
constexpr int kNumberedWidth = 8;
// Maximum length answered for every field, named or not.
constexpr int kMaxLength = 255;

} // namespace

TQXDbVideoTable::TQXDbVideoTable(int fieldCount, bool readOnly, const AnsiString& tableName)
    : TQXDbCompetitors(fieldCount, readOnly, tableName) {}

TQXDbVideoTable::~TQXDbVideoTable() = default;

bool TQXDbVideoTable::IsFieldAvailable(int field) const {
    return field >= 1 && field <= FieldCount();
}

AnsiString TQXDbVideoTable::ColumnName(int field) const {
    if (IsNamed(field))
        return NamedField(field).column;
    // Field 4 gives "C_I04" and field 12 gives "C_I12": at least two digits, and the buffer holds
    // any int.
    char name[16];
    std::snprintf(name, sizeof name, "C_I%02d", field);
    return name;
}

WideString TQXDbVideoTable::DefaultCaption(int /*field*/) const { return WideString(); }
WideString TQXDbVideoTable::Caption(int field) const { return DefaultCaption(field); }
void TQXDbVideoTable::SetCaption(int /*field*/, const WideString& /*caption*/) {}
bool TQXDbVideoTable::CanSwitchField(int /*field*/) const { return false; }
// Activity follows availability (1 to the field count), since SetFieldActive changes nothing.
bool TQXDbVideoTable::IsFieldActive(int field) const { return IsFieldAvailable(field); }
void TQXDbVideoTable::SetFieldActive(int /*field*/, bool /*active*/) {}
bool TQXDbVideoTable::CanSwitchFieldOption(int /*field*/) const { return false; }
bool TQXDbVideoTable::FieldOption(int /*field*/) const { return true; }
void TQXDbVideoTable::SetFieldOption(int /*field*/, bool /*option*/) {}

TQXDbCompetitorsFieldType TQXDbVideoTable::FieldType(int field) const {
    return IsNamed(field) ? NamedField(field).type : qftDecimal;
}

WideString TQXDbVideoTable::DefaultValue(int /*field*/) const { return WideString(); }

int TQXDbVideoTable::DisplayWidth(int field) const {
    return IsNamed(field) ? NamedField(field).displayWidth : kNumberedWidth;
}

int TQXDbVideoTable::MaxLength(int /*field*/) const { return kMaxLength; }
int TQXDbVideoTable::Decimals(int /*field*/) const { return 0; }
bool TQXDbVideoTable::CanChangeDecimals(int /*field*/) const { return false; }
void TQXDbVideoTable::SetDecimals(int /*field*/, int /*decimals*/) {}
int TQXDbVideoTable::MinValue(int /*field*/) const { return 0; }
// Values range from 0 up to the top of the int range.
int TQXDbVideoTable::MaxValue(int /*field*/) const { return std::numeric_limits<int>::max(); }
void TQXDbVideoTable::ValueList(int /*field*/, TQXListRef<int, WideString>& /*list*/) const {}
AnsiString TQXDbVideoTable::DisplayPattern(int /*field*/) const { return AnsiString(); }
bool TQXDbVideoTable::CheckUniqueOnWrite() const { return false; }

TQXCompetitorsFilter* TQXDbVideoTable::NewFilter() const { return new TQXCompetitorsFilter; }

// A file name is text: it is shown whatever it reads as a number.
WideString TQXDbVideoTable::QueryFieldDisplayText(int key, int field) {
    // Fields 1 and 2 always go to the base. From field 3, a non-text field reading 0 shows empty;
    // for example, the encoder's upload flag shows empty when false, while a 5 in field 4 shows as
    // the base shows it.
    if (field >= 3 && FieldType(field) != qftText && QueryFieldInt(key, field) == 0)
        return WideString();
    return TQXDbCompetitors::QueryFieldDisplayText(key, field);
}
