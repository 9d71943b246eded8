#pragma once
// TQXCompetitorsFilter: a named filter over the records of a record table
// (TQXDbCompetitors). It holds conditions (field number, operation code,
// value) that must all hold (mode 0) or of which one must hold (mode 1), and
// turns itself into the inside of an SQL WHERE clause for a given table and
// into its stored text form and back.
//
// Text form (the content of ".flt" files, of stored filter lists and of the
// timing program's current filters), lines joined by CR LF, none after the
// last line:
//   line 1       the name
//   line 2       the mode, decimal
//   line 3 + 3k  field number of condition k + 1, decimal
//   line 4 + 3k  its operation code, decimal
//   line 5 + 3k  its value
// The form has no escape, so names and values never hold CR or LF: the
// setters and SaveToText drop those characters.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxobjectlists.h"
#include "platform/core/text.h"

#include <cstdint>

class TQXDbCompetitors;

// The operation code of one condition. Codes outside 0..5 are kept, saved and
// loaded like the others but give no SQL.
enum TQXCompetitorsFilterOperation : int32_t {
    // Equal; on decimal and date fields "a|b" is the inclusive range a..b.
    cfoEqual = 0,
    cfoStartsWith = 1,
    cfoNotEqual = 2,
    // The first three characters are none of a list of SQL text literals
    // written 'ABC','DEF'.
    cfoFirstThreeNotIn = 3,
    cfoFirstLetterNotEqual = 4,
    cfoContains = 5,
};

// Adds a condition to a joined one: the first in parentheses, each later one
// as " AND (...)" (mode 0) or " OR (...)" (mode 1); any other mode keeps the
// first only. An empty condition adds nothing.
void AppendSqlCondition(AnsiString& joined, const AnsiString& condition, int mode);

class TQXCompetitorsFilter {
public:
    TQXCompetitorsFilter();
    // Virtual: the holders of filter lists delete the filters that a table's
    // NewFilter made, whatever their class, through this type.
    virtual ~TQXCompetitorsFilter() = default;
    TQXCompetitorsFilter(const TQXCompetitorsFilter&) = delete;
    TQXCompetitorsFilter& operator=(const TQXCompetitorsFilter&) = delete;

    virtual int SpareQuery1() { return 0; }
    virtual int SpareQuery2() { return 0; }
    virtual void SpareHook() {}

    // The SQL of one condition on a field of the table (UTF-8 in a narrow
    // text); empty when the condition cannot be expressed for the field's type.
    // With lowerCaseCompare the text forms compare lower-cased.
    virtual AnsiString ConditionSql(TQXDbCompetitors* table, int field,
                                    TQXCompetitorsFilterOperation operation,
                                    const WideString& value, bool lowerCaseCompare);
    // Replaces the whole filter (name and mode included) by the text form.
    virtual void LoadFromText(const WideString& text);
    virtual WideString SaveToText();
    virtual bool IsEmpty();
    virtual WideString GetName();
    // The conditions that give SQL, each in parentheses, joined by AND (mode
    // 0) or OR (mode 1); any other mode keeps only the first. Conditions on
    // field 0 are skipped. Empty when no condition gives SQL.
    virtual AnsiString BuildWhere(TQXDbCompetitors* table, bool lowerCaseCompare);
    virtual void Clear();
    virtual void SetName(const WideString& name);
    virtual void SetMode(int mode);
    virtual void AddCondition(int field, TQXCompetitorsFilterOperation operation,
                              const WideString& value);
    virtual void SetTag(int tag);

    // Read and written directly by the filter editor; the three lists are
    // parallel, position i of each describing condition i.
    WideString Name;
    int Mode = 0;
    TQXList2<int> Fields;
    TQXList2<TQXCompetitorsFilterOperation> Operations;
    TQXList2<WideString> Values;
    int Tag = 0;
};
