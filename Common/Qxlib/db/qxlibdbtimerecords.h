#pragma once
// TQXDbCustomTimeRecords: the base of the tables whose rows stand in a fixed
// order given by a line number. Every row has a line C_LINE, a competitor
// number C_NUM and N data columns that the concrete class names and creates.
// The lines always run 1 to Count without a gap: a new row takes the next
// line, and moving or deleting a row renumbers the others in the same
// transaction, so a row's line is also its position.
//
// The whole table is held in memory column by column, memory row r being
// the row on line r, and read again only when the table's change counter
// moved (or memory is known to differ from the table). Every write goes, by
// the storage mode, to the database and memory (0), the database only (1) or
// memory only (2), the database first.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbtablesync.h"

#include <functional>
#include <map>
#include <vector>

class TQXDbCustomTimeRecords : public TQXDbCustomAccess {
public:
    static constexpr int ModeDatabaseAndMemory = 0;
    static constexpr int ModeDatabaseOnly = 1;
    static constexpr int ModeMemoryOnly = 2;

    // The text of each data column by its number 1 to N; a column without an
    // entry is the empty text.
    using TQXColumnValues = std::map<int, AnsiString>;

    TQXDbCustomTimeRecords(int columnCount, bool readOnly, const AnsiString& tableName);
    ~TQXDbCustomTimeRecords() override;

    AnsiString ClassName() const override { return "TQXDbCustomTimeRecords"; }
    int LastUpdateValue() const override { return sync_.LastUpdateValue(); }

    // The rows of the table in the database (0 without one). A count the
    // file does not give (held past the readers' bounds, or refused) is 0,
    // as for a table not loaded; a give-up under a lock is counted.
    virtual int Count() const;
    virtual AnsiString ColumnName(int column) const = 0;
    // Hooks of a concrete class that keeps indexes over the rows: after the
    // rows were reloaded, moved or deleted; after a row's number or values
    // changed (once for each non-zero number concerned); after a row was
    // appended to memory (it is then the last one).
    virtual void AfterReload() {}
    virtual void AfterNumberChanged(int /*number*/) {}
    virtual void AfterAdd() {}
    // Creates the table when it is missing; true when it did.
    virtual bool CreateTable() = 0;
    // Appends every row of the other table's memory copy.
    virtual void AppendFrom(const TQXDbCustomTimeRecords& other);
    virtual bool ForceReload();
    virtual bool IsLoaded() const { return sync_.IsLoaded(); }
    // Why the file refused the last load (not a lock); empty once one completed.
    const WideString& LoadRefusal() const { return sync_.Refusal(); }
    // True when the rows were read again; false when nothing changed or the
    // read failed (the rows then stay as they were).
    virtual bool Load();
    // The remembered counter and the table's counter (0 when it cannot be
    // read).
    virtual void GetUpdateValues(int& remembered, int& database) const;
    virtual int RowCount() const { return numbers_.Count(); }
    virtual int NumberAt(int line) const;
    virtual AnsiString TextAt(int line, int column) const;
    virtual void SetStorageMode(int mode) { storageMode_ = mode; }
    // Appends a row; answers its line (in memory, or in the table in mode 1).
    virtual int Add(int number, const TQXColumnValues& values);
    // Adds a row and moves it to the line (it stays last when the line is
    // outside the rows).
    virtual void Insert(int line, int number, const TQXColumnValues& values);
    virtual void SetValue(int line, int column, const AnsiString& text);
    virtual void SetValues(int line, const TQXColumnValues& values);
    virtual void SetNumber(int line, int number);
    // Moves a row by delta lines, down when delta is positive.
    virtual void Move(int line, int delta);
    // Deletes a row and closes the gap.
    virtual void Delete(int line);
    virtual void DeleteAll();

    const AnsiString& TableName() const { return tableName_; }

protected:
    int ColumnCount() const { return columnCount_; }

private:
    // The count the writes number their lines from: an error reaches them.
    int StoredCount() const;
    bool WritesDatabase() const;
    bool WritesMemory() const;
    bool IsRow(int line) const { return line >= 1 && line <= numbers_.Count(); }
    bool IsColumn(int column) const { return column >= 1 && column <= columnCount_; }
    void WriteCounted(const std::function<void()>& statements);
    void NoteMemoryWrite();
    // Gives the row on line `from` the line `to`.
    void RenumberLine(int from, int to);
    AnsiString LineCondition(int line) const;
    void ExchangeRows(int a, int b);

    AnsiString tableName_;
    int columnCount_;
    TQXDbMemorySync sync_;
    TQXList2<int> numbers_;
    std::vector<TQXList2<AnsiString>> columns_;
    int storageMode_ = ModeDatabaseAndMemory;
};
