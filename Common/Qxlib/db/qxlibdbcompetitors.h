#pragma once
// TQXDbCompetitors: the generic record table. One database table whose rows
// are records keyed by C_IDX, with FieldCount numbered, typed fields. The class
// holds no field definitions: each concrete table (competitors, teams, licence
// codes, imported lists, video tables) answers the virtual operations that
// name, type, bound and caption its fields and pick the fields that play a
// role (number, name, first name, transponders, sort order).
//
// Field FieldCount() + 1 is the joined name: the name field, one space and the
// first-name field. It is not stored; readers, lookups, sorts and captions
// accept it and the writes split it.
//
// Calling order: construct, SetDb (or SetIniFile), CreateTable, SetCacheMode.
// With the cache on, readers serve records, numbers, codes and the count from
// memory until RefreshCache sees the table's change counter move (another
// process or another object wrote). This object's own writes move the
// counter and the remembered value together, so they force no reload.
//
// Operations named Query... are the virtual readers; the plain form without
// the prefix repeats a reader that meets a busy or locked database (5 attempts
// for a value, 3 for a list, 75 ms apart) and answers empty when it gives up.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxlistref.h"
#include "Common/Qxlib/containers/qxobjectlists.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbtablesync.h"
#include "platform/core/text.h"

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>

class TQXDbParameters;
class TQXDialogCompetitorsFilter;

// The type code of a field. A code outside 0..6 gets no column, gives no SQL
// value and shows empty.
enum TQXDbCompetitorsFieldType : int32_t {
    qftText = 0,          // VARCHAR of twice MaxLength, UTF-8
    qftDecimal = 1,       // INTEGER: the value times 10^Decimals, rounded
    qftDate = 2,          // INTEGER: day number, 0 = no date
    qftInteger = 3,       // INTEGER, shown through the field's race-time pattern
    qftListCode = 4,      // INTEGER: a key of the field's value list
    qftBoolean = 5,       // INTEGER: 1 or 0
    qftScrambledText = 6, // VARCHAR: the text through the keyed scrambler
};

// Field number to value: the form in which records are added and changed.
// Values are in the form NormaliseValue gives.
using TQXFieldTextMap = std::map<int, WideString>;

using TQXFilterList = TQXList2<TQXCompetitorsFilter*>;

class TQXDbCompetitors;

// The filter editor is a dialog of the dialog toolkit, which registers the
// maker at start-up; the record tables ask it through CreateFilterDialog.
// The maker makes an editor (owned by the caller) of the filter on the
// table's fields, showing the filter's title when showTitle is set.
using TQXFilterDialogMaker = std::function<TQXDialogCompetitorsFilter*(
    TQXDbCompetitors* table, TQXCompetitorsFilter* filter, bool showTitle)>;
// Registers the maker (an empty one unregisters). Returns the previous one.
TQXFilterDialogMaker SetFilterDialogMaker(TQXFilterDialogMaker maker);

// The stored form of a scrambled-text field and back; the key is the one fixed
// key of the library, the same for every table and field.
WideString ScrambleFieldText(const WideString& text);
WideString UnscrambleFieldText(const WideString& text);

class TQXDbCompetitors : public TQXDbCustomAccess {
public:
    TQXDbCompetitors(int fieldCount, bool readOnly, const AnsiString& tableName);
    ~TQXDbCompetitors() override;

    AnsiString ClassName() const override;
    int LastUpdateValue() const override;
    // Binding a connection also sets LowerCaseCompare: false on SQLite, true
    // otherwise.
    void SetDb(TQXDb* db) override;
    void SetIniFile(TQXIniFile* iniFile) override;

    // Run by CreateTable inside its own transaction once the table exists.
    virtual void AfterCreateTable();
    virtual bool IsUsable();
    virtual int FieldCount() const;

    // Role fields; 0 names no field.
    virtual int NumberField() const = 0;
    virtual int FirstNameField() const = 0;
    virtual int NameField() const = 0;
    virtual int Transponder1Field() const = 0;
    virtual int Transponder2Field() const = 0;
    virtual int CodeField() const = 0;
    virtual int SexField() const = 0;
    virtual int YearField() const = 0;
    virtual int CategoryField() const = 0;
    virtual int RoleField1() const;
    virtual int RoleField2() const;
    virtual int RoleField3() const;
    virtual int RoleField4() const;

    // The parameters table holding the field settings and stored filter lists.
    virtual TQXDbParameters* ParametersTable() const = 0;
    virtual void SetParametersTable(TQXDbParameters* parameters) = 0;

    // Field descriptions.
    virtual bool IsFieldAvailable(int field) const = 0;
    virtual AnsiString ColumnName(int field) const = 0;
    virtual WideString DefaultCaption(int field) const = 0;
    virtual WideString Caption(int field) const = 0;
    virtual void SetCaption(int field, const WideString& caption) = 0;
    virtual bool CanSwitchField(int field) const = 0;
    virtual bool IsFieldActive(int field) const = 0;
    virtual void SetFieldActive(int field, bool active) = 0;
    virtual void SpareHook();
    virtual bool CanSwitchFieldOption(int field) const = 0;
    virtual bool FieldOption(int field) const = 0;
    virtual void SetFieldOption(int field, bool option) = 0;
    virtual TQXDbCompetitorsFieldType FieldType(int field) const = 0;
    virtual WideString DefaultValue(int field) const = 0;
    virtual int DisplayWidth(int field) const = 0;
    virtual int MaxLength(int field) const = 0;
    virtual int Decimals(int field) const = 0;
    virtual bool CanChangeDecimals(int field) const = 0;
    virtual void SetDecimals(int field, int decimals) = 0;
    virtual int MinValue(int field) const = 0;
    // 0 = no upper bound.
    virtual int MaxValue(int field) const = 0;
    virtual void ValueList(int field, TQXListRef<int, WideString>& list) const = 0;
    virtual AnsiString DisplayPattern(int field) const = 0;
    virtual bool CheckUniqueOnWrite() const = 0;
    virtual bool IsUniqueField(int field) const = 0;
    virtual int SortField1() const = 0;
    virtual int SortField2() const = 0;

    // Hooks of the writes; nothing in the base.
    virtual void BeforeAdd(TQXFieldTextMap& values);
    virtual void BeforeUpdate(int key, TQXFieldTextMap& values);
    // Runs inside the transaction that deletes the record.
    virtual void BeforeDelete(int key);
    virtual void AfterAdd(TQXFieldTextMap& values);
    virtual void AfterUpdate(int key, TQXFieldTextMap& values);
    // Run by RefreshCache after a reload.
    virtual void AfterReload();

    // A new empty filter, owned by the caller.
    virtual TQXCompetitorsFilter* NewFilter() const = 0;
    // The editor of the registered maker on this table; null while no maker
    // is registered.
    virtual TQXDialogCompetitorsFilter* CreateFilterDialog(TQXCompetitorsFilter* filter,
                                                           bool showTitle);
    virtual int SpareQuery1();
    virtual int SpareQuery2();
    virtual int SpareQuery3();
    virtual int SpareQuery4();
    virtual int SpareQuery5();
    virtual int SpareQuery6();
    virtual int SpareQuery7();
    virtual int SpareQuery8();

    // Creates the table and its number index when missing, then runs the
    // hook: true when created now, false when it exists, nothing is open or a
    // transaction is in progress. A busy database is waited out a bounded
    // time; a failure that does not pass throws TQXDbException.
    virtual bool CreateTable();
    // Appends every record of a table with the same layout under the same keys.
    virtual void CopyFrom(TQXDbCompetitors& source);
    // Forgets every cached answer; with cacheOn, loads again at once (the
    // whole table when loadRows).
    virtual void SetCacheMode(bool cacheOn, bool loadRows);
    // Reloads when the table's change counter moved; true when it reloaded.
    virtual bool RefreshCache();
    // The cache taken out whole, which leaves the table as
    // SetCacheMode(false, false) does without a load, and put back whole:
    // a holder that binds the table anew and may have to undo it serves
    // what the table held meanwhile.
    struct Cache;
    Cache TakeCache();
    void PutCache(Cache cache);

    // Lookups, selections and readers. Answers are 0, false or empty when
    // nothing is found; a failed statement throws TQXDbException (RecordAt
    // answers 0). A filter may be null (no restriction); a sort lists signed
    // field numbers, negative for descending.
    virtual int RecordAt(int position);
    virtual bool Exists(int key);
    virtual int QueryFindByNumber(int number);
    virtual int FindByCode(const AnsiString& code);
    virtual int QueryFindByField(int field, const WideString& value);
    virtual int FindByTwoFields(int field1, const WideString& value1, int field2,
                                const WideString& value2);
    virtual int FindLikeNumber(int number, TQXCompetitorsFilter* filter);
    // The first record whose field starts with the prefix (numeric fields: the
    // first at or above the value).
    virtual int QueryFindLike(int field, const WideString& prefix, TQXCompetitorsFilter* filter);
    virtual void QuerySelect(TQXList2<int>& keys, const TQXList2<int>& sort,
                             TQXCompetitorsFilter* filter);
    // Join 0: all filters hold; 1: one holds; other: the first one only.
    virtual void QuerySelectMulti(TQXList2<int>& keys, const TQXList2<int>& sort,
                                  const TQXFilterList& filters, int join);
    // The non-zero numbers of the selected records. A filter whose every
    // condition is an "a|b" equality on the number field, with no sort, gives
    // the numbers of its ranges directly, whether records hold them or not
    // (in mode 1 a range that contains an earlier one repeats its numbers).
    virtual void QuerySelectNumbers(TQXList2<int>& numbers, const TQXList2<int>& sort,
                                    TQXCompetitorsFilter* filter);
    virtual void SelectNumbersMulti(TQXList2<int>& numbers, const TQXList2<int>& sort,
                                    const TQXFilterList& filters, int join);
    virtual void QuerySelectDistinct(TQXList2<WideString>& values, int field,
                                     TQXCompetitorsFilter* filter);
    virtual void SelectDistinctMulti(TQXList2<WideString>& values, int field,
                                     const TQXFilterList& filters, int join);
    virtual int QueryCount();
    virtual int QueryNumberOf(int key);
    // The stored form: scrambled, scaled decimals, day numbers.
    virtual WideString QueryFieldText(int key, int field);
    virtual WideString QueryFieldDisplayText(int key, int field);
    virtual int QueryFieldInt(int key, int field);
    virtual int64_t FieldInt64(int key, int field);
    virtual bool FieldBool(int key, int field);
    // Captions of the active fields (the number field and the joined name when
    // asked for).
    virtual void FieldCaptions(std::map<int, WideString>& captions, bool includeNumberField,
                               bool includeJoinedName);

    // The inside of the SQL literal of a field value (quotes doubled).
    virtual AnsiString SqlValue(int field, const WideString& value) const;
    // An entered text in the form the writes expect.
    virtual WideString NormaliseValue(int field, const WideString& text) const;

    // Checks and writes. Each write runs in the caller's transaction or in
    // its own, and raises the table's change counter in it.
    virtual bool Compare(const TQXFieldTextMap& values) const;
    // Throws TQXDbException (empty statement, user message) when a transponder
    // code or a unique field value belongs to another record.
    virtual void CheckUnique(int key, const TQXFieldTextMap& values);
    // key 0 takes the table's next key. Answers the key written.
    virtual int AddRecord(const TQXFieldTextMap& values, int key);
    virtual void UpdateRecordChecked(int key, const TQXFieldTextMap& values);
    // Gives the code to the record, taking it from its holder (after asking
    // when both carry a number). 1 when done, 0 otherwise.
    virtual int ReassignTransponder(int key, const AnsiString& code);
    virtual void DeleteRecord(int key);
    virtual void DeleteAll();

    // The ORDER BY part from the default sort fields, the preferred one first.
    AnsiString OrderBy(int preferred) const;

    // Retrying forms of the readers. A value form answers 0 or the empty
    // text after a give-up; a list form answers whether its read completed
    // (a give-up leaves the list as the last attempt left it).
    int FindByNumber(int number);
    int FindByField(int field, const WideString& value);
    int FindLike(int field, const WideString& prefix, TQXCompetitorsFilter* filter);
    int Count();
    int NumberOf(int key);
    WideString FieldText(int key, int field);
    WideString FieldDisplayText(int key, int field);
    int FieldInt(int key, int field);
    bool Select(TQXList2<int>& keys, const TQXList2<int>& sort, TQXCompetitorsFilter* filter);
    bool SelectMulti(TQXList2<int>& keys, const TQXList2<int>& sort, const TQXFilterList& filters,
                     int join);
    bool SelectNumbers(TQXList2<int>& numbers, const TQXList2<int>& sort,
                       TQXCompetitorsFilter* filter);
    bool SelectDistinct(TQXList2<WideString>& values, int field, TQXCompetitorsFilter* filter);

    // One field of every record at once, for a reader that needs it of
    // every competitor (a ranking's tie-break): the stored text (as
    // FieldText answers it) by record number, records without a number left
    // out and the first record of a number kept, read in one statement. False,
    // with `out` empty, when the field has no column or the read did not
    // complete after its attempts.
    bool FieldTextsByNumber(int field, std::unordered_map<int, WideString>& out);
    // Whether memory holds every record (the cache on, its rows loaded), so
    // that reading records one at a time costs no statement.
    bool HoldsAllRows() const { return cacheOn_ && loadRows_ && sync_.IsLoaded(); }

    // Write helpers without hooks or checks.
    int FindUniqueOwner(int field, const AnsiString& sqlValue);
    WideString CheckNameUnique(int key, const TQXFieldTextMap& values);
    int InsertRecord(const TQXFieldTextMap& values, int key);
    void UpdateRecord(int key, const TQXFieldTextMap& values);
    void DeleteRecordRow(int key);

    // Converts the table to a new field layout, keeping every record under its
    // key with each old field's caption, active flag and option flag. Each map
    // is keyed by the old field number. Records go back as stored, without
    // hooks or checks (InsertRecord). The old table stays, renamed, until
    // the rebuilt one commits in the same transaction: a failure leaves the
    // table as it was and throws TQXDbException. Does nothing inside a
    // transaction.
    void RebuildTable(const std::map<int, int>& newFieldOf,
                      const std::map<int, WideString>& captionOf,
                      const std::map<int, bool>& activeOf, const std::map<int, bool>& optionOf);

    const AnsiString& TableName() const { return tableName_; }
    bool LowerCaseCompare() const { return lowerCaseCompare_; }
    bool CacheOn() const { return cacheOn_; }

private:
    int JoinedNameField() const { return fieldCount_ + 1; }
    bool IsTransponderField(int field) const;
    // A transponder code as stored: without leading zeros, cut to the field's
    // length (unquoted).
    AnsiString TransponderCode(int field, const WideString& value) const;

    // Statement pieces.
    AnsiString ValueCondition(int field, const WideString& value, const char* op,
                              const char* suffix) const;
    AnsiString SortOrder(const TQXList2<int>& sort) const;
    AnsiString FilterCondition(TQXCompetitorsFilter* filter);
    AnsiString FiltersCondition(const TQXFilterList& filters, int join);
    AnsiString KeyCondition(int key) const;
    int QueryKey(const AnsiString& statement);
    void SelectInts(const AnsiString& statement, TQXList2<int>& out);
    // The keys, or the non-zero numbers, of the records meeting the condition
    // (every record when it is empty), in the sort's order.
    void SelectKeysWhere(const AnsiString& condition, const TQXList2<int>& sort,
                         TQXList2<int>& keys);
    void SelectNumbersWhere(const AnsiString& condition, const TQXList2<int>& sort,
                            TQXList2<int>& numbers);
    bool SelectNumberRanges(TQXList2<int>& numbers, const TQXList2<int>& sort,
                            TQXCompetitorsFilter* filter);
    void SelectDistinctValues(TQXList2<WideString>& values, int field, const AnsiString& test,
                              const AnsiString& condition);
    const TQXList2<WideString>& CachedRow(int key);

    // Writes.
    void SplitJoinedName(TQXFieldTextMap& values, bool overwrite) const;
    WideString StoredOrDefault(int key, int field, const TQXFieldTextMap& values);
    void CountOwnWrite();
    void ForgetLookups();

    // Schema, rebuild.
    void CreateSchema();
    void RestoreRows(TQXDbQuery& saved, const std::map<int, int>& newFieldOf);
    void RestoreFieldSettings(int savedColumns, const std::map<int, int>& newFieldOf,
                              const std::map<int, WideString>& captionOf,
                              const std::map<int, bool>& activeOf,
                              const std::map<int, bool>& optionOf);

    AnsiString tableName_;
    int fieldCount_;
    bool lowerCaseCompare_ = true;
    bool cacheOn_ = false;
    TQXDbMemorySync sync_;
    bool loadRows_ = false;
    int rowCount_ = -1;
    std::map<int, TQXList2<WideString>> rowCache_;
    std::map<int, int> numberCache_;
    std::map<AnsiString, int> codeCache_;
    TQXDbQuery query_;
};

struct TQXDbCompetitors::Cache {
    bool cacheOn = false;
    bool loadRows = false;
    TQXDbMemorySync sync;
    int rowCount = -1;
    std::map<int, TQXList2<WideString>> rows;
    std::map<int, int> numbers;
    std::map<AnsiString, int> codes;
};
