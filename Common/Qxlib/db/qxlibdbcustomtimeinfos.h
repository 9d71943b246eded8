#pragma once
// TQXDbCustomTimeInfos: the base of the time-info tables. One row per
// competitor number (bib), keyed by C_NUM, followed by fields 1 to N that a
// concrete class defines (names, kinds, limits, defaults, value lists).
//
// The whole table is held in memory, keyed by bib, and read again only when
// the table's change counter moved (or the cache is known to differ from the
// database). Every write goes, by the storage mode, to the database and the
// cache (0), to the database only (1) or to the cache only (2); the live feed
// writes the running heat in mode 2 so its values never reach the timing
// program's database. The database part of a write always comes first, so a
// statement that fails leaves the cache as it was.
//
// The status counts always match the cached rows: entry s is the number of
// cached rows whose status is s, for the counted statuses 1 to 19.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbtablesync.h"
#include "platform/core/text.h"

#include <functional>
#include <map>
#include <vector>

class TQXDbCompetitors;
class TQXDbCustomTimeInfos;

// What a time-info table asks of its record editor. The dialog toolkit
// implements it and registers a maker; without a maker no editor is made.
class TQXTimeInfosEditor {
public:
    virtual ~TQXTimeInfosEditor() = default;
    // Leaves editable only the fields that the table's FieldEditable accepts.
    virtual void LockTimeFields() = 0;
    // Makes the bib the current competitor; 0 leaves the selection as it is.
    virtual void SelectBib(int bib) = 0;
    // Binds the controls to the table's fields and loads the current record.
    virtual void Prepare() = 0;
};

// Makes an editor (owned by the caller) on a competitor table and a
// time-info table; penaltyAsNumber edits the penalty as a number instead of
// a race time.
using TQXTimeInfosEditorMaker = std::function<TQXTimeInfosEditor*(
    TQXDbCompetitors* competitors, TQXDbCustomTimeInfos* timeInfos, bool penaltyAsNumber)>;
// Registers the maker (an empty one unregisters). Returns the previous one.
TQXTimeInfosEditorMaker SetTimeInfosEditorMaker(TQXTimeInfosEditorMaker maker);
const TQXTimeInfosEditorMaker& GetTimeInfosEditorMaker();

class TQXDbCustomTimeInfos : public TQXDbCustomAccess {
public:
    // Field kinds answered by FieldKind.
    static constexpr int KindData = 0;
    static constexpr int KindTime = 1;
    static constexpr int KindSpeed = 2;
    static constexpr int KindCoded = 3;
    static constexpr int KindText = 4;

    // Storage modes.
    static constexpr int ModeDatabaseAndCache = 0;
    static constexpr int ModeDatabaseOnly = 1;
    static constexpr int ModeCacheOnly = 2;

    using TQXFieldValues = std::map<int, AnsiString>;
    using TQXCodeTexts = std::map<int, WideString>;

    TQXDbCustomTimeInfos(int fieldCount, bool readOnly, const AnsiString& tableName);
    ~TQXDbCustomTimeInfos() override;

    AnsiString ClassName() const override { return "TQXDbCustomTimeInfos"; }
    int LastUpdateValue() const override { return sync_.LastUpdateValue(); }

    virtual AnsiString TableName() const { return tableName_; }
    virtual void SetTimeInSeconds(bool value) { timeInSeconds_ = value; }
    virtual void SetTimePrecision(int precision) { timePrecision_ = precision; }
    virtual void SetSpeedPrecision(int decimals) { speedDecimals_ = decimals; }
    virtual void SetAuxTimePrecision(int precision) { auxTimePrecision_ = precision; }
    virtual void SetAuxSetting(int value) { auxSetting_ = value; }
    // Creates the table when it is missing and no transaction is under way;
    // true when it was created now. The change counter does not move.
    virtual bool CreateTable();
    virtual bool TimeInSeconds() const { return timeInSeconds_; }
    virtual int TimePrecision() const { return timePrecision_; }
    virtual int SpeedPrecision() const { return speedDecimals_; }
    virtual int AuxTimePrecision() const { return auxTimePrecision_; }
    virtual int AuxSetting() const { return auxSetting_; }
    virtual int FieldCount() const { return fieldCount_; }
    // The text of a status code in the status field's value list; empty when
    // the list has no such code.
    virtual WideString StatusText(int code) const;
    virtual WideString StatusCaption(int code) const { return StatusText(code); }

    // Field definitions of the concrete table.
    virtual AnsiString FieldName(int field) const = 0;
    virtual WideString FieldCaption(int field) const = 0;
    virtual int FieldKind(int field) const = 0;
    virtual bool FieldEnabled(int field) const = 0;
    virtual bool FieldEditable(int field) const = 0;
    virtual int FieldLength(int field) const = 0;
    virtual int FieldMin(int field) const = 0;
    virtual int FieldMax(int field) const = 0;
    virtual int FieldDecimals(int field) const = 0;
    virtual int FieldDefault(int field) const = 0;
    // Adds the codes and texts of a coded field to the map.
    virtual void FieldValueList(int field, TQXCodeTexts& list) const = 0;
    virtual int StatusField() const = 0;
    virtual int StatusCodeDns() const = 0;
    virtual int StatusCodeDnf() const = 0;
    virtual int StatusCodeDsq() const = 0;

    // Forgets the last load, then loads.
    virtual bool Reload();
    virtual bool IsLoaded() const { return sync_.IsLoaded(); }
    // Why the file refused the last load (not a lock); empty once one completed.
    const WideString& LoadRefusal() const { return sync_.Refusal(); }
    // True when the cache was read again; false when nothing had changed or
    // the read failed. A failed read leaves the cache and the counts as they
    // were, so the next call tries again.
    virtual bool Load();

    // Clears the list, then adds every cached bib in ascending order.
    virtual void FillBibs(TQXList2<int>& list) const;
    virtual AnsiString ValueText(int bib, int field) const;
    virtual int ValueInt(int bib, int field) const;
    virtual WideString ValueWide(int bib, int field) const;
    virtual int StatusOf(int bib) const;
    virtual int CountWithStatus(int code) const;
    virtual void BibsWithStatus(int code, TQXList2<int>& list) const;

    // Values of derived tables; none here.
    virtual int GateOf(int /*bib*/) const { return 0; }
    virtual int RunValueOf(int /*bib*/, int /*run*/) const { return 0; }
    virtual int RunScoreOf(int /*bib*/, int /*run*/) const { return 0; }
    virtual int JudgeScoreOf(int /*bib*/, int /*judge*/, int /*index*/) const { return 0; }
    virtual int NextRunOf(int /*bib*/) const { return 0; }
    virtual int TelemarkGateOf(int /*bib*/) const { return 0; }
    virtual int TelemarkJumpOf(int /*bib*/) const { return 0; }

    virtual void SetStorageMode(int mode) { storageMode_ = mode; }
    virtual int StorageMode() const { return storageMode_; }

    // Every write ignores bib 0.
    virtual void AddRow(int bib);
    // A text field keeps the text up to its first NUL, in the database and
    // in the cache alike; any other field an integer within its limits.
    virtual void SetValue(int bib, int field, const AnsiString& text);
    virtual void SetValues(int bib, const TQXFieldValues& values);
    virtual void SetValueInt(int bib, int field, int value);
    // A text field's value is cut to its length first, then UTF-8 encoded.
    virtual void SetValueWide(int bib, int field, const WideString& text);
    virtual void SetStatus(int bib, int code);
    // Sets the listed fields of every row to their defaults.
    virtual void ResetFields(const TQXList2<int>& fields);
    virtual void DeleteRow(int bib);

    // Writes of derived tables; nothing here.
    virtual void SetGate(int /*bib*/, int /*value*/) {}
    virtual void SetRunValue(int /*bib*/, int /*run*/, int /*value*/) {}
    virtual void SetRunScore(int /*bib*/, int /*run*/, int /*value*/) {}

    // The copies and DeleteEmptyRows run in mode 0 only, each in one
    // transaction.
    virtual void CopyRowFrom(int bib, const TQXDbCustomTimeInfos& other, int otherBib);
    virtual void CopyAllFrom(const TQXDbCustomTimeInfos& other);
    virtual void DeleteEmptyRows();
    virtual void DeleteAll();

    // The record editor of a bib, not shown, owned by the caller; null when
    // no editor maker is registered.
    virtual TQXTimeInfosEditor* CreateEditDialog(int bib, TQXDbCompetitors* competitors,
                                                 bool restricted) = 0;

protected:
    // Inserts a row of defaults unless the bib has one; true when it did.
    bool InsertRow(int bib);
    // Writes the values to the bib's row; false when the table has no row for
    // the bib, so the statement changed nothing.
    bool UpdateField(int bib, int field, const AnsiString& value);
    bool UpdateFields(int bib, const TQXFieldValues& values);

private:
    // The stored texts of fields 1 to N, field f at index f - 1.
    using Row = std::vector<AnsiString>;
    using Cache = std::map<int, Row>;

    bool WritesDatabase() const;
    bool WritesCache() const;
    void WriteCounted(const std::function<void()>& statements);
    // databaseTookIt is false when the database part of the write changed no
    // row: the cache then holds what no other process sees.
    void NoteCacheWrite(bool databaseTookIt = true);

    // The cached text of a field, or null when the bib has no row or the
    // row no such field.
    const AnsiString* CachedText(int bib, int field) const;
    AnsiString PrepareValue(int field, const AnsiString& text) const;
    AnsiString DefaultText(int field) const;
    bool IsEmptyValue(int field, const AnsiString& text) const;
    Row DefaultRow() const;
    int RowStatus(const Row& row) const;
    Row& CachedRow(int bib);
    void SetCachedField(Row& row, int field, const AnsiString& value);
    AnsiString BibCondition(int bib) const;

    bool timeInSeconds_ = false;
    int timePrecision_ = 5;
    int speedDecimals_ = 3;
    int auxTimePrecision_ = 5;
    int auxSetting_ = 0;
    AnsiString tableName_;
    int fieldCount_;
    TQXDbMemorySync sync_;
    Cache cache_;
    TQXList2<int> statusCounts_;
    int storageMode_ = ModeDatabaseAndCache;
};
