// bench-deps: qx_db
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "platform/core/files.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Both the parameters table and the INI section hold this many keys, and every read loop takes its
// index modulo kKeys, so each read names a key that exists; the 501st iteration, for example,
// reads PARAM_0 again.
constexpr int kKeys = 500;

AnsiString Key(int i) { return "PARAM_" + std::to_string(i); }

// An event database with a parameters table of kKeys keys, as the display
// polls it: the settings readers run on every refresh, Reload every ten seconds.
struct EventFile {
    explicit EventFile(const char* name) : db(TQXDb::KindSqlite), params(false, "TPARAMETERS", "") {
        path = platform::PrivateTempDirectory() + platform::AsciiToWide(name);
        // Any file left at this path is deleted before the open, so every run starts from a
        // database holding exactly the kKeys rows written below.
        platform::DeleteFile(path);
        db.Open(path, u"", u"", true);
        params.SetDb(&db);
        params.CreateTable();
        // All kKeys writes go through one guard and one Commit, so the setup is a single
        // transaction rather than one per key.
        TQXDbTransactionGuard guard;
        guard.BeginDb(&db);
        for (int i = 0; i < kKeys; ++i)
            params.WriteInteger(Key(i), i);
        guard.Commit();
    }
    ~EventFile() {
        // The database is closed before its file is deleted.
        db.Close();
        platform::DeleteFile(path);
    }
    WideString path;
    TQXDb db;
    TQXDbParameters params;
};

// No SetCacheMode call here; this is the baseline for BM_ParameterReadCached, which differs only
// by that call.
void BM_ParameterReadUncached(benchmark::State& state) {
    EventFile file("bench_uncached.qxdb");
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.params.ReadIntegerRetry(Key(i++ % kKeys), 0));
}
BENCHMARK(BM_ParameterReadUncached);

void BM_ParameterReadCached(benchmark::State& state) {
    EventFile file("bench_cached.qxdb");
    // Set after the rows are written, so only the reads in the loop run under the cache mode.
    file.params.SetCacheMode(true, true);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(file.params.ReadIntegerRetry(Key(i++ % kKeys), 0));
}
BENCHMARK(BM_ParameterReadCached);

void BM_ParameterReloadUnchanged(benchmark::State& state) {
    EventFile file("bench_reload.qxdb");
    file.params.SetCacheMode(true, true);
    // Nothing changes the table between calls, so every Reload after the first finds it unchanged.
    for (auto _ : state)
        benchmark::DoNotOptimize(file.params.Reload());
}
BENCHMARK(BM_ParameterReloadUnchanged);

// A foreign write, then the reload of the whole table.
void BM_ParameterReloadChanged(benchmark::State& state) {
    EventFile file("bench_reload_changed.qxdb");
    file.params.SetCacheMode(true, true);
    for (auto _ : state) {
        // The update-value bump is paused out of the timing, so only Reload is measured, and each
        // Reload sees a change as if another writer had made it.
        state.PauseTiming();
        file.db.IncrementUpdateValue("TPARAMETERS");
        state.ResumeTiming();
        benchmark::DoNotOptimize(file.params.Reload());
    }
}
BENCHMARK(BM_ParameterReloadChanged);

void BM_LanguageLookupCached(benchmark::State& state) {
    const WideString path = platform::PrivateTempDirectory() + u"bench_fr.qxlg";
    platform::DeleteFile(path);
    TQXMessage::Instance()->OpenLanguageFile(path, false, u" :");
    // Every key is asked for once before timing, so the timed loop only looks up keys already
    // seen.
    for (int i = 0; i < kKeys; ++i)
        GetMessageText("MainForm", Key(i), u"d\u00E9faut");
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetMessageText("MainForm", Key(i++ % kKeys), u"d\u00E9faut"));
    // The singleton is freed before its file is deleted.
    TQXMessage::FreeInstance();
    platform::DeleteFile(path);
}
BENCHMARK(BM_LanguageLookupCached);

// A setting of the user file read while nothing rewrote it: one look at the
// file's age and a walk of its lines.
void BM_IniReadString(benchmark::State& state) {
    const WideString path = platform::PrivateTempDirectory() + u"bench.ini";
    platform::DeleteFile(path);
    {
        // The writer lives in its own scope, so it is destroyed before the reader below opens the
        // same path.
        TQXIniFile ini(path);
        ini.BeginUpdate();
        for (int i = 0; i < kKeys; ++i)
            ini.WriteString(u"Parameters", platform::AsciiToWide(Key(i)), u"1");
        ini.EndUpdate();
    }
    TQXIniFile ini(path);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ini.ReadString(u"Parameters", platform::AsciiToWide(Key(i++ % kKeys)), u""));
    platform::DeleteFile(path);
}
BENCHMARK(BM_IniReadString);

} // namespace
