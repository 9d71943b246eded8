#pragma once
// What the table classes share: running a write with its change counter
// increment, and knowing when memory (a cache, or the whole table held in
// memory) must be read again.
//
// A table remembers the change counter of its last load and adds one for each
// of its own writes, which the database's counter gets too; so only another
// writer's changes make the next load read the table. When memory takes a
// write that the database does not (a memory-only or read-only write, a
// composite write rolled back, a line another writer added meanwhile) the two
// counters could meet again while the rows differ: memory is then marked
// diverged and the next load reads the table whatever the counters say.

#include "Common/Qxlib/db/qxlibdb.h"

#include <functional>

class TQXDbMemorySync {
public:
    int LastUpdateValue() const { return lastUpdateValue_; }
    bool IsLoaded() const { return lastUpdateValue_ != -1; }
    // Whether memory holds the table as it stands now: loaded, not diverged,
    // and the table's counter still the one remembered. False when the
    // counter cannot be read.
    bool IsCurrent(const TQXDbCustomAccess& table, const AnsiString& tableName) const;
    // Forgets the last load, so the next one reads the table.
    void Forget() { lastUpdateValue_ = -1; }

    // Notes one write to memory; databaseTookIt tells whether the database
    // got the same write (and its counter increment).
    void NoteWrite(bool databaseTookIt) {
        ++lastUpdateValue_;
        if (!databaseTookIt)
            diverged_ = true;
    }
    void MarkDiverged() { diverged_ = true; }
    // Runs a write made of several writes in one transaction (or in the
    // caller's). When it fails after memory took some of them, memory holds
    // what the database lost: it diverged.
    void RunComposite(TQXDbCustomAccess& table, const std::function<void()>& writes);

    // Reads memory again when the table's counter moved or memory diverged:
    // `reload` reads and swaps in, raising TQXDbException when it cannot.
    // True when it completed, the counter then remembered; false when
    // nothing changed or a database error stopped it (the counter is kept,
    // so the next call tries again; a busy file counts as a read that gave
    // up, DbGiveUpCount).
    bool Refresh(const TQXDbCustomAccess& table, const AnsiString& tableName,
                 const std::function<void()>& reload);
    // Refresh by reading the table with the statement: `take` builds fresh
    // structures from the result and swaps them in; it runs only when the
    // whole result was read, so a failed read leaves memory as it was. A
    // database error answers false; anything else (a fault in `take`) passes.
    bool Load(const TQXDbCustomAccess& table, const AnsiString& tableName, const AnsiString& select,
              const std::function<void(const TQXDbQuery&)>& take);
    // Why the last read failed when the file refused it for another reason
    // than a lock (a damaged page, an I/O error), with SQLite's code; empty
    // once a read completed.
    const WideString& Refusal() const { return refusal_; }

private:
    int lastUpdateValue_ = -1;
    bool diverged_ = false;
    WideString refusal_;
};

// Storage modes of the tables with a memory copy: 0 database and memory,
// 1 database only, 2 memory only; any other mode writes nothing.
inline bool ModeWritesDatabase(int mode) { return mode == 0 || mode == 1; }
inline bool ModeWritesMemory(int mode) { return mode == 0 || mode == 2; }

// Runs the statements of a write and raises the table's change counter,
// inside the caller's transaction or one of its own.
void WriteCounted(TQXDbCustomAccess& table, const AnsiString& tableName,
                  const std::function<void()>& statements);
