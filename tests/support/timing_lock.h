#pragma once
// The timing program holding its files: a connection of its own on each file
// it is given, which takes an exclusive lock on all of them at the moment the
// program starts a chosen statement (the database layer's statement hook, an
// SQLite trace hook) or at once, and lets go after a number of pauses of the
// program's clock (the pauses between the attempts of its bounded retries),
// after a time on that clock, or when told; what it writes meanwhile is
// kept when it commits. Pauses reach the fixture through a clock it
// registers over the test's own, which it forwards to.
//
// A lock that cannot be taken at once (the program is inside a transaction
// of its own on the file) stays armed and is taken at a later statement.

#include "Common/Qxlib/db/qxlibdb.h"
#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

class TTimingLock {
public:
    TTimingLock() : forward_(platform::CurrentClock()), pauses_(*this), useClock_(pauses_) {
        previousHook_ = SetDbStatementHook(
            [this](const TQXDb& db, const char* statement) { OnStatement(db, statement); });
    }
    ~TTimingLock() {
        Release();
        SetDbStatementHook(std::move(previousHook_));
        for (auto& file : files_)
            file->Close();
    }
    TTimingLock(const TTimingLock&) = delete;
    TTimingLock& operator=(const TTimingLock&) = delete;

    // A file the lock holds from now on.
    bool AddFile(const WideString& path) {
        auto file = std::make_unique<TQXDb>(TQXDb::KindSqlite);
        if (!file->Open(path, u"", u"", false))
            return false;
        files_.push_back(std::move(file));
        return true;
    }

    // Lets go and closes every file: the test may delete them.
    void ForgetFiles() {
        Release();
        armed_ = false;
        files_.clear();
    }

    // Locks every file when the program next starts a statement holding
    // `text` (any statement when empty), on the file whose name holds
    // `onFile` (any file when empty). Let go after `pauses` pauses (-1: only
    // by Release or the time) or once the clock has moved `ms` on (-1: not
    // by time).
    void LockAt(const std::string& text, int pauses, int64_t ms = -1,
                const std::string& onFile = std::string()) {
        armedText_ = text;
        armedFile_ = onFile;
        armedPauses_ = pauses;
        armedMs_ = ms;
        armed_ = true;
    }
    void LockNow(int pauses, int64_t ms = -1) {
        LockAt(std::string(), pauses, ms);
        Take();
    }
    // Lets go as the program next starts a statement holding `text`, before
    // that statement runs (empty: no such release).
    void ReleaseAt(const std::string& text) { releaseText_ = text; }
    void Release() { End("ROLLBACK"); }
    // What the timing program writes while it holds the files: the
    // statements on the file whose name holds `onFile`, inside the lock,
    // the table's change counter raised. Seen by others once Commit lets go;
    // Release drops it.
    void Write(const std::string& onFile, const AnsiString& table,
               const std::vector<AnsiString>& statements) {
        for (auto& file : files_)
            if (platform::Utf16ToUtf8(file->FileName()).find(onFile) != std::string::npos) {
                for (const AnsiString& statement : statements)
                    file->Exec(statement);
                file->IncrementUpdateValue(table);
                return;
            }
        ADD_FAILURE() << "no file held holds " << onFile;
    }
    void Commit() { End("COMMIT"); }

    // Random locks on the next statements: each statement of the program
    // has the chance to start one (when none is held), held for 1 to
    // maxPauses pauses or at most maxMs on the clock, whichever comes first.
    void LockRandomly(uint32_t seed, double chance, int maxPauses, int64_t maxMs) {
        random_.seed(seed);
        randomChance_ = chance;
        randomPauses_ = maxPauses;
        randomMs_ = maxMs;
    }
    void StopRandomLocks() { randomChance_ = 0; }

    // Lets go of a lock whose time is up; for tests that run without pauses.
    void Poll() {
        if (locked_ && lockedMs_ >= 0 && forward_.TickCountMs() >= lockedUntil_)
            Release();
    }

    bool IsLocked() const { return locked_; }
    bool IsArmed() const { return armed_; }
    int LockCount() const { return locks_; }
    int ReleaseCount() const { return releases_; }
    // Every statement the program started while the fixture lived, in order.
    const std::vector<std::string>& Statements() const { return statements_; }

private:
    // Forwards the program's clock to the test's and counts pauses.
    class PauseClock : public platform::Clock {
    public:
        explicit PauseClock(TTimingLock& owner) : owner_(owner) {}
        platform::LocalDateTime Now() override { return owner_.forward_.Now(); }
        uint64_t TickCountMs() override { return owner_.forward_.TickCountMs(); }
        void Pause(uint32_t milliseconds) override {
            owner_.forward_.Pause(milliseconds);
            owner_.OnPause();
        }

    private:
        TTimingLock& owner_;
    };

    bool Own(const TQXDb& db) const {
        for (const auto& file : files_)
            if (file.get() == &db)
                return true;
        return false;
    }

    void OnStatement(const TQXDb& db, const char* statement) {
        if (inside_ || Own(db))
            return;
        inside_ = true;
        statements_.emplace_back(statement);
        if (locked_ && !releaseText_.empty() &&
            std::string(statement).find(releaseText_) != std::string::npos) {
            releaseText_.clear();
            Release();
        }
        Poll();
        if (!armed_ && !locked_ && randomChance_ > 0 &&
            std::uniform_real_distribution<double>(0, 1)(random_) < randomChance_) {
            const int pauses = std::uniform_int_distribution<int>(1, randomPauses_)(random_);
            const int64_t ms = std::uniform_int_distribution<int64_t>(1, randomMs_)(random_);
            LockAt(std::string(), pauses, ms);
        }
        if (armed_ && !locked_ && std::string(statement).find(armedText_) != std::string::npos &&
            platform::Utf16ToUtf8(db.FileName()).find(armedFile_) != std::string::npos)
            Take();
        inside_ = false;
    }

    void OnPause() {
        if (!locked_)
            return;
        if (pausesLeft_ > 0 && --pausesLeft_ == 0)
            Release();
        else
            Poll();
    }

    void End(const char* statement) {
        if (!locked_)
            return;
        for (auto& file : files_)
            file->Exec(statement);
        locked_ = false;
        ++releases_;
    }

    // All files or none: a file that refuses at once leaves the lock armed.
    void Take() {
        const TQXDbWaitBudget noWait(0);
        size_t taken = 0;
        for (; taken < files_.size(); ++taken) {
            try {
                files_[taken]->Exec("BEGIN EXCLUSIVE TRANSACTION");
            } catch (const TQXDbException&) {
                break;
            }
        }
        if (taken < files_.size()) {
            for (size_t i = 0; i < taken; ++i)
                files_[i]->Exec("ROLLBACK");
            return;
        }
        armed_ = false;
        locked_ = true;
        ++locks_;
        pausesLeft_ = armedPauses_;
        lockedMs_ = armedMs_;
        lockedUntil_ =
            forward_.TickCountMs() + static_cast<uint64_t>(std::max<int64_t>(0, armedMs_));
    }

    platform::Clock& forward_;
    PauseClock pauses_;
    platform::ScopedClock useClock_;
    TQXDbStatementHook previousHook_;
    std::vector<std::unique_ptr<TQXDb>> files_;
    std::vector<std::string> statements_;
    bool inside_ = false;

    bool armed_ = false;
    std::string armedText_;
    std::string armedFile_;
    int armedPauses_ = -1;
    int64_t armedMs_ = -1;
    std::string releaseText_;

    bool locked_ = false;
    int pausesLeft_ = -1;
    int64_t lockedMs_ = -1;
    uint64_t lockedUntil_ = 0;
    int locks_ = 0;
    int releases_ = 0;

    std::mt19937 random_;
    double randomChance_ = 0;
    int randomPauses_ = 1;
    int64_t randomMs_ = 1;
};
