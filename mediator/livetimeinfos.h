#pragma once
// TLiveTimeInfos: the live values of a time-info table that the display also
// reads again from the timing program's database.
//
// The live lines write a table in memory only, and such a write marks its
// memory as differing from the database, so a plain reload would read the
// table every time and drop what the lines brought since. In the knock-out
// rounds the display reloads its tables every ten seconds, as a backstop for
// lines it may have missed; the live values must survive that. This record
// remembers the database's change counter as last read and the values the
// lines wrote since; Reload reads the table only when the timing program
// wrote it, then puts back every live value the database does not hold yet.
// A value the database has caught up with is forgotten, so that a later
// correction written only to the database is seen.
//
// Emptying the table (a new run) forgets the live values written before it;
// the rows read afterwards are the timing program's.
//
// Qt-free; user-interface thread only.

#include "platform/core/text.h"

#include <initializer_list>
#include <map>

class TQXDbCustomTimeInfos;

class TLiveTimeInfos {
public:
    // Follows the table (not owned; null follows none), loaded as it stands
    // in the database: its counter is the one remembered. Forgets every
    // live value.
    void Bind(TQXDbCustomTimeInfos* table);
    TQXDbCustomTimeInfos* Table() const { return table_; }

    // A live line wrote these fields of the bib (every field when the list
    // is empty); their values are taken from the table as it holds them now.
    void NoteWrite(int bib, std::initializer_list<int> fields = {});
    // A live line emptied the table.
    void NoteCleared();
    // Reads the table again when the timing program changed it since the
    // last read, then writes back, in memory only, the live values that the
    // database does not hold. True when the table was read again; false when
    // nothing changed or the database could not be read (memory stays).
    bool Reload();

    // Bibs with live values the database does not hold yet.
    int PendingBibs() const { return static_cast<int>(values_.size()); }

private:
    TQXDbCustomTimeInfos* table_ = nullptr;
    // The table's change counter in the database at the last read.
    int databaseCounter_ = -1;
    // bib -> field -> value text as the table stores it.
    std::map<int, std::map<int, AnsiString>> values_;
};
