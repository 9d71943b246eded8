#pragma once
// TQXDbParameters: the key and value store of the program (event parameters,
// display model settings, layouts). Bound to a database it is a table of two
// columns, C_PARAM and C_VALUE, one row per key; bound to an ini file it is
// one section, one key=value line per key.
//
// Values are narrow texts: UTF-8 for wide texts on a database table (the
// Windows code page on an ini section), decimal for integers, "0"/"1" for
// booleans, the colour text for colours, "name;size;colour;BISU" for fonts.
// A multi-line text under key K is stored as K_COUNT (its UTF-8 length with
// every CR-LF written "\CR\") and pieces K_LINE1, K_LINE2, ... of 255 bytes.
//
// In cache mode (database only) values stay in memory once read; Reload
// reads them again only when the table's change counter moved, which this
// object's own writes never make it do. With the whole table loaded, a key
// it lacks reads empty without asking the file again.

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbtablesync.h"
#include "Common/Qxlib/db/qxlibfont.h"
#include "platform/core/collation.h"

#include <functional>
#include <map>

class TQXDbParameters : public TQXDbCustomAccess {
public:
    TQXDbParameters(bool readOnly, const AnsiString& tableName, const AnsiString& sectionName);
    ~TQXDbParameters() override;

    AnsiString ClassName() const override { return "TQXDbParameters"; }
    int LastUpdateValue() const override { return sync_.LastUpdateValue(); }

    virtual AnsiString ReadValue(const AnsiString& key);
    virtual void WriteValue(const AnsiString& key, const AnsiString& value);
    virtual AnsiString TableName() const { return tableName_; }
    virtual AnsiString SectionName() const { return sectionName_; }
    // Creates the database table when it is missing and no transaction is
    // under way; true when it was created now (the owner then writes the
    // default values).
    virtual bool CreateTable();
    // CreateTable that fills the new table in the same transaction: a table
    // made here never lacks what `fill` writes (a failure undoes both).
    bool CreateTable(const std::function<void()>& fill);
    virtual void CopyFrom(TQXDbParameters& source);
    virtual void SetCacheMode(bool useCache, bool preloadAll);
    // True when the table changed since the cache was last loaded. A load
    // that fails keeps the values cached before, and the next call tries
    // again.
    virtual bool Reload();
    // Whether the cache holds a load of the table (cache mode only).
    bool IsCacheLoaded() const { return sync_.IsLoaded(); }
    // The cache taken out whole, which leaves the store as
    // SetCacheMode(false, false) does, and put back whole: a holder that
    // binds the store anew and may have to undo it serves what the store
    // held meanwhile.
    struct Cache;
    Cache TakeCache();
    void PutCache(Cache cache);
    virtual void DeleteAll();

    WideString ReadWideString(const AnsiString& key);
    WideString ReadLines(const AnsiString& key);
    int ReadInteger(const AnsiString& key, int defaultValue);
    bool ReadBool(const AnsiString& key, bool defaultValue);
    // White for a missing or malformed value.
    TColor ReadColor(const AnsiString& key);
    // Arial 8 black without style, then whatever the value sets.
    TQXFont ReadFont(const AnsiString& key);

    // The readers above, repeated while the database is busy or locked within
    // the readers' bounds, telling a give-up (the bounds spent, or another
    // database error) apart from a stored value.
    TQXDbRead<WideString> ReadWideStringChecked(const AnsiString& key);
    TQXDbRead<WideString> ReadLinesChecked(const AnsiString& key);
    TQXDbRead<int> ReadIntegerChecked(const AnsiString& key, int defaultValue);
    TQXDbRead<bool> ReadBoolChecked(const AnsiString& key, bool defaultValue);

    // The same for what only shows the value: after a give-up the reader's
    // default, as if it were stored.
    WideString ReadWideStringRetry(const AnsiString& key);
    WideString ReadLinesRetry(const AnsiString& key);
    int ReadIntegerRetry(const AnsiString& key, int defaultValue);
    bool ReadBoolRetry(const AnsiString& key, bool defaultValue);
    TColor ReadColorRetry(const AnsiString& key);
    TQXFont ReadFontRetry(const AnsiString& key);

    // Cut to 255 characters (never inside a surrogate pair).
    void WriteWideString(const AnsiString& key, const WideString& text);
    void WriteLines(const AnsiString& key, const WideString& text);
    void WriteInteger(const AnsiString& key, int value);
    void WriteBool(const AnsiString& key, bool value);
    void WriteColor(const AnsiString& key, TColor color);
    void WriteFont(const AnsiString& key, const TQXFont& font);

private:
    struct AnsiLess {
        bool operator()(const AnsiString& a, const AnsiString& b) const {
            return platform::CompareAnsi(a, b) < 0;
        }
    };

    AnsiString Table() const;
    AnsiString KeyCondition(const AnsiString& key) const;
    // Notes a write of this object in the cache, so Reload does not take it
    // for another program's (a read-only table's write, which the database
    // never got, makes the next Reload read the table).
    void NoteOwnWrite();
    void ListKeys(TQXList2<AnsiString>& keys);

    AnsiString tableName_;
    AnsiString sectionName_;
    TQXDbMemorySync sync_;
    bool useCache_ = false;
    bool preloadAll_ = false;
    std::map<AnsiString, AnsiString, AnsiLess> cache_;
};

struct TQXDbParameters::Cache {
    bool useCache = false;
    bool preloadAll = false;
    std::map<AnsiString, AnsiString, AnsiLess> values;
    TQXDbMemorySync sync;
};

// One section of an ini file, read and written as a parameters store: the
// files that keep one section per part (a display model's modules, the
// modules copied to the clipboard file).
class TQXDbIniSection : public TQXDbParameters {
public:
    TQXDbIniSection(TQXIniFile& ini, const WideString& name);
};
