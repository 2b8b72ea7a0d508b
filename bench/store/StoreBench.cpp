// Flush cost of the SQLite store beside raw SQLite commits with the same settings (WAL,
// synchronous=FULL), in the same run and the same folder. The disk's sync time dominates all of them.
// The folder is $NN_BENCH_DIR, or the system's temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/AssetLibrary.h"
#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/json/RecordJson.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreService.h"
#include "game/state/GameData.h"
#include "game/state/SaveData.h"
#include "game/state/SingletonStates.h"
#include "game/state/StateTypes.h"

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

// The game's save beside the raw commit it rests on: the real record's document written as one row
// and committed, against SaveData.SaveDataLocally() with a change every time, so every save also
// keeps the previous document as a backup generation (two rows, twice the text, one commit).
std::shared_ptr<game::GameData> RealRecord() {
    const char* source = std::getenv("NN_SOURCE_DIR");
    engine::ContentRoot::Set(std::string(source ? source : ".") + "/content");
    auto record = engine::AssetLibrary::Get<game::GameData>("gamedata");
    if (!record) record = std::make_shared<game::GameData>();
    return record;
}

void BM_RawSqliteDocumentCommit(benchmark::State& state) {
    const std::string file = BenchFile("rawdoc.sqlite3");
    auto record = RealRecord();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    Exec(db, "PRAGMA journal_mode = WAL");
    Exec(db, "PRAGMA synchronous = FULL");
    Exec(db, "CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES ('gameDatakey', 'string', ?1)", -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        record->Diamonds = static_cast<float>(++i);
        const std::string text = engine::ToJson(*record);
        sqlite3_bind_text(stmt, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("raw commit failed");
        sqlite3_reset(stmt);
    }
    state.counters["document_bytes"] = static_cast<double>(engine::ToJson(*record).size());
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    RemoveBenchFolder(file);
}
BENCHMARK(BM_RawSqliteDocumentCommit)->UseRealTime();

void BM_SaveDataLocallyWithBackup(benchmark::State& state) {
    const std::string file = BenchFile("save.sqlite3");
    {
        auto record = RealRecord();
        engine::Runtime runtime;
        runtime.AddSubsystem(std::make_unique<engine::StoreService>(
            std::make_unique<engine::SqliteStore>(engine::SqliteStoreDef{.path = file})));
        game::SingletonStates::Install(runtime);
        game::RegisterStateTypes();
        engine::SceneObject* o = runtime.GetWorld().CreateObject("SaveData");
        auto* save = o->AddComponent<game::SaveData>();
        save->G_Data = record;
        int i = 0;
        for (auto _ : state) {
            record->Diamonds = static_cast<float>(++i);
            if (!save->SaveDataLocally()) state.SkipWithError("save failed");
        }
    }
    RemoveBenchFolder(file);
}
BENCHMARK(BM_SaveDataLocallyWithBackup)->UseRealTime();

// The console stays quiet: every save logs its whole document.
struct QuietLog {
    QuietLog() { engine::Log::SetConsole(false); }
} quietLog;

}  // namespace
