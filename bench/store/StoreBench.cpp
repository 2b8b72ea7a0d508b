// Flush cost of the SQLite store beside raw SQLite commits with the same settings (WAL,
// synchronous=FULL), in the same run and the same folder. The disk's sync time dominates all of them.
// The folder is $NN_BENCH_DIR, or the system's temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

std::string BenchFile(const char* name) {
    const char* dir = std::getenv("NN_BENCH_DIR");
    const fs::path folder = fs::path(dir ? dir : fs::temp_directory_path().string()) /
                            ("nn_bench_store_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / name;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    return file.string();
}

void RemoveBenchFolder(const std::string& file) {
    std::error_code ec;
    fs::remove_all(fs::path(file).parent_path(), ec);
}

void Exec(sqlite3* db, const char* sql) {
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// One row written and committed on its own: the floor a flush of one key can reach.
void BM_RawSqliteSingleRowCommit(benchmark::State& state) {
    const std::string file = BenchFile("raw.sqlite3");
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    Exec(db, "PRAGMA journal_mode = WAL");
    Exec(db, "PRAGMA synchronous = FULL");
    Exec(db, "CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES ('key', 'int', ?1)", -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_int(stmt, 1, ++i);
        if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("raw commit failed");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    RemoveBenchFolder(file);
}
BENCHMARK(BM_RawSqliteSingleRowCommit)->UseRealTime();

// N rows in one explicit transaction, for comparison with a flush of N keys.
void BM_RawSqliteTransaction(benchmark::State& state) {
    const std::string file = BenchFile("rawtx.sqlite3");
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    Exec(db, "PRAGMA journal_mode = WAL");
    Exec(db, "PRAGMA synchronous = FULL");
    Exec(db, "CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES (?1, 'int', ?2)", -1, &stmt, nullptr);
    std::vector<std::string> keys;
    for (int k = 0; k < state.range(0); ++k) keys.push_back("key" + std::to_string(k));
    int i = 0;
    for (auto _ : state) {
        ++i;
        Exec(db, "BEGIN IMMEDIATE");
        for (const std::string& k : keys) {
            sqlite3_bind_text(stmt, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
            sqlite3_bind_int(stmt, 2, i);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        Exec(db, "COMMIT");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    RemoveBenchFolder(file);
}
BENCHMARK(BM_RawSqliteTransaction)->Arg(100)->UseRealTime();

// The store: N keys changed in memory, then one flush.
void BM_StoreFlush(benchmark::State& state) {
    const std::string file = BenchFile("store.sqlite3");
    {
        engine::SqliteStore store({.path = file});
        std::vector<std::string> keys;
        for (int k = 0; k < state.range(0); ++k) keys.push_back("Ep0_Key" + std::to_string(k));
        int i = 0;
        for (auto _ : state) {
            ++i;
            for (const std::string& k : keys) store.SetInt(k, i);
            if (!store.Flush()) state.SkipWithError("flush failed");
        }
    }
    RemoveBenchFolder(file);
}
BENCHMARK(BM_StoreFlush)->Arg(1)->Arg(100)->UseRealTime();

}  // namespace
