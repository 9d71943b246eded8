#pragma once
// The only road from the program to its SQLite databases.
//
// TQXDb is one connection to one database file. It runs every statement as
// text (values written as quoted literals, see QuoteSql), holds the single
// named transaction of the connection, and keeps two counter tables in every
// file it creates: TKEYVALUES hands out record keys, TUPDATEVALUES counts the
// writes of each table so that another process (the timing program) can tell
// that a table changed. Every SQLite failure becomes a TQXDbException carrying
// the result code.
//
// TQXDbCustomAccess is the base of every table class: a table is bound either
// to a connection or to one section of an ini file, and its statements, keys
// and counters go to whichever it has. TQXDbTransactionGuard brackets the
// writes of either backend.

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
class TQXIniFile;

// The inside of an SQL text literal: every single quote doubled and every NUL
// character dropped (SQLite would end the statement inside the literal). The
// caller writes the enclosing quotes.
AnsiString QuoteSql(const AnsiString& text);
// The wide text UTF-8 encoded, then quoted as QuoteSql does.
AnsiString QuoteSqlWide(const WideString& text);
// A complete quoted identifier ("NAME" with every double quote doubled and NULs
// dropped), for table names that come from data. SQLite stores the name
// without the quotes, so a quote-free name designates the same table as when
// written bare.
AnsiString QuoteSqlName(const AnsiString& name);
// The first `length` code units of a text bound for a field of that length,
// one fewer when the cut would split a surrogate pair: a field never holds
// half a character. The whole text when length is negative.
WideString CutFieldText(const WideString& text, int length);

// A std::runtime_error whose what() is the message in UTF-8, so that a guard
// catching std::exception shows SQLite's own words.
class TQXDbException : public std::runtime_error {
public:
    TQXDbException(const WideString& statement, const WideString& message, int resultCode = 0);
    TQXDbException(const TQXDbException&) = default;
    TQXDbException& operator=(const TQXDbException&) = default;

    const WideString& Message() const { return message_; }
    const WideString& Statement() const { return statement_; }
    // The primary SQLite result code; 0 for a failure that SQLite did not
    // report (a transaction already active, a write refused by a check).
    int ResultCode() const { return resultCode_; }
    // Busy (5) or locked (6): another connection holds the file for a moment
    // and the same statement may succeed when repeated.
    bool IsBusyOrLocked() const;
    // The message with the result code, for a log line.
    WideString Reason() const;

private:
    WideString statement_;
    WideString message_;
    int resultCode_;
};

class TQXDb {
public:
    static constexpr int KindNone = 0;
    static constexpr int KindSqlite = 1;

    explicit TQXDb(int kind);
    ~TQXDb();
    TQXDb(const TQXDb&) = delete;
    TQXDb& operator=(const TQXDb&) = delete;

    int Kind() const { return kind_; }

    // Opens the file, creating it with the two counter tables when it is
    // missing and create is true. The two further texts are kept while open
    // and used by nothing.
    bool Open(const WideString& fileName, const WideString& text2, const WideString& text3,
              bool create);
    // Closes the file; the transaction flag is cleared too, since SQLite rolls
    // back whatever was left open. True when a connection was closed.
    bool Close();
    bool IsOpen() const;
    const WideString& FileName() const { return fileName_; }
    // Trades connections (open or not) with another object of the same
    // kind: whatever is bound to either object reads the other's file from
    // now on. Lets a connection opened anew wait aside, or be put back.
    void Swap(TQXDb& other);

    bool TableExists(const AnsiString& tableName);
    // Whether the file can be read right now: one read of its schema that
    // does not wait for another process's lock. True when closed.
    bool CanReadNow();
    // Whether the file takes writes: SQLite opened it for writing (not a file
    // it may only read, by its permissions or its format) and its folder
    // takes the journal. Reads the file's header: raises TQXDbException when
    // that read fails (a busy file). False when closed.
    bool IsWritable();
    // Whether the file holds the table, its name compared as SQLite compares
    // names (letter case ignored). Unlike TableExists, a read that meets a
    // lock raises: a busy file is never taken for one without the table.
    // False when closed.
    bool HasTable(const AnsiString& tableName);

    bool InTransaction() const { return inTransaction_; }
    void BeginTransaction();
    void Commit();
    void Rollback();

    void Exec(const AnsiString& statement);
    // Exec that answers the number of rows the statement inserted, changed or
    // deleted (0 when closed).
    int ExecCounted(const AnsiString& statement);
    AnsiString QueryValue(const AnsiString& statement);
    WideString QueryWideValue(const AnsiString& statement);

    int NextKey(const AnsiString& tableName);
    // A record written under a key of its own moves the table's key counter
    // up to it, so that a later NextKey never hands it out again. Run inside
    // the write's transaction.
    void RaiseKeyValue(const AnsiString& tableName, int key);
    void IncrementUpdateValue(const AnsiString& tableName);
    int GetUpdateValue(const AnsiString& tableName);

    static AnsiString ResultCodeText(int code);

private:
    friend class TQXDbQuery;
    [[noreturn]] void Fail(const AnsiString& statement, int code) const;
    // After a failed COMMIT or ROLLBACK: SQLite may already have rolled the
    // transaction back (full disk, I/O error); the flag follows the connection.
    void FollowAutocommit();

    int kind_;
    bool inTransaction_ = false;
    WideString fileName_;
    WideString text2_;
    WideString text3_;
    sqlite3* handle_ = nullptr;
};

// A whole SELECT result held in memory; the statement is finalized before
// Execute returns. Rows and columns are numbered from 1.
class TQXDbQuery {
public:
    TQXDbQuery() = default;
    TQXDbQuery(const TQXDbQuery&) = delete;
    TQXDbQuery& operator=(const TQXDbQuery&) = delete;

    void SetDb(TQXDb* db) { db_ = db; }
    void Clear();
    void Execute(const AnsiString& statement, bool withColumnNames = false);
    int RowCount() const { return rowCount_; }
    int ColumnCount() const { return columnCount_; }
    const TQXList2<AnsiString>& ColumnNames() const { return columnNames_; }
    AnsiString Cell(int row, int column) const;
    WideString CellWide(int row, int column) const;

private:
    TQXDb* db_ = nullptr;
    int columnCount_ = 0;
    int rowCount_ = 0;
    TQXList2<AnsiString> columnNames_;
    std::vector<std::vector<AnsiString>> rows_;
};

class TQXDbCustomAccess;

// Scope guard of every write: begun on a connection, an ini file or a table,
// it rolls back what it holds unless it was committed.
class TQXDbTransactionGuard {
public:
    TQXDbTransactionGuard() = default;
    ~TQXDbTransactionGuard();
    TQXDbTransactionGuard(const TQXDbTransactionGuard&) = delete;
    TQXDbTransactionGuard& operator=(const TQXDbTransactionGuard&) = delete;

    void BeginDb(TQXDb* db);
    void BeginIni(TQXIniFile* iniFile);
    void Begin(TQXDbCustomAccess* table);
    void Commit();
    void Rollback();

private:
    TQXDb* db_ = nullptr;
    TQXIniFile* iniFile_ = nullptr;
};

// The base of every table class. A table never owns its backend.
class TQXDbCustomAccess {
public:
    explicit TQXDbCustomAccess(bool readOnly);
    virtual ~TQXDbCustomAccess();
    TQXDbCustomAccess(const TQXDbCustomAccess&) = delete;
    TQXDbCustomAccess& operator=(const TQXDbCustomAccess&) = delete;

    virtual AnsiString ClassName() const = 0;
    virtual int LastUpdateValue() const = 0;
    virtual void SetDb(TQXDb* db);
    virtual void SetIniFile(TQXIniFile* iniFile);

    bool IsOpen() const;
    bool InTransaction() const;
    bool TableExists(const AnsiString& tableName) const;
    void Exec(const AnsiString& statement) const;
    // Exec that answers the rows the statement touched; -1 when it did not
    // run (no connection, or a read-only table).
    int ExecCounted(const AnsiString& statement) const;
    AnsiString QueryValue(const AnsiString& statement) const;
    WideString QueryWideValue(const AnsiString& statement) const;
    int NextKey(const AnsiString& tableName) const;
    void RaiseKeyValue(const AnsiString& tableName, int key) const;
    void IncrementUpdateValue(const AnsiString& tableName) const;
    int GetUpdateValue(const AnsiString& tableName) const;

    TQXDb* GetDb() const { return db_; }
    TQXIniFile* GetIniFile() const { return iniFile_; }
    bool IsReadOnly() const { return readOnly_; }

    // The transaction rule of every write: inside the caller's transaction
    // the work just runs; otherwise it runs inside a guard begun on this table
    // and committed at the end (rolled back when the work throws).
    void RunWrite(const std::function<void()>& work);

    // Creates a table when it is missing: `create` runs in a transaction of
    // its own once the look for the table found none. A busy file is waited
    // out with the writers' bounds; a failure that does not pass throws
    // TQXDbException. True when the table was created now; false when it
    // exists (an ini section always does), nothing is open or a transaction
    // is under way.
    bool CreateTableOnce(const AnsiString& tableName, const std::function<void()>& create);
    bool CreateTableOnce(const AnsiString& tableName, const AnsiString& createStatement);

private:
    TQXDb* db_ = nullptr;
    TQXIniFile* iniFile_ = nullptr;
    bool readOnly_;
};

// Repeats an operation that fails with a passing error (busy or locked): at
// most `attempts` attempts with a pause of pauseMs before each repeat. Any
// other TQXDbException ends the attempts at once. True when an attempt
// completed; other exceptions pass to the caller.
bool RetryWhileBusy(const std::function<void()>& attempt, int attempts, int pauseMs);
// The same repetition for work that must not fail silently: the
// TQXDbException of the last attempt, or of one that does not pass, reaches
// the caller.
void RunWhileBusy(const std::function<void()>& attempt, int attempts, int pauseMs);

// The bounds that the value readers of the table classes use.
inline constexpr int DbReadAttempts = 5;
inline constexpr int DbReadPauseMs = 75;
// The bounds of a write phase (one transaction of its own) that meets the
// timing program's short transactions: each attempt also waits out SQLite's
// busy time-out.
inline constexpr int DbWriteAttempts = 10;
inline constexpr int DbWritePauseMs = 75;

// A write phase repeated with the writers' bounds: the error of the last
// attempt, and any error that does not pass, reaches the caller.
inline void WriteWhileBusy(const std::function<void()>& attempt) {
    RunWhileBusy(attempt, DbWriteAttempts, DbWritePauseMs);
}

// The bound of a list read (a selection): fewer attempts than a value, each
// reading more.
inline constexpr int DbListAttempts = 3;

// ---------------------------------------------------------------------------
// Reads that give up

// What a read made with the readers' bounds answered: the value stored, or
// the news that it gave up (the file stayed busy past the bounds, or failed)
// with the fallback in its place. A fallback is never stored data: whatever
// decides a write, a file, an upgrade, or is kept, tests Completed (or takes
// OrThrow, which raises the give-up) before it acts.
template <typename T> class TQXDbRead {
public:
    static TQXDbRead Stored(T value) { return TQXDbRead(std::move(value), std::nullopt); }
    static TQXDbRead GaveUp(T fallback, const TQXDbException& error) {
        return TQXDbRead(std::move(fallback), error);
    }

    bool Completed() const { return !error_; }
    // The value read; the fallback after a give-up.
    const T& Value() const { return value_; }
    // The value read; raises the give-up's TQXDbException when there was one.
    const T& OrThrow() const {
        if (error_)
            throw *error_;
        return value_;
    }

private:
    TQXDbRead(T value, std::optional<TQXDbException> error)
        : value_(std::move(value)), error_(std::move(error)) {}

    T value_;
    std::optional<TQXDbException> error_;
};

// Every read that gave up under another process's lock (value and list
// readers, table loads) is counted, so that code reading many settings
// through readers that answer a fallback (a ranking built from the event's
// settings, a default layout) can tell afterwards that something it read
// was not stored data and is worth reading again. A read that failed for
// another reason (a missing table, a damaged file) is not: reading again
// would not help.
uint64_t DbGiveUpCount();
// Counts the failure when it is a give-up under another process's lock.
void NoteDbGiveUp(const TQXDbException& e);

// Watches the count from its making on.
class TQXDbGiveUpWatch {
public:
    TQXDbGiveUpWatch() : start_(DbGiveUpCount()) {}
    bool GaveUp() const { return DbGiveUpCount() != start_; }

private:
    uint64_t start_;
};

// A value read with the readers' bounds, told apart from a give-up.
template <typename T, typename Read> TQXDbRead<T> ReadBounded(Read read, T fallback) {
    T result = fallback;
    try {
        RunWhileBusy([&] { result = read(); }, DbReadAttempts, DbReadPauseMs);
        return TQXDbRead<T>::Stored(std::move(result));
    } catch (const TQXDbException& e) {
        NoteDbGiveUp(e);
        return TQXDbRead<T>::GaveUp(std::move(fallback), e);
    }
}

// A list read with the list readers' bounds: true when an attempt
// completed; a give-up leaves the list as the last attempt left it (and is
// counted when the file stayed busy).
bool ReadListBounded(const std::function<void()>& attempt);

// A value read with the readers' bounds for what only shows it (a stale
// default for one refresh is harmless); the fallback after a give-up.
template <typename T, typename Read> T ReadWhileBusy(Read read, T fallback) {
    return ReadBounded(read, std::move(fallback)).Value();
}

// ---------------------------------------------------------------------------
// Tables their file refused

// A table that its file refused for another reason than a lock (a damaged
// page, an I/O error over a network share: such errors come and go while
// the other side writes) answers no row at once rather than hold its caller
// up, and is noted here with the read that fills it (`name` says which
// table of which file). ReadRefusedTablesAgain reads every noted table once
// more, as the display does at each database poll, and forgets those that
// read; a table is forgotten too when it is destroyed. The log says once
// which table was refused and why, and again only after it read.
void NoteRefusedTable(TQXDbCustomAccess& table, const WideString& name, const WideString& why,
                      std::function<bool()> read);
// Answers how many of the noted tables read now.
int ReadRefusedTablesAgain();
int RefusedTableCount();

// ---------------------------------------------------------------------------
// Waiting on the user-interface thread

// Bounds, while it lives, every wait on a busy file: the pauses between the
// attempts of the bounded retries and SQLite's own wait on a locked
// statement. Once the budget is spent a busy statement fails at once and a
// retry gives up instead of pausing, so a pass of the display's loop that
// meets the timing program's lock ends in time and tries again at a later
// pass. Budgets nest: the inner one never extends the outer one. The time
// counts on the program's clock and on the machine's, whichever runs out
// first.
class TQXDbWaitBudget {
public:
    explicit TQXDbWaitBudget(uint32_t milliseconds);
    ~TQXDbWaitBudget();
    TQXDbWaitBudget(const TQXDbWaitBudget&) = delete;
    TQXDbWaitBudget& operator=(const TQXDbWaitBudget&) = delete;

private:
    uint64_t previous_;
    uint64_t previousReal_;
};
// Milliseconds of waiting left; -1 while no budget is in force.
int64_t DbWaitLeftMs();

// ---------------------------------------------------------------------------
// Tests only: another process taking its lock at a moment of the program's
// choosing. The hook sees every statement of every connection opened while
// it is set, as the statement starts running (an SQLite trace hook).
using TQXDbStatementHook = std::function<void(const TQXDb& db, const char* statement)>;
// Registers the hook (an empty one unregisters); answers the previous one.
TQXDbStatementHook SetDbStatementHook(TQXDbStatementHook hook);
