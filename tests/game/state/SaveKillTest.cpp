// Killing the program in the middle of saving never tears a save or loses one that was reported as
// saved: a child process saves the real record over the real store in a loop and is killed at a
// random moment, again and again. NN_KILL_RUNS=N runs N kills instead of the suite's few dozen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/json/RecordJson.h"
#include "engine/store/SqliteStore.h"
#include "game/state/GameTestRuntime.h"
#include "game/state/SaveData.h"

using game::GameData;
using game::SaveData;
namespace fs = std::filesystem;

namespace {

int KillRuns() {
    if (const char* n = std::getenv("NN_KILL_RUNS"); n && std::atoi(n) > 0) return std::atoi(n);
    return 30;
}

// Saves forever, each save one diamond more than the last one loaded or saved; tells the parent
// once it is saving. Never returns.
[[noreturn]] void SaveUntilKilled(const std::string& file, int ready) {
    gametest::GameTestRuntime t(std::make_unique<engine::SqliteStore>(engine::SqliteStoreDef{.path = file}));
    t.Bootstrap();
    auto record = t.Record();
    const char byte = 1;
    (void)!write(ready, &byte, 1);
    for (;;) {
        record->Diamonds += 1;
        record->ES[0].Score = record->Diamonds * 2;
        SaveData::Instance()->SaveDataLocally();
    }
}

}  // namespace

TEST(SaveKill, AKillAtAnyMomentLeavesTheLastFlushedSaveAndValidBackups) {
    const fs::path dir = fs::temp_directory_path() / ("nn_savekill_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = engine::SqliteStore::FileIn(dir.string());
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    float last = -1;
    int rotated = 0;
    const int runs = KillRuns();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run + 1));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            engine::Log::SetConsole(false);
            SaveUntilKilled(file, pipeFds[1]);
        }
        close(pipeFds[1]);
        char byte = 0;
        ASSERT_EQ(read(pipeFds[0], &byte, 1), 1) << "the saving child did not start";
        close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        engine::Log::SetConsole(false);
        engine::CaptureSink log;
        engine::SqliteStore store({.path = file});
        ASSERT_TRUE(store.IsWritable());
        EXPECT_EQ(log.CountSeverity(engine::Severity::Error), 0u);
        EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
        if (!store.HasKey(SaveData::GameDataKey)) {
            ASSERT_LT(last, 0) << "a save vanished";
            continue;  // killed before its first save
        }
        GameData loaded;
        ASSERT_TRUE(engine::FromJson(loaded, store.GetString(SaveData::GameDataKey)));
        EXPECT_FLOAT_EQ(loaded.ES[0].Score, loaded.Diamonds * 2) << "a torn save";
        EXPECT_GE(loaded.Diamonds, last) << "progress went back";
        last = loaded.Diamonds;
        // Every backup reads, and the newest is the save just before the primary.
        std::int64_t newest = 0;
        std::string newestDoc;
        for (int slot = 0; slot < SaveData::kGenerations; ++slot) {
            const std::string key = SaveData::kGenerationKey + std::to_string(slot);
            if (!store.HasKey(key)) continue;
            auto g = SaveData::ReadGeneration(store.GetString(key));
            ASSERT_TRUE(g) << key << " is damaged";
            if (g->version > newest) {
                newest = g->version;
                newestDoc = g->document;
            }
        }
        if (newest > 0) {
            ++rotated;
            GameData previous;
            ASSERT_TRUE(engine::FromJson(previous, newestDoc));
            EXPECT_FLOAT_EQ(previous.Diamonds + 1, loaded.Diamonds);
        }
        store.Abandon();
    }
    EXPECT_GT(rotated, 0) << "no kill landed after a second save";
    engine::Log::SetConsole(true);
    fs::remove_all(dir);
}
