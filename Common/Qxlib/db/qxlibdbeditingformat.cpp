/*
 * Reads and writes the values of one print or HTML layout at a time, the one chosen by layout_.
 * Values live either in one ini section per layout or in database rows keyed by layout number and
 * key. ReachesLayout guards every read and write: when it fails, reads answer empty text and
 * writes do nothing. CopyFrom picks its reader by the source's storage (ini sections or one
 * database query), sets this table's layout for each item, then writes through WriteValue, so this
 * table's own storage decides where the copy lands.
 */
#include "Common/Qxlib/db/qxlibdbeditingformat.h"

#include "Common/Qxlib/db/qxlibdbtablesync.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <string>

TQXDbEditingFormat::TQXDbEditingFormat(bool readOnly, const AnsiString& tableName,
                                       const AnsiString& sectionPrefix)
    : TQXDbParameters(readOnly, tableName, sectionPrefix) {}

TQXDbEditingFormat::~TQXDbEditingFormat() = default;

// All three must hold. With layout_ 0 or an empty key, ReadValue answers empty text and WriteValue
// returns, without touching the ini file or the database.
bool TQXDbEditingFormat::ReachesLayout(const AnsiString& key) const {
    return layout_ > 0 && !key.empty() && IsOpen();
}

WideString TQXDbEditingFormat::LayoutSection(int layout) const {
    return platform::AnsiToWide(SectionName() + std::to_string(layout));
}

// Only the key goes through QuoteSql. The layout number is an int turned into digits, so it needs
// no quoting.
AnsiString TQXDbEditingFormat::LayoutCondition(const AnsiString& key) const {
    return " WHERE C_NUMEDIT = '" + std::to_string(layout_) + "' AND C_PARAM = '" + QuoteSql(key) +
           "'";
}

AnsiString TQXDbEditingFormat::ReadValue(const AnsiString& key) {
    if (!ReachesLayout(key))
        return AnsiString();
    // A bound ini file takes precedence over the database; a key missing from the layout's section
    // reads as the empty text.
    if (TQXIniFile* ini = GetIniFile())
        return platform::WideToAnsi(
            ini->ReadString(LayoutSection(layout_), platform::AnsiToWide(key), u""));
    return QueryValue("SELECT C_VALUE FROM " + TableName() + LayoutCondition(key));
}

void TQXDbEditingFormat::WriteValue(const AnsiString& key, const AnsiString& value) {
    if (!ReachesLayout(key))
        return;
    if (TQXIniFile* ini = GetIniFile()) {
        ini->WriteString(LayoutSection(layout_), platform::AnsiToWide(key),
                         platform::AnsiToWide(GetTextLineAnsi(value, 1)));
        return;
    }
    // Replacement is a delete of the (layout, key) row followed by an insert, so writing an
    // existing key does not clash with the primary key. Both statements run inside one
    // WriteCounted call.
    WriteCounted(*this, TableName(), [&] {
        Exec("DELETE FROM " + TableName() + LayoutCondition(key));
        Exec("INSERT INTO " + TableName() + " VALUES ('" + std::to_string(layout_) + "','" +
             QuoteSql(key) + "','" + QuoteSql(value) + "')");
    });
}

bool TQXDbEditingFormat::CreateTable() {
    return CreateTableOnce(TableName(), "CREATE TABLE " + TableName() +
                                            " (C_NUMEDIT INTEGER NOT NULL, C_PARAM CHAR(32) NOT "
                                            "NULL, C_VALUE VARCHAR(510), "
                                            "PRIMARY KEY(C_NUMEDIT, C_PARAM))");
}

void TQXDbEditingFormat::SetCacheMode(bool /*useCache*/, bool /*preloadAll*/) {}

bool TQXDbEditingFormat::Reload() { return false; }

void TQXDbEditingFormat::DeleteAll() {
    if (GetDb())
        TQXDbParameters::DeleteAll();
}

void TQXDbEditingFormat::CopyFrom(TQXDbParameters& source) {
    // A source of any other parameters class casts to null, and nothing is copied.
    auto* other = dynamic_cast<TQXDbEditingFormat*>(&source);
    if (!other)
        return;
    if (TQXIniFile* ini = other->GetIniFile())
        CopyIniLayouts(*other, *ini);
    else if (other->GetDb())
        CopyDatabaseLayouts(*other);
}

// Every section named by the prefix and a layout number is a layout; the
// section is read again by the number, so "EditingFormats03" reads the keys
// of "EditingFormats3".
void TQXDbEditingFormat::CopyIniLayouts(TQXDbEditingFormat& source, TQXIniFile& ini) {
    const WideString prefix = platform::AnsiToWide(source.SectionName());
    TQXList2<WideString> sections;
    ini.ListSections(sections);
    for (int s = 1; s <= sections.Count(); ++s) {
        const WideString name = sections.Get(s);
        // Sections that don't start with the prefix are skipped. A section named exactly by the
        // prefix leaves an empty suffix, which parses to the default 0 and is skipped below.
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const int layout = StrToIntDef(std::u16string_view(name).substr(prefix.size()), 0);
        if (layout <= 0)
            continue;
        TQXList2<WideString> keys;
        // Keys are listed from the section rebuilt from the number, not from the name found, which
        // is why padded numbers map to the unpadded section.
        ini.ListKeys(source.LayoutSection(layout), keys);
        // Both layouts must match so that source.ReadValue reads the same layout this WriteValue
        // writes. The source keeps the last copied layout afterwards.
        SetNumEdit(layout);
        source.SetNumEdit(layout);
        for (int k = 1; k <= keys.Count(); ++k) {
            const AnsiString key = platform::WideToAnsi(keys.Get(k));
            WriteValue(key, source.ReadValue(key));
        }
    }
}

void TQXDbEditingFormat::CopyDatabaseLayouts(TQXDbEditingFormat& source) {
    TQXDbQuery query;
    query.SetDb(source.GetDb());
    // Every row of the source is read at once, whatever the source's current layout.
    query.Execute("SELECT C_NUMEDIT, C_PARAM, C_VALUE FROM " + source.TableName());
    for (int r = 1; r <= query.RowCount(); ++r) {
        const int layout = StrToIntDef(query.Cell(r, 1), 0);
        // A layout that is 0 or not a number is skipped. A negative one passes this test, but then
        // ReachesLayout rejects the write.
        if (layout == 0)
            continue;
        SetNumEdit(layout);
        if (const AnsiString key = query.Cell(r, 2); !key.empty())
            WriteValue(key, query.Cell(r, 3));
    }
}
