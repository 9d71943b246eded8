#pragma once
// TQXDbStartList: the start list of one heat, an ordered list of lines each
// holding a bib and a start time in milliseconds (0 when none). Line 1 starts
// first; a line with bib 0 is an empty place. A bib stands on one line only.
//
// The whole list is held in memory with an index from bib to line and read
// again only when the table's change counter moved. Every write goes to the
// database and to memory together, the database first, and keeps the lines
// of the table numbered 1 to Count without a gap.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbtablesync.h"

#include <functional>
#include <map>

class TQXDbStartList : public TQXDbCustomAccess {
public:
    TQXDbStartList(bool readOnly, const AnsiString& tableName);
    ~TQXDbStartList() override;

    AnsiString ClassName() const override { return "TQXDbStartList"; }
    const AnsiString& TableName() const { return tableName_; }
    int LastUpdateValue() const override { return sync_.LastUpdateValue(); }

    // Appends the other list's lines; bibs already here are refused.
    virtual void CopyFrom(const TQXDbStartList& other);
    // True when the lines were read again; false when nothing changed or the
    // read failed (the lines then stay as they were).
    virtual bool Load();
    // Whether a load completed since the table was made.
    bool IsLoaded() const { return sync_.IsLoaded(); }
    // Why the file refused the last load (not a lock); empty once one completed.
    const WideString& LoadRefusal() const { return sync_.Refusal(); }
    // Whether memory holds the lines as the table has them now; false after
    // a read that failed (memory then keeps what it held) or once another
    // writer changed the table since the last load.
    bool IsCurrent() const { return sync_.IsCurrent(*this, tableName_); }
    virtual int Count() const { return bibs_.Count(); }
    virtual int NumberAt(int line) const;
    // The first line of the bib; 0 for bib 0 or a bib not in the list.
    virtual int LineOf(int bib) const;
    virtual int StartAt(int line) const;
    virtual int StartOf(int bib) const;
    // Appends a line, unless the bib (other than 0) is in the list already.
    virtual void Add(int bib, int start);
    // Puts a bib on an existing line, unless the bib (other than 0) is in
    // the list already.
    virtual void SetNumber(int line, int bib);
    virtual void SetStart(int line, int start);
    // Swaps the bibs of two lines; the start times stay with their lines.
    virtual void Exchange(int line1, int line2);
    virtual void DeleteAll();

    // Creates the table when it is missing and no transaction is under way;
    // true when it was created now. The change counter does not move.
    bool CreateTable();

private:
    bool IsLine(int line) const { return line >= 1 && line <= bibs_.Count(); }
    // Runs the statements of a write with its counter increment, then notes
    // the write in memory's counter.
    void WriteCounted(const std::function<void()>& statements);
    AnsiString LineCondition(int line) const;

    AnsiString tableName_;
    TQXDbMemorySync sync_;
    // Line n holds bibs_ n and starts_ n.
    TQXList2<int> bibs_;
    TQXList2<int> starts_;
    std::map<int, int> lineOfBib_;
};
