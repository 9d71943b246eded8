// The competitor table's creation and format upgrade.
//
// The format version lives in the table's parameters table as
// COMPETITORS_FORMAT_VERSION ("2.04", "2.05", "2.06"). Tables older than 2.04
// stored their fields in another order and are rebuilt: below 2.00 with map
// A, from 2.00 to 2.03 with map B. Tables of 2.00 stored before the version
// text existed carry COMPETITORS_FORMAT2.00 instead.
//
// A table without any version text is not necessarily old: a table whose
// columns already are the current layout is only stamped, since moving its
// fields by an old map would scatter every competitor's data.

#include "event/dbcompetitors.h"

#include "Common/Qxlib/containers/qxguards.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <string>

namespace {

const AnsiString kVersionKey = "COMPETITORS_FORMAT_VERSION";
const AnsiString kFormat200Key = "COMPETITORS_FORMAT2.00";

constexpr int kVersion200 = 200;
constexpr int kVersion204 = 204;
constexpr int kVersion205 = 205;
constexpr int kCurrentVersion = 206;

// Old field to new field; an old field not listed is dropped. Old field 28
// goes to 18 after old field 18, so that 28 wins.
std::map<int, int> MapBelow200() {
    std::map<int, int> map = {{1, 1}, {2, 4}, {3, 5}, {4, 2}, {5, 6}, {27, 32}, {28, 18}, {30, 17}};
    for (int old = 6; old <= 14; ++old)
        map[old] = old + 2;
    for (int old = 18; old <= 26; ++old)
        map[old] = old;
    for (int old = 33; old <= 37; ++old)
        map[old] = old;
    return map;
}

std::map<int, int> Map200To203() {
    std::map<int, int> map = {{27, 32}, {28, 18}, {30, 17}};
    for (int old = 1; old <= 15; ++old)
        map[old] = old;
    for (int old = 18; old <= 26; ++old)
        map[old] = old;
    for (int old = 33; old <= 37; ++old)
        map[old] = old;
    return map;
}

// SQLite keeps the declared type: INTEGER columns against text columns.
bool IsIntegerType(const AnsiString& declared) {
    return UpperCaseAnsi(declared).rfind("INT", 0) == 0;
}

// "2.05" or "2,05" gives 205; an empty or unreadable text 0.
int VersionNumber(const WideString& text) {
    return RoundToInt(StrToFloatAny(platform::WideToAnsi(text), false) * 100.0);
}

} // namespace

void TDbCompetitors::WriteFormatVersion(const WideString& version) {
    WriteWhileBusy([&] { parameters_->WriteWideString(kVersionKey, version); });
}

bool TDbCompetitors::HasCurrentLayout() {
    TQXDbQuery columns;
    columns.SetDb(GetDb());
    columns.Execute("PRAGMA table_info(" + QuoteSqlName(TableName()) + ")");
    // cid, name, type, notnull, default, pk
    if (columns.RowCount() != FieldCount() + 1)
        return false;
    auto matches = [&](int row, const AnsiString& name, bool integer) {
        return UpperCaseAnsi(columns.Cell(row, 2)) == UpperCaseAnsi(name) &&
               IsIntegerType(columns.Cell(row, 3)) == integer;
    };
    if (!matches(1, "C_IDX", true))
        return false;
    for (int field = 1; field <= FieldCount(); ++field) {
        const int type = FieldType(field);
        if (!matches(field + 1, ColumnName(field), type != qftText && type != qftScrambledText))
            return false;
    }
    return true;
}

// Captions and flags go with their fields; the option flags have no meaning
// here and are all set. A caption or flag that cannot be read stops the
// upgrade before the rebuild (the read's error reaches the caller): the
// table stays as it is and the next opening upgrades it.
void TDbCompetitors::RebuildWithMap(const std::map<int, int>& newFieldOf) {
    std::map<int, WideString> captionOf;
    std::map<int, bool> activeOf;
    std::map<int, bool> optionOf;
    for (int old = 1; old <= cfFieldCount; ++old) {
        captionOf[old] =
            parameters_->ReadWideStringChecked(SettingKey(SettingPrefix, "NAME", old)).OrThrow();
        activeOf[old] =
            parameters_->ReadBoolChecked(SettingKey(SettingPrefix, "ACTIVE", old), false).OrThrow();
        optionOf[old] = true;
    }
    RebuildTable(newFieldOf, captionOf, activeOf, optionOf);
}

bool TDbCompetitors::UpgradeFormat() {
    const WideString text = parameters_->ReadWideString(kVersionKey);
    int version = VersionNumber(text);
    if (version >= kCurrentVersion)
        return false;
    // The flag predates the version text: a text, when there is one, is newer.
    if (text.empty() && parameters_->ReadBoolChecked(kFormat200Key, false).OrThrow())
        version = kVersion200;
    if (version < kVersion204) {
        if (!HasCurrentLayout())
            RebuildWithMap(version < kVersion200 ? MapBelow200() : Map200To203());
        WriteFormatVersion(u"2.04");
        version = kVersion204;
    }
    if (version < kVersion205)
        WriteFormatVersion(u"2.05");
    WriteFormatVersion(u"2.06");
    return false;
}

// A new table starts at 2.05 and takes the 2.06 step at its next opening.
bool TDbCompetitors::CreateTable() {
    if (upgrading_)
        return TQXDbCompetitors::CreateTable();
    upgrading_ = true;
    TQXBoolGuard guard(upgrading_);
    if (TQXDbCompetitors::CreateTable()) {
        if (parameters_)
            WriteFormatVersion(u"2.05");
        return true;
    }
    // Only a table of a database has a format to upgrade.
    TQXDb* db = GetDb();
    if (!parameters_ || !db || !db->IsOpen() || InTransaction() || IsReadOnly() ||
        !db->HasTable(TableName()))
        return false;
    return UpgradeFormat();
}
