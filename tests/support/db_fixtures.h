#pragma once
// Fixtures of the tests that meet real database files: a private temporary
// folder per test, raw file access for exact-byte checks, and a second
// connection standing in for the timing program, with the timing program's
// way of writing.

#include "Common/Qxlib/db/qxlibdb.h"

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        folder_ = platform::Utf16ToUtf8(folder.Path());
    }

    std::string Path(const std::string& name) const { return folder_ + name; }
    WideString WidePath(const std::string& name) const { return platform::Utf8ToUtf16(Path(name)); }

    std::string ReadBytes(const std::string& name) const {
        std::string bytes;
        platform::ReadWholeFile(WidePath(name), bytes);
        return bytes;
    }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        folder.Write(WidePath(name).substr(folder.Path().size()), bytes);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    TestFolder folder;
    std::string folder_;
    // Pauses of retry loops pass at once and are counted.
    platform::ManualClock clock;
    platform::ScopedClock useClock{clock};
};

// A database file opened twice: `db` is the program's connection, `other`
// the timing program's.
class TwoConnectionsTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(db.Open(WidePath("event.qxdb"), u"", u"", true));
        ASSERT_TRUE(other.Open(WidePath("event.qxdb"), u"", u"", false));
    }

    TQXDb db{TQXDb::KindSqlite};
    TQXDb other{TQXDb::KindSqlite};
};

// Statements run the way the timing program writes: in one transaction with
// the table's change counter raised once.
inline void ForeignWrite(TQXDb& other, const AnsiString& table,
                         const std::vector<AnsiString>& statements) {
    TQXDbTransactionGuard guard;
    guard.BeginDb(&other);
    for (const AnsiString& statement : statements)
        other.Exec(statement);
    other.IncrementUpdateValue(table);
    guard.Commit();
}

// From the table's write that raises its change counter to `counter` on, the
// file refuses every write of the table, as a full disk would: a real SQLite
// failure in the middle of a transaction.
inline void FailTableWritesFrom(TQXDb& other, const AnsiString& table, int counter) {
    other.Exec("CREATE TRIGGER TFAILWRITES BEFORE UPDATE ON TUPDATEVALUES WHEN NEW.TABLENAME='" +
               QuoteSql(table) + "' AND NEW.UPDATEVALUE >= " + std::to_string(counter) +
               " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
}
inline void StopFailingWrites(TQXDb& other) { other.Exec("DROP TRIGGER TFAILWRITES"); }

// A damaged page, as a failing disk or a network share that lost a write
// leaves it: the first byte of the table's root page (the kind of page) is
// spoilt, and put back when the damage heals. The file's change counter
// moves each time, so that every connection reads its pages again.
class TDamagedPage {
public:
    TDamagedPage(TQXDb& other, const AnsiString& table) : file_(other.FileName()) {
        const long page = std::stol(other.QueryValue(
            "SELECT rootpage FROM sqlite_master WHERE type='table' AND name='" + table + "'"));
        const long size = std::stol(other.QueryValue("PRAGMA page_size"));
        offset_ = (page - 1) * size;
        original_ = Swap('\x7f');
    }
    // The schema's page, which every lookup and creation of a table reads:
    // the first page, past the file's header. The tables the connections
    // know already still read.
    explicit TDamagedPage(TQXDb& other) : file_(other.FileName()), offset_(100) {
        original_ = Swap('\x7f');
    }
    void Heal() { Swap(original_); }

private:
    char Swap(char kind) {
        std::fstream bytes(platform::FsPath(file_),
                           std::ios::in | std::ios::out | std::ios::binary);
        char old = 0;
        bytes.seekg(offset_);
        bytes.get(old);
        bytes.seekp(offset_);
        bytes.put(kind);
        unsigned char counter[4] = {};
        bytes.seekg(24);
        bytes.read(reinterpret_cast<char*>(counter), 4);
        ++counter[3];
        bytes.seekp(24);
        bytes.write(reinterpret_cast<const char*>(counter), 4);
        EXPECT_TRUE(bytes.good());
        return old;
    }

    WideString file_;
    long offset_ = 0;
    char original_ = 0;
};

// A clock whose next pause first runs an action: the timing program lets go
// of the file while a retry waits.
class ReleasingClock : public platform::ManualClock {
public:
    void Pause(uint32_t milliseconds) override {
        ManualClock::Pause(milliseconds);
        if (auto action = std::exchange(onPause, nullptr))
            action();
    }

    std::function<void()> onPause;
};
