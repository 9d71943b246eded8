/*
 * Wraps SQLite for the program's tables. TQXDb owns one connection, tracks its own transaction in
 * inTransaction_, and keeps key and change counters in TKEYVALUES and TUPDATEVALUES, made when a
 * file is created. TQXDbQuery reads a whole result as text, and TQXDbTransactionGuard rolls back
 * on scope exit unless Commit ran. TQXDbCustomAccess sends each call to either a database or an
 * ini file, and drops writes when read-only. Busy handling is process-wide: wait budgets nest as
 * shared deadlines that the busy handler and RunWhileBusy honour, and tables whose reads were
 * refused stay registered to be read again.
 */
#include "Common/Qxlib/db/qxlibdb.h"

#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

// All three are sent only by BeginTransaction, Commit and Rollback, which keep inTransaction_ in
// step with them.
constexpr const char* kBeginStatement = "BEGIN TRANSACTION T1";
constexpr const char* kCommitStatement = "COMMIT TRANSACTION T1";
constexpr const char* kRollbackStatement = "ROLLBACK TRANSACTION T1";
// SQLite answers a statement that meets another process's lock with "busy"
// after waiting this long.
constexpr int kBusyTimeoutMs = 100;

// The deadlines of the wait budget in force, on the program's tick count and
// on the machine's own; 0 for none.
uint64_t waitDeadline = 0;
// Set and restored together by TQXDbWaitBudget. DbWaitLeftMs tests only waitDeadline for 0.
uint64_t realWaitDeadline = 0;
// Counts busy or locked give-ups passed to NoteDbGiveUp. It only grows, so two readings show
// whether a give-up happened between them.
uint64_t giveUps = 0;

// The table pointer is not owned. The table's destructor removes its entry, and read returns true
// once the table was read.
struct RefusedTable {
    TQXDbCustomAccess* table;
    WideString name;
    std::function<bool()> read;
};

std::vector<RefusedTable>& RefusedTables() {
    static std::vector<RefusedTable> tables;
    return tables;
}

// The tables said refused in the log and not read since.
std::set<WideString>& RefusalsLogged() {
    static std::set<WideString> names;
    return names;
}

// Called before a new entry is added, so a table has at most one entry.
void ForgetRefusedTable(const TQXDbCustomAccess* table) {
    std::vector<RefusedTable>& tables = RefusedTables();
    if (!tables.empty())
        std::erase_if(tables, [&](const RefusedTable& entry) { return entry.table == table; });
}

TQXDbStatementHook& StatementHook() {
    static TQXDbStatementHook hook;
    return hook;
}

// Registered with the TQXDb object as its context, so db is that object and not the sqlite3
// handle. Swap registers each handle again for this reason.
int TraceStatement(unsigned type, void* db, void* /*statement*/, void* text) {
    if (type == SQLITE_TRACE_STMT && StatementHook())
        StatementHook()(*static_cast<const TQXDb*>(db), static_cast<const char*>(text));
    return 0;
}

// SQLite's own busy time-out, waited in its steps, within the wait budget.
int WaitWhileBusy(void* /*db*/, int count) {
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = static_cast<int>(std::size(kDelays));
    // waited is the time spent by earlier calls, taking each as a full step. Example: count 7
    // gives waited 78 and a delay of min(25, 22) = 22. Count 8 gives waited 103 and a negative
    // delay, so 0 is returned and the statement fails as busy after about 100 ms.
    int waited = 0;
    for (int i = 0; i < std::min(count, kSteps); ++i)
        waited += kDelays[i];
    if (count >= kSteps)
        waited += (count - kSteps + 1) * kDelays[kSteps - 1];
    int delay = std::min(kDelays[std::min(count, kSteps - 1)], kBusyTimeoutMs - waited);
    // With no budget (-1) only the 100 ms limit applies. A budget of 0 makes the first busy call
    // return at once.
    if (const int64_t left = DbWaitLeftMs(); left >= 0)
        delay = static_cast<int>(std::min<int64_t>(delay, left));
    if (delay <= 0)
        return 0;
    sqlite3_sleep(delay);
    return 1;
}

// The quote doubled and every NUL dropped: SQLite ends a statement's text at
// its first NUL, so one inside a literal would cut the statement there.
AnsiString DoubleChar(const AnsiString& text, char quote) {
    // Example: with quote ', the text it's becomes it''s.
    AnsiString out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\0')
            continue;
        out += c;
        if (c == quote)
            out += c;
    }
    return out;
}

// A NULL cell gives a null pointer and reads as empty text. The byte count keeps any embedded NUL.
AnsiString CellText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text)
        return AnsiString();
    return AnsiString(reinterpret_cast<const char*>(text),
                      static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// A prepared statement finalized on every way out of the scope.
class Statement {
public:
    // On failure SQLite leaves stmt_ null, and finalizing a null statement does nothing. Text with
    // no statement also leaves it null while code_ is SQLITE_OK.
    Statement(sqlite3* db, const AnsiString& sql) {
        code_ = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return code_ == SQLITE_OK; }
    int PrepareCode() const { return code_; }
    // A statement of only blanks or comments prepares to nothing and has no rows.
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_DONE; }
    sqlite3_stmt* Get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int code_;
};

// Only the name is quoted. The table name is put in as written, and this file passes only the
// fixed TKEYVALUES and TUPDATEVALUES.
AnsiString KeyRowCondition(const char* table, const AnsiString& tableName) {
    return AnsiString(" FROM ") + table + " WHERE TABLENAME='" + QuoteSql(tableName) + "'";
}

} // namespace

// Quotes the inside of a single-quoted literal; the caller writes the surrounding quotes.
AnsiString QuoteSql(const AnsiString& text) { return DoubleChar(text, '\''); }

AnsiString QuoteSqlWide(const WideString& text) { return QuoteSql(WideToUtf8(text)); }

// Example: a"b becomes "a""b".
AnsiString QuoteSqlName(const AnsiString& name) { return "\"" + DoubleChar(name, '"') + "\""; }

// Cuts to length UTF-16 units, keeping one unit less when the last kept unit is a high surrogate.
// Example: length 3 on a text whose third unit starts a pair keeps 2 units.
WideString CutFieldText(const WideString& text, int length) {
    const bool splitsPair = length > 0 && static_cast<size_t>(length) < text.size() &&
                            text[static_cast<size_t>(length) - 1] >= 0xD800 &&
                            text[static_cast<size_t>(length) - 1] <= 0xDBFF;
    return LeftTextWide(text, splitsPair ? length - 1 : length);
}

// ---------------------------------------------------------------------------

TQXDbException::TQXDbException(const WideString& statement, const WideString& message,
                               int resultCode)
    : std::runtime_error(platform::Utf16ToUtf8(message)), statement_(statement), message_(message),
      resultCode_(resultCode) {}

// Only these two codes are retried by RunWhileBusy and counted as give-ups.
bool TQXDbException::IsBusyOrLocked() const {
    return resultCode_ == SQLITE_BUSY || resultCode_ == SQLITE_LOCKED;
}

// A code of 0 shows the message alone, as for the nested-begin error raised without a code.
WideString TQXDbException::Reason() const {
    if (resultCode_ == 0)
        return message_;
    return message_ + u", SQLite code " + platform::AsciiToWide(std::to_string(resultCode_));
}

// ---------------------------------------------------------------------------

TQXDb::TQXDb(int kind) : kind_(kind == KindSqlite ? KindSqlite : KindNone) {}

TQXDb::~TQXDb() { Close(); }

// Any open file is closed first. A missing file is made only with create, and gets the two counter
// tables; if they cannot be made, the half-made file is closed and deleted. A statement hook set
// after Open does not reach this connection.
bool TQXDb::Open(const WideString& fileName, const WideString& text2, const WideString& text3,
                 bool create) {
    if (kind_ == KindNone)
        return false;
    Close();
    const bool existed = platform::FileExists(fileName);
    if (!existed && !create)
        return false;
    const std::string utf8Name = WideToUtf8(platform::SlashPath(fileName));
    if (sqlite3_open_v2(utf8Name.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, and that handle must still be
        // closed.
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
        return false;
    }
    sqlite3_busy_handler(handle_, WaitWhileBusy, nullptr);
    if (StatementHook())
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, TraceStatement, this);
    fileName_ = fileName;
    text2_ = text2;
    text3_ = text3;
    if (!existed) {
        try {
            Exec("CREATE TABLE TKEYVALUES (TABLENAME CHAR(64) NOT NULL, KEYVALUE INTEGER NOT NULL, "
                 "PRIMARY KEY(TABLENAME))");
            Exec("CREATE TABLE TUPDATEVALUES (TABLENAME CHAR(64) NOT NULL, UPDATEVALUE INTEGER NOT "
                 "NULL, PRIMARY KEY(TABLENAME))");
        } catch (const TQXDbException&) {
            Close();
            platform::DeleteFile(fileName);
            return false;
        }
    }
    return true;
}

// Clears the names and the transaction flag even when nothing was open. Returns true only when a
// connection was closed.
bool TQXDb::Close() {
    fileName_.clear();
    text2_.clear();
    text3_.clear();
    inTransaction_ = false;
    if (kind_ != KindSqlite || !handle_)
        return false;
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
    return true;
}

void TQXDb::Swap(TQXDb& other) {
    if (&other == this)
        return;
    std::swap(kind_, other.kind_);
    std::swap(inTransaction_, other.inTransaction_);
    std::swap(fileName_, other.fileName_);
    std::swap(text2_, other.text2_);
    std::swap(text3_, other.text3_);
    // The trace context is the owning object, so after the handles change owners each must be
    // registered again.
    std::swap(handle_, other.handle_);
    // The statement hook names the object that runs the statement.
    for (TQXDb* db : {this, &other})
        if (db->handle_ && StatementHook())
            sqlite3_trace_v2(db->handle_, SQLITE_TRACE_STMT, TraceStatement, db);
}

bool TQXDb::IsOpen() const { return !fileName_.empty() && kind_ == KindSqlite && handle_; }

bool TQXDb::TableExists(const AnsiString& tableName) {
    if (!IsOpen())
        return false;
    // Any database error, such as a held lock, reads as no table.
    try {
        WideString found = QueryWideValue("SELECT name FROM sqlite_master WHERE name='" +
                                          QuoteSql(tableName) + "'");
        return platform::CompareAnsi(platform::WideToAnsi(found), tableName) == 0;
    } catch (const TQXDbException&) {
        return false;
    }
}

bool TQXDb::CanReadNow() {
    if (!IsOpen())
        return true;
    // A zero budget makes the busy handler give up at once, so a held lock answers false without
    // waiting. No open file counts as readable.
    const TQXDbWaitBudget noWait(0);
    try {
        QueryValue("SELECT count(*) FROM sqlite_master");
        return true;
    } catch (const TQXDbException&) {
        return false;
    }
}

bool TQXDb::IsWritable() {
    if (!IsOpen())
        return false;
    // The header is read with the first statement: a format SQLite may only
    // read shows from then on.
    QueryValue("SELECT count(*) FROM sqlite_master");
    if (sqlite3_db_readonly(handle_, "main") != 0)
        return false;
    const std::string folder = WideToUtf8(platform::SlashPath(FilePathOf(fileName_)));
    // The folder must be writable as well, since SQLite makes its journal file beside the
    // database. An empty folder means the current directory.
    return access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// Unlike TableExists, this lets database errors through and ignores letter case in the name.
bool TQXDb::HasTable(const AnsiString& tableName) {
    return !QueryValue("SELECT name FROM sqlite_master WHERE type='table' AND name='" +
                       QuoteSql(tableName) + "' COLLATE NOCASE")
                .empty();
}

void TQXDb::Fail(const AnsiString& statement, int code) const {
    throw TQXDbException(platform::AnsiToWide(statement),
                         platform::AnsiToWide(ResultCodeText(code)), code);
}

// After a failed commit or rollback SQLite may already have ended the transaction; autocommit
// being on means none is open.
void TQXDb::FollowAutocommit() {
    if (handle_ && sqlite3_get_autocommit(handle_))
        inTransaction_ = false;
}

void TQXDb::BeginTransaction() {
    if (!IsOpen())
        return;
    if (inTransaction_)
        throw TQXDbException(platform::AsciiToWide(kBeginStatement),
                             u"BeginTransactionEx : transaction is already active");
    // A second begin is refused with an exception before anything is sent. The flag is cleared
    // again when the statement fails.
    inTransaction_ = true;
    int rc = sqlite3_exec(handle_, kBeginStatement, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        inTransaction_ = false;
        Fail(kBeginStatement, rc);
    }
}

void TQXDb::Commit() {
    if (!IsOpen() || !inTransaction_)
        return;
    int rc = sqlite3_exec(handle_, kCommitStatement, nullptr, nullptr, nullptr);
    // When SQLite still holds the transaction the flag stays set, so a later Rollback can end it.
    if (rc != SQLITE_OK) {
        FollowAutocommit();
        Fail(kCommitStatement, rc);
    }
    inTransaction_ = false;
}

void TQXDb::Rollback() {
    if (!IsOpen() || !inTransaction_)
        return;
    // Never throws; a failure only brings the flag in line with SQLite.
    if (sqlite3_exec(handle_, kRollbackStatement, nullptr, nullptr, nullptr) == SQLITE_OK)
        inTransaction_ = false;
    else
        FollowAutocommit();
}

void TQXDb::Exec(const AnsiString& statement) {
    if (!IsOpen())
        return;
    int rc = sqlite3_exec(handle_, statement.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(statement, rc);
}

int TQXDb::ExecCounted(const AnsiString& statement) {
    if (!IsOpen())
        return 0;
    Exec(statement);
    // Counts the rows changed by the last INSERT, UPDATE or DELETE of the statement text.
    return sqlite3_changes(handle_);
}

// Only the first column of the first row is read; further rows are not stepped. No row and a NULL
// value both give empty text.
AnsiString TQXDb::QueryValue(const AnsiString& statement) {
    if (statement.empty() || !IsOpen())
        return AnsiString();
    Statement stmt(handle_, statement);
    if (!stmt.Prepared())
        Fail(statement, stmt.PrepareCode());
    int rc = stmt.Step();
    if (rc == SQLITE_ROW)
        return CellText(stmt.Get(), 0);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        Fail(statement, rc);
    return AnsiString();
}

WideString TQXDb::QueryWideValue(const AnsiString& statement) {
    return Utf8ToWide(QueryValue(statement));
}

int TQXDb::NextKey(const AnsiString& tableName) {
    if (!IsOpen())
        return 0;
    // Runs in a transaction of its own unless one is already open, so the insert, raise and read
    // see one value; the guard rolls back if any step throws. Example: with no row yet, 0 is
    // inserted, raised to 1, and 1 is returned.
    TQXDbTransactionGuard guard;
    if (!inTransaction_)
        guard.BeginDb(this);
    const AnsiString select = "SELECT KEYVALUE" + KeyRowCondition("TKEYVALUES", tableName);
    if (QueryValue(select).empty())
        Exec("INSERT INTO TKEYVALUES VALUES('" + QuoteSql(tableName) + "','0')");
    Exec("UPDATE TKEYVALUES SET KEYVALUE = KEYVALUE + 1 WHERE TABLENAME='" + QuoteSql(tableName) +
         "'");
    int key = StrToIntDef(QueryValue(select), 0);
    guard.Commit();
    return key;
}

void TQXDb::RaiseKeyValue(const AnsiString& tableName, int key) {
    if (!IsOpen())
        return;
    // Only raises: a stored 10 with key 7 stays 10. A missing row stores key as given.
    const AnsiString stored =
        QueryValue("SELECT KEYVALUE" + KeyRowCondition("TKEYVALUES", tableName));
    if (stored.empty())
        Exec("INSERT INTO TKEYVALUES VALUES('" + QuoteSql(tableName) + "','" + std::to_string(key) +
             "')");
    else if (StrToIntDef(stored, 0) < key)
        Exec("UPDATE TKEYVALUES SET KEYVALUE = '" + std::to_string(key) + "' WHERE TABLENAME='" +
             QuoteSql(tableName) + "'");
}

// The counter row is raised where it exists and inserted where it does not,
// so a row lost with a rolled-back transaction is simply made again.
void TQXDb::IncrementUpdateValue(const AnsiString& tableName) {
    if (!IsOpen())
        return;
    if (ExecCounted("UPDATE TUPDATEVALUES SET UPDATEVALUE = UPDATEVALUE + 1 WHERE TABLENAME='" +
                    QuoteSql(tableName) + "'") == 0)
        Exec("INSERT INTO TUPDATEVALUES VALUES('" + QuoteSql(tableName) + "','1')");
}

int TQXDb::GetUpdateValue(const AnsiString& tableName) {
    // A missing row or a value that is not a number reads as 0.
    return StrToIntDef(
        QueryValue("SELECT UPDATEVALUE" + KeyRowCondition("TUPDATEVALUES", tableName)), 0);
}

AnsiString TQXDb::ResultCodeText(int code) {
    static const std::map<int, const char*> texts = {
        {0, "Successful result"},
        {1, "SQL error or missing database"},
        {2, "An internal logic error in SQLite"},
        {3, "Access permission denied"},
        {4, "Callback routine requested an abort"},
        {5, "The database file is locked"},
        {6, "A table in the database is locked"},
        {7, "A malloc() failed"},
        {8, "Attempt to write a readonly database"},
        {9, "Operation terminated by sqlite_interrupt()"},
        {10, "Some kind of disk I/O error occurred"},
        {11, "The database disk image is malformed"},
        {12, "(Internal Only) Table or record not found"},
        {13, "Insertion failed because database is full"},
        {14, "Unable to open the database file"},
        {15, "Database lock protocol error"},
        {16, "(Internal Only) Database table is empty"},
        {17, "The database schema changed"},
        {18, "Too much data for one row of a table"},
        {19, "Abort due to contraint violation"},
        {20, "Data type mismatch"},
        {21, "Library used incorrectly"},
        {22, "Uses OS features not supported on host"},
        {23, "Authorization denied"},
        {100, "sqlite_step() has another row ready"},
        {101, "sqlite_step() has finished executing"},
    };
    auto it = texts.find(code);
    // Codes not in the table, extended result codes included, get the generic text.
    return it == texts.end() ? AnsiString("SQL Error N.C") : AnsiString(it->second);
}

// ---------------------------------------------------------------------------

void TQXDbQuery::Clear() {
    columnCount_ = 0;
    rowCount_ = 0;
    columnNames_.Clear();
    rows_.clear();
}

// Every row is read into memory as text. An error part way through throws after rowCount_ is set,
// leaving the rows read so far.
void TQXDbQuery::Execute(const AnsiString& statement, bool withColumnNames) {
    Clear();
    if (!db_ || !db_->IsOpen() || statement.empty())
        return;
    Statement stmt(db_->handle_, statement);
    if (!stmt.Prepared())
        db_->Fail(statement, stmt.PrepareCode());
    columnCount_ = stmt.Get() ? sqlite3_column_count(stmt.Get()) : 0;
    if (withColumnNames)
        for (int c = 0; c < columnCount_; ++c)
            columnNames_.Add(sqlite3_column_name(stmt.Get(), c));
    for (;;) {
        int rc = stmt.Step();
        if (rc == SQLITE_ROW) {
            std::vector<AnsiString> row(static_cast<size_t>(columnCount_));
            for (int c = 0; c < columnCount_; ++c)
                row[static_cast<size_t>(c)] = CellText(stmt.Get(), c);
            rows_.push_back(std::move(row));
            continue;
        }
        rowCount_ = static_cast<int>(rows_.size());
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            db_->Fail(statement, rc);
        return;
    }
}

// Rows and columns are 1-based; any index out of range gives empty text.
AnsiString TQXDbQuery::Cell(int row, int column) const {
    if (row < 1 || row > rowCount_ || column < 1 || column > columnCount_)
        return AnsiString();
    return rows_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

WideString TQXDbQuery::CellWide(int row, int column) const { return Utf8ToWide(Cell(row, column)); }

// ---------------------------------------------------------------------------

TQXDbTransactionGuard::~TQXDbTransactionGuard() { Rollback(); }

// Any earlier transaction of this guard is rolled back first. db_ is set only after a successful
// begin, so a failed begin leaves nothing to roll back.
void TQXDbTransactionGuard::BeginDb(TQXDb* db) {
    Rollback();
    if (!db)
        return;
    db->BeginTransaction();
    db_ = db;
}

void TQXDbTransactionGuard::BeginIni(TQXIniFile* iniFile) {
    Rollback();
    if (!iniFile)
        return;
    iniFile->BeginUpdate();
    iniFile_ = iniFile;
}

void TQXDbTransactionGuard::Begin(TQXDbCustomAccess* table) {
    Rollback();
    if (!table)
        return;
    // SetDb and SetIniFile each clear the other, so at most one branch runs.
    if (table->GetDb())
        BeginDb(table->GetDb());
    if (table->GetIniFile())
        BeginIni(table->GetIniFile());
}

void TQXDbTransactionGuard::Commit() {
    // If Commit throws, db_ stays set and the destructor rolls the transaction back. Clearing it
    // after success keeps that rollback away.
    if (db_) {
        db_->Commit();
        db_ = nullptr;
    }
    if (iniFile_) {
        iniFile_->EndUpdate();
        iniFile_ = nullptr;
    }
}

void TQXDbTransactionGuard::Rollback() {
    if (db_)
        db_->Rollback();
    if (iniFile_)
        iniFile_->CancelUpdate();
    // Cleared even when nothing was open, so a second call does nothing.
    db_ = nullptr;
    iniFile_ = nullptr;
}

// ---------------------------------------------------------------------------

TQXDbCustomAccess::TQXDbCustomAccess(bool readOnly) : readOnly_(readOnly) {}

TQXDbCustomAccess::~TQXDbCustomAccess() { ForgetRefusedTable(this); }

// The two back-ends exclude each other: setting one clears the other.
void TQXDbCustomAccess::SetDb(TQXDb* db) {
    db_ = db;
    iniFile_ = nullptr;
}

void TQXDbCustomAccess::SetIniFile(TQXIniFile* iniFile) {
    iniFile_ = iniFile;
    db_ = nullptr;
}

bool TQXDbCustomAccess::IsOpen() const {
    if (db_)
        return db_->IsOpen();
    return iniFile_ && iniFile_->IsOpen();
}

bool TQXDbCustomAccess::InTransaction() const {
    if (db_)
        return db_->InTransaction();
    return iniFile_ && iniFile_->IsUpdating();
}

bool TQXDbCustomAccess::TableExists(const AnsiString& tableName) const {
    if (db_)
        return db_->TableExists(tableName);
    // With an ini file every name counts as existing; with nothing bound, none does.
    return iniFile_ != nullptr;
}

void TQXDbCustomAccess::Exec(const AnsiString& statement) const {
    // A write is dropped without notice when the access is read-only or bound to an ini file.
    if (db_ && !readOnly_)
        db_->Exec(statement);
}

int TQXDbCustomAccess::ExecCounted(const AnsiString& statement) const {
    // -1 tells a dropped write apart from one that changed 0 rows.
    return db_ && !readOnly_ ? db_->ExecCounted(statement) : -1;
}

AnsiString TQXDbCustomAccess::QueryValue(const AnsiString& statement) const {
    return db_ ? db_->QueryValue(statement) : AnsiString();
}

WideString TQXDbCustomAccess::QueryWideValue(const AnsiString& statement) const {
    return db_ ? db_->QueryWideValue(statement) : WideString();
}

int TQXDbCustomAccess::NextKey(const AnsiString& tableName) const {
    return (db_ && !readOnly_) ? db_->NextKey(tableName) : 0;
}

void TQXDbCustomAccess::RaiseKeyValue(const AnsiString& tableName, int key) const {
    if (db_ && !readOnly_)
        db_->RaiseKeyValue(tableName, key);
}

void TQXDbCustomAccess::IncrementUpdateValue(const AnsiString& tableName) const {
    if (db_ && !readOnly_)
        db_->IncrementUpdateValue(tableName);
}

int TQXDbCustomAccess::GetUpdateValue(const AnsiString& tableName) const {
    return db_ ? db_->GetUpdateValue(tableName) : 0;
}

void TQXDbCustomAccess::RunWrite(const std::function<void()>& work) {
    // Joins the open transaction, whose owner commits. Otherwise work runs in a transaction of its
    // own, rolled back if work throws.
    if (InTransaction()) {
        work();
        return;
    }
    TQXDbTransactionGuard guard;
    guard.Begin(this);
    work();
    guard.Commit();
}

// The look is part of each attempt: a look that met the lock must not lead
// to creating a table that is there. Another program (the timing program
// moving to the next heat) may make the same table between the look and the
// creation: the creation then fails as "already exists", and the table it
// made is the one to read, not a failure.
bool TQXDbCustomAccess::CreateTableOnce(const AnsiString& tableName,
                                        const std::function<void()>& create) {
    // Returns false at once inside an open transaction and when nothing is open.
    if (!IsOpen() || InTransaction())
        return false;
    const auto exists = [&] { return db_ ? db_->HasTable(tableName) : TableExists(tableName); };
    bool created = false;
    WriteWhileBusy([&] {
        if (exists())
            return;
        try {
            RunWrite(create);
        } catch (const TQXDbException& e) {
            // A busy error goes back to WriteWhileBusy to be retried. Any other failure counts
            // only when the table is still missing.
            if (e.IsBusyOrLocked() || !exists())
                throw;
            return;
        }
        created = true;
    });
    // True only when this call made the table.
    return created;
}

bool TQXDbCustomAccess::CreateTableOnce(const AnsiString& tableName,
                                        const AnsiString& createStatement) {
    return CreateTableOnce(tableName, [&] { Exec(createStatement); });
}

// ---------------------------------------------------------------------------

void RunWhileBusy(const std::function<void()>& attempt, int attempts, int pauseMs) {
    for (int n = 1;; ++n) {
        try {
            attempt();
            return;
        } catch (const TQXDbException& e) {
            const int64_t left = DbWaitLeftMs();
            // Non-busy errors pass at once. Busy ones stop when attempts calls were made or less
            // than one pause of budget is left. Example: attempts 3 gives at most 3 calls and 2
            // pauses.
            if (!e.IsBusyOrLocked() || n >= attempts || (left >= 0 && left < pauseMs))
                throw;
        }
        platform::Pause(static_cast<uint32_t>(pauseMs));
    }
}

bool ReadListBounded(const std::function<void()>& attempt) {
    try {
        RunWhileBusy(attempt, DbListAttempts, DbReadPauseMs);
        return true;
    } catch (const TQXDbException& e) {
        // Only busy or locked give-ups are counted; the function still returns false for any
        // database error.
        NoteDbGiveUp(e);
        return false;
    }
}

uint64_t DbGiveUpCount() { return giveUps; }

void NoteDbGiveUp(const TQXDbException& e) {
    if (e.IsBusyOrLocked())
        ++giveUps;
}

void NoteRefusedTable(TQXDbCustomAccess& table, const WideString& name, const WideString& why,
                      std::function<bool()> read) {
    ForgetRefusedTable(&table);
    RefusedTables().push_back(RefusedTable{&table, name, std::move(read)});
    // The log line is written once per name until a read of that table succeeds.
    if (RefusalsLogged().insert(name).second)
        LogLine(u"The table " + name + u" cannot be read (" + why +
                u"): it is shown empty and read again at every database poll.");
}

int ReadRefusedTablesAgain() {
    // A read may note its table again: each one is looked up afresh.
    std::vector<TQXDbCustomAccess*> noted;
    for (const RefusedTable& entry : RefusedTables())
        noted.push_back(entry.table);
    int read = 0;
    for (TQXDbCustomAccess* table : noted) {
        std::vector<RefusedTable>& tables = RefusedTables();
        const auto found =
            std::find_if(tables.begin(), tables.end(),
                         [&](const RefusedTable& entry) { return entry.table == table; });
        if (found == tables.end())
            continue;
        // Copied out before the call, since the read may add or remove entries and move the
        // vector's storage.
        const std::function<bool()> reader = found->read;
        const WideString name = found->name;
        if (!reader())
            continue;
        ForgetRefusedTable(table);
        RefusalsLogged().erase(name);
        ++read;
    }
    return read;
}

int RefusedTableCount() { return static_cast<int>(RefusedTables().size()); }

namespace {

// An inner budget can only shorten the one in force. Example: 500 ms left outside and 2000 ms
// asked inside still ends at the outer 500.
uint64_t Nearer(uint64_t previous, uint64_t deadline) {
    return previous == 0 ? deadline : std::min(previous, deadline);
}

int64_t LeftUntil(uint64_t deadline, uint64_t now) {
    return now >= deadline ? 0 : static_cast<int64_t>(deadline - now);
}

} // namespace

// Budgets nest by scope, and the destructor puts back the outer deadlines, so they must end in
// reverse order.
TQXDbWaitBudget::TQXDbWaitBudget(uint32_t milliseconds)
    : previous_(waitDeadline), previousReal_(realWaitDeadline) {
    waitDeadline = Nearer(previous_, platform::TickCount64() + milliseconds);
    realWaitDeadline = Nearer(previousReal_, platform::SystemClock().TickCountMs() + milliseconds);
}

TQXDbWaitBudget::~TQXDbWaitBudget() {
    waitDeadline = previous_;
    realWaitDeadline = previousReal_;
}

// SQLite's own waits pass on the machine's clock only: a budget read on the
// program's clock alone would never run out under a clock that moves only
// with the retries' pauses.
int64_t DbWaitLeftMs() {
    // -1 means no budget; 0 means the budget is spent.
    if (waitDeadline == 0)
        return -1;
    return std::min(LeftUntil(waitDeadline, platform::TickCount64()),
                    LeftUntil(realWaitDeadline, platform::SystemClock().TickCountMs()));
}

TQXDbStatementHook SetDbStatementHook(TQXDbStatementHook hook) {
    // The previous hook is returned so that the caller can put it back.
    TQXDbStatementHook previous = std::move(StatementHook());
    StatementHook() = std::move(hook);
    return previous;
}

bool RetryWhileBusy(const std::function<void()>& attempt, int attempts, int pauseMs) {
    // Any database error after the retries becomes false. Unlike ReadListBounded, no give-up is
    // counted.
    try {
        RunWhileBusy(attempt, attempts, pauseMs);
        return true;
    } catch (const TQXDbException&) {
        return false;
    }
}
