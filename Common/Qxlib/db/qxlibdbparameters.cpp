/*
 * A key and value store over either an ini section or a database table. ReadValue and WriteValue
 * carry every typed reader and writer: they use the ini file when one is set, and otherwise SQL on
 * the table. In cache mode, reads fill cache_, and writes update it and note themselves in sync_.
 * Reload refreshes cache_ through sync_, and TakeCache and PutCache move the whole cache state out
 * and back. The Checked and Retry readers wrap the typed readers in ReadBounded or ReadWhileBusy.
 */
#include "Common/Qxlib/db/qxlibdbparameters.h"

#include "Common/Qxlib/db/qxlibcolortext.h"
#include "Common/Qxlib/db/qxlibdbtablesync.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr int kMaxTextLength = 255;
// Pieces are cut by bytes, so a UTF-8 character may straddle two pieces; ReadLines joins them
// before decoding, which makes the split harmless.
constexpr size_t kPieceBytes = 255;
const AnsiString kLineBreak = "\r\n";
const AnsiString kStoredLineBreak = "\\CR\\";

AnsiString FlagText(bool flag) { return flag ? "1" : "0"; }

} // namespace

TQXDbParameters::TQXDbParameters(bool readOnly, const AnsiString& tableName,
                                 const AnsiString& sectionName)
    : TQXDbCustomAccess(readOnly), tableName_(tableName), sectionName_(sectionName) {}

TQXDbParameters::~TQXDbParameters() = default;

// An ini section store is never read-only and has no table name; SetIniFile routes every read and
// write to the ini file.
TQXDbIniSection::TQXDbIniSection(TQXIniFile& ini, const WideString& name)
    : TQXDbParameters(false, "", platform::WideToAnsi(name)) {
    SetIniFile(&ini);
}

AnsiString TQXDbParameters::Table() const { return QuoteSqlName(tableName_); }

AnsiString TQXDbParameters::KeyCondition(const AnsiString& key) const {
    return " WHERE C_PARAM = '" + QuoteSql(key) + "'";
}

AnsiString TQXDbParameters::ReadValue(const AnsiString& key) {
    // An empty key or a closed store reads empty.
    if (key.empty() || !IsOpen())
        return AnsiString();
    if (useCache_) {
        if (auto it = cache_.find(key); it != cache_.end())
            return it->second;
        // A whole table loaded: a key it lacks is not stored, and the file
        // (which the timing program may hold) is not asked again.
        if (preloadAll_ && sync_.IsLoaded())
            return AnsiString();
    }
    // Values read from an ini file are never put in cache_.
    if (TQXIniFile* ini = GetIniFile())
        return platform::WideToAnsi(
            ini->ReadString(platform::AnsiToWide(sectionName_), platform::AnsiToWide(key), u""));
    // The value is cached even when it is empty, so a missing key is not queried again until
    // Reload replaces the cache.
    AnsiString value = QueryValue("SELECT C_VALUE FROM " + Table() + KeyCondition(key));
    if (useCache_)
        cache_[key] = value;
    return value;
}

void TQXDbParameters::WriteValue(const AnsiString& key, const AnsiString& value) {
    if (key.empty() || !IsOpen())
        return;
    // Only the value's first line is written, since an ini key=value line cannot hold line breaks.
    if (TQXIniFile* ini = GetIniFile()) {
        ini->WriteString(platform::AnsiToWide(sectionName_), platform::AnsiToWide(key),
                         platform::AnsiToWide(GetTextLineAnsi(value, 1)));
        return;
    }
    // Delete then insert replaces the row whether or not it existed; both statements run inside
    // one WriteCounted call on the table.
    WriteCounted(*this, tableName_, [&] {
        Exec("DELETE FROM " + Table() + KeyCondition(key));
        Exec("INSERT INTO " + Table() + " VALUES ('" + QuoteSql(key) + "','" + QuoteSql(value) +
             "')");
    });
    if (useCache_) {
        NoteOwnWrite();
        cache_[key] = value;
    }
}

void TQXDbParameters::NoteOwnWrite() { sync_.NoteWrite(!IsReadOnly()); }

bool TQXDbParameters::CreateTable() { return CreateTable(nullptr); }

bool TQXDbParameters::CreateTable(const std::function<void()>& fill) {
    return CreateTableOnce(tableName_, [&] {
        // C_PARAM is a fixed-width CHAR(32), which is why Reload trims right blanks from the keys
        // it reads.
        Exec("CREATE TABLE " + Table() +
             " (C_PARAM CHAR(32) NOT NULL, C_VALUE VARCHAR(510), PRIMARY KEY(C_PARAM))");
        if (fill)
            fill();
    });
}

void TQXDbParameters::ListKeys(TQXList2<AnsiString>& keys) {
    keys.Clear();
    if (TQXIniFile* ini = GetIniFile()) {
        TQXList2<WideString> wideKeys;
        ini->ListKeys(platform::AnsiToWide(sectionName_), wideKeys);
        for (int i = 1; i <= wideKeys.Count(); ++i)
            keys.Add(platform::WideToAnsi(wideKeys.Get(i)));
        return;
    }
    TQXDbQuery query;
    query.SetDb(GetDb());
    query.Execute("SELECT C_PARAM FROM " + Table());
    // Rows with an empty key are left out.
    for (int row = 1; row <= query.RowCount(); ++row)
        if (AnsiString key = platform::WideToAnsi(query.CellWide(row, 1)); !key.empty())
            keys.Add(key);
}

void TQXDbParameters::CopyFrom(TQXDbParameters& source) {
    TQXList2<AnsiString> keys;
    source.ListKeys(keys);
    for (int i = 1; i <= keys.Count(); ++i)
        WriteValue(keys.Get(i), source.ReadValue(keys.Get(i)));
    cache_.clear();
}

void TQXDbParameters::SetCacheMode(bool useCache, bool preloadAll) {
    // Without a database nothing changes, so an ini store never enters cache mode.
    if (!GetDb())
        return;
    useCache_ = useCache;
    preloadAll_ = preloadAll;
    cache_.clear();
    sync_.Forget();
    // The cache starts empty and, in cache mode, Reload is tried at once.
    if (useCache_)
        Reload();
}

TQXDbParameters::Cache TQXDbParameters::TakeCache() {
    // The sync state is copied into the taken cache, then reset here, so this store starts like a
    // fresh one without a cache.
    Cache taken{useCache_, preloadAll_, std::move(cache_), sync_};
    useCache_ = false;
    preloadAll_ = false;
    cache_.clear();
    sync_.Forget();
    return taken;
}

void TQXDbParameters::PutCache(Cache cache) {
    useCache_ = cache.useCache;
    preloadAll_ = cache.preloadAll;
    cache_ = std::move(cache.values);
    sync_ = cache.sync;
}

bool TQXDbParameters::Reload() {
    // False outside cache mode or without a database.
    if (!useCache_ || !GetDb())
        return false;
    return sync_.Refresh(*this, tableName_, [&] {
        decltype(cache_) values;
        if (preloadAll_) {
            TQXDbQuery query;
            query.SetDb(GetDb());
            query.Execute("SELECT * FROM " + Table());
            for (int row = 1; row <= query.RowCount(); ++row)
                values[TrimRightBlanksAnsi(query.Cell(row, 1))] = query.Cell(row, 2);
        }
        // Without preloadAll the cache simply empties, and keys are read again one by one as they
        // are asked for.
        cache_.swap(values);
    });
}

void TQXDbParameters::DeleteAll() {
    if (!IsOpen())
        return;
    if (TQXIniFile* ini = GetIniFile()) {
        ini->EraseSection(platform::AnsiToWide(sectionName_));
        return;
    }
    WriteCounted(*this, tableName_, [&] { Exec("DELETE FROM " + Table()); });
    if (useCache_) {
        NoteOwnWrite();
        cache_.clear();
    }
}

// ---------------------------------------------------------------------------
// Typed readers and writers

WideString TQXDbParameters::ReadWideString(const AnsiString& key) {
    AnsiString value = ReadValue(key);
    return GetIniFile() ? platform::AnsiToWide(value) : Utf8ToWide(value);
}

WideString TQXDbParameters::ReadLines(const AnsiString& key) {
    // A negative count is taken as 0. With a count of 300, LINE1 gives 255 bytes and LINE2 gives
    // 45, and the loop stops at 300; a missing piece stops it early.
    const size_t count = static_cast<size_t>(std::max(0, ReadInteger(key + "_COUNT", 0)));
    AnsiString text;
    for (int n = 1; text.size() < count; ++n) {
        AnsiString piece = ReadValue(key + "_LINE" + std::to_string(n));
        if (piece.empty())
            break;
        text += piece;
    }
    // The marker is replaced before decoding, on the raw UTF-8 bytes.
    return Utf8ToWide(StringReplaceAllAnsi(text, kStoredLineBreak, kLineBreak));
}

int TQXDbParameters::ReadInteger(const AnsiString& key, int defaultValue) {
    return StrToIntDef(ReadValue(key), defaultValue);
}

bool TQXDbParameters::ReadBool(const AnsiString& key, bool defaultValue) {
    AnsiString value = ReadValue(key);
    // Only exactly "0" or "1" count; empty or any other text gives the default.
    if (value == "0")
        return false;
    if (value == "1")
        return true;
    return defaultValue;
}

TColor TQXDbParameters::ReadColor(const AnsiString& key) {
    TColor color = clWhite;
    TryStringToColor(ReadValue(key), color);
    return color;
}

TQXFont TQXDbParameters::ReadFont(const AnsiString& key) {
    TQXFont font;
    const AnsiString value = ReadValue(key);
    if (value.empty())
        return font;
    // For "Tahoma;10;<colour>;1001", the font gets name Tahoma and size 10, and its style is bold
    // and underline. A size that is not a number gives 8, and a style field shorter than four
    // characters keeps the default styles.
    auto field = [&](int n) { return GetSeparatedFieldAnsi(value, n, ";", "", true); };
    if (AnsiString name = field(1); !name.empty())
        font.Name = platform::AnsiToWide(name);
    if (AnsiString size = field(2); !size.empty())
        font.Size = StrToIntDef(size, 8);
    if (AnsiString color = field(3); !color.empty())
        TryStringToColor(color, font.Color);
    if (AnsiString style = field(4); style.size() >= 4) {
        font.Bold = style[0] == '1';
        font.Italic = style[1] == '1';
        font.StrikeOut = style[2] == '1';
        font.Underline = style[3] == '1';
    }
    return font;
}

TQXDbRead<WideString> TQXDbParameters::ReadWideStringChecked(const AnsiString& key) {
    return ReadBounded([&] { return ReadWideString(key); }, WideString());
}

TQXDbRead<WideString> TQXDbParameters::ReadLinesChecked(const AnsiString& key) {
    return ReadBounded([&] { return ReadLines(key); }, WideString());
}

TQXDbRead<int> TQXDbParameters::ReadIntegerChecked(const AnsiString& key, int defaultValue) {
    return ReadBounded([&] { return ReadInteger(key, defaultValue); }, defaultValue);
}

TQXDbRead<bool> TQXDbParameters::ReadBoolChecked(const AnsiString& key, bool defaultValue) {
    return ReadBounded([&] { return ReadBool(key, defaultValue); }, defaultValue);
}

WideString TQXDbParameters::ReadWideStringRetry(const AnsiString& key) {
    return ReadWideStringChecked(key).Value();
}

WideString TQXDbParameters::ReadLinesRetry(const AnsiString& key) {
    return ReadLinesChecked(key).Value();
}

int TQXDbParameters::ReadIntegerRetry(const AnsiString& key, int defaultValue) {
    return ReadIntegerChecked(key, defaultValue).Value();
}

bool TQXDbParameters::ReadBoolRetry(const AnsiString& key, bool defaultValue) {
    return ReadBoolChecked(key, defaultValue).Value();
}

TColor TQXDbParameters::ReadColorRetry(const AnsiString& key) {
    // Colours and fonts have no Checked form; a give-up returns white or the default font.
    return ReadWhileBusy([&] { return ReadColor(key); }, clWhite);
}

TQXFont TQXDbParameters::ReadFontRetry(const AnsiString& key) {
    return ReadWhileBusy([&] { return ReadFont(key); }, TQXFont());
}

void TQXDbParameters::WriteWideString(const AnsiString& key, const WideString& text) {
    // The cut comes before conversion, so the limit counts characters rather than bytes.
    WideString cut = CutFieldText(text, kMaxTextLength);
    WriteValue(key, GetIniFile() ? platform::WideToAnsi(cut) : WideToUtf8(cut));
}

void TQXDbParameters::WriteLines(const AnsiString& key, const WideString& text) {
    // The count is taken on the stored form, that is UTF-8 with every CR-LF as four bytes "\CR\",
    // and RunComposite groups the count and all the pieces.
    AnsiString stored = StringReplaceAllAnsi(WideToUtf8(text), kLineBreak, kStoredLineBreak);
    sync_.RunComposite(*this, [&] {
        WriteValue(key + "_COUNT", std::to_string(stored.size()));
        // A stored form of 600 bytes gives LINE1 and LINE2 of 255 bytes and LINE3 of 90. Pieces
        // left from a longer earlier text stay, but ReadLines stops at the count. An empty text
        // writes the count 0 only.
        for (size_t at = 0, n = 1; at < stored.size(); at += kPieceBytes, ++n)
            WriteValue(key + "_LINE" + std::to_string(n), stored.substr(at, kPieceBytes));
    });
}

void TQXDbParameters::WriteInteger(const AnsiString& key, int value) {
    WriteValue(key, std::to_string(value));
}

void TQXDbParameters::WriteBool(const AnsiString& key, bool value) {
    WriteValue(key, FlagText(value));
}

void TQXDbParameters::WriteColor(const AnsiString& key, TColor color) {
    WriteValue(key, ColorToString(color));
}

void TQXDbParameters::WriteFont(const AnsiString& key, const TQXFont& font) {
    // The font name is converted to the code page even for a database table, unlike
    // WriteWideString, and ReadFont converts it back the same way.
    WriteValue(key, platform::WideToAnsi(font.Name) + ";" + std::to_string(font.Size) + ";" +
                        ColorToString(font.Color) + ";" + FlagText(font.Bold) +
                        FlagText(font.Italic) + FlagText(font.StrikeOut) +
                        FlagText(font.Underline));
}
