// The save service under faults: rotating backups, a flush that fails, what the player is told, and
// the sound service surviving a re-entered bootstrap.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/json/RecordJson.h"
#include "engine/ui/Text.h"
#include "game/state/GameTestRuntime.h"
#include "game/state/SaveData.h"
#include "game/state/SaveNotice.h"
#include "game/state/SoundManager.h"

using game::GameData;
using game::SaveData;
using gametest::GameTestRuntime;

namespace {

std::string GenerationKey(int slot) {
    return SaveData::kGenerationKey + std::to_string(slot);
}

// Saves `n` times with a different diamond count each time; returns the documents in order.
std::vector<std::string> SaveSeveral(GameTestRuntime& t, int n, float firstDiamonds = 100) {
    std::vector<std::string> docs;
    for (int i = 0; i < n; ++i) {
        t.Record()->Diamonds = firstDiamonds + static_cast<float>(i);
        EXPECT_TRUE(SaveData::Instance()->SaveDataLocally());
        docs.push_back(t.store->GetString(SaveData::GameDataKey));
    }
    return docs;
}

// The text the bootstrap's notice shows ("" while hidden).
std::string NoticeOnScreen(GameTestRuntime& t) {
    for (auto* n : t.Rt().GetWorld().FindObjectsOfType<game::SaveNotice>(true)) {
        auto* text = n->Object().GetComponentInChildren<engine::Text>(true);
        if (!text) return "(no text)";
        return text->Object().ActiveInHierarchy() ? text->GetText() : "";
    }
    return "(no notice)";
}

}  // namespace

TEST(SaveBackups, EachChangingSaveKeepsThePreviousDocumentInTurnAndThePrimaryStaysPlain) {
    GameTestRuntime t;
    t.Bootstrap();
    const auto docs = SaveSeveral(t, 5);
    // The primary is the plain document, as it always was.
    GameData copy;
    ASSERT_TRUE(engine::FromJson(copy, t.store->GetString(SaveData::GameDataKey)));
    EXPECT_FLOAT_EQ(copy.Diamonds, 104.0f);
    // Saves 2..5 each kept the one before: versions 1..4, in slots version % 3.
    for (int version = 2; version <= 4; ++version) {
        SCOPED_TRACE(version);
        auto g = SaveData::ReadGeneration(t.store->GetString(GenerationKey(version % 3)));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->version, version);
        EXPECT_EQ(g->document, docs[static_cast<size_t>(version - 1)]);
    }
    // Saving without a change keeps no extra generation.
    const auto before = t.store->GetString(GenerationKey(1));
    SaveData::Instance()->SaveDataLocally();
    EXPECT_EQ(t.store->GetString(GenerationKey(1)), before);
}

TEST(SaveBackups, ADamagedPrimaryLoadsTheNewestValidGenerationAndTellsThePlayer) {
    struct Case {
        const char* name;
        int damageSlot;  // -1: none of the generations is damaged
        float expected;  // diamonds loaded
    };
    // Saves of 100..104 leave generations 2 (101), 3 (102), 4 (103) and the primary 104.
    const Case cases[] = {{"newest generation", -1, 103}, {"newest damaged, next one", 4 % 3, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MemoryStore saved;
        {
            GameTestRuntime t;
            t.Bootstrap();
            SaveSeveral(t, 5);
            for (const auto& k : t.store->Keys()) saved.Set(k, *t.store->Get(k));
        }
        GameTestRuntime t;
        for (const auto& k : saved.Keys()) t.store->Set(k, *saved.Get(k));
        t.store->SetString(SaveData::GameDataKey, "{\"Diamonds\": 1, torn");
        if (c.damageSlot >= 0) {
            std::string g = t.store->GetString(GenerationKey(c.damageSlot));
            g[g.size() / 2] ^= 1;  // one flipped bit: the checksum no longer holds
            t.store->SetString(GenerationKey(c.damageSlot), g);
        }
        t.Bootstrap();
        t.Frames(1);
        EXPECT_FLOAT_EQ(t.Record()->Diamonds, c.expected);
        EXPECT_EQ(t.store->GetString(SaveData::kBackupKey), "{\"Diamonds\": 1, torn");  // still kept
        EXPECT_TRUE(t.log.ContainsPrefix("SaveData: the last saved game could not be read; loaded the earlier save"));
        EXPECT_EQ(NoticeOnScreen(t), "The last save could not be read; an earlier save was loaded");
        t.Seconds(SaveData::kRestoredNoticeSeconds + 0.5);
        EXPECT_EQ(NoticeOnScreen(t), "");
        // The next save does not rotate the damaged primary into the backups.
        t.Record()->Diamonds = 500;
        ASSERT_TRUE(SaveData::Instance()->SaveDataLocally());
        for (int slot = 0; slot < SaveData::kGenerations; ++slot) {
            if (auto g = SaveData::ReadGeneration(t.store->GetString(GenerationKey(slot)))) {
                EXPECT_EQ(g->document.find("torn"), std::string::npos);
            }
        }
    }
}

TEST(SaveBackups, AFlushThatFailsIsNeverReportedAsSavedAndTheNextSaveLands) {
    GameTestRuntime t;
    t.Bootstrap();
    t.Frames(1);
    EXPECT_EQ(NoticeOnScreen(t), "");
    t.store->FailFlushes("the disk is full");
    t.Record()->Diamonds = 321;
    const size_t from = t.log.Lines().size();
    EXPECT_FALSE(SaveData::Instance()->SaveDataLocally());
    EXPECT_FALSE(t.log.ContainsPrefix("Game Saved Data", from));
    EXPECT_TRUE(t.log.ContainsPrefix("Game Not Saved: the disk is full", from));
    t.Frames(1);
    EXPECT_EQ(NoticeOnScreen(t), "Progress cannot be saved: the disk is full");
    // Space is freed: the next save lands and the notice goes.
    t.store->FailFlushes("");
    EXPECT_TRUE(SaveData::Instance()->SaveDataLocally());
    EXPECT_TRUE(t.log.ContainsPrefix("Game Saved Data", from));
    t.Frames(1);
    EXPECT_EQ(NoticeOnScreen(t), "");
    GameData copy;
    ASSERT_TRUE(engine::FromJson(copy, t.store->GetString(SaveData::GameDataKey)));
    EXPECT_FLOAT_EQ(copy.Diamonds, 321.0f);
}

TEST(SaveBackups, GenerationsWithoutAValidChecksumOrVersionAreRefused) {
    const std::string good = SaveData::GenerationText({3, "{\"Diamonds\":5}"});
    EXPECT_TRUE(SaveData::ReadGeneration(good));
    const std::string sum = SaveData::Checksum("{\"Diamonds\":5}");
    const std::string bad[] = {
        "",
        "not a generation",
        "gen 1 3 0000000000000000\n{\"Diamonds\":5}",      // checksum does not hold
        "gen 1 3 " + sum + "\n{\"Diamonds\":6}",           // document changed
        "gen 1 0 " + sum + "\n{\"Diamonds\":5}",           // no version
        "gen 1 x3 " + sum + "\n{\"Diamonds\":5}",          // not a number
        "gen 2 3 " + sum + "\n{\"Diamonds\":5}",           // a format this build does not know
        "gen 1 3 " + sum + "{\"Diamonds\":5}",              // no line break
        "gen 1 3 " + sum.substr(0, 15) + "\n{\"Diamonds\":5}",
        "gen 1 99999999999999999999 " + sum + "\n{\"Diamonds\":5}",
    };
    for (const auto& b : bad) EXPECT_FALSE(SaveData::ReadGeneration(b)) << b;
}

TEST(Singleton, ARebuiltBootstrapLeavesTheSoundServiceRunning) {
    // Re-entering the scene that holds the bootstrap builds a second copy; its SaveData removes
    // itself, and its SoundManager (never handed out) goes with the scene. Sound must go on.
    GameTestRuntime t;
    t.Bootstrap();
    game::SoundManager* live = game::SoundManager::Instance();
    ASSERT_NE(live, nullptr);
    engine::SceneObject* second = engine::Instantiate(engine::TemplateLibrary::Get("bootstrap"));
    ASSERT_NE(second, nullptr);
    t.Frames(1);
    t.Rt().GetWorld().Destroy(second);
    t.Frames(1);
    EXPECT_EQ(game::SoundManager::Instance(), live);
    EXPECT_FALSE(t.log.ContainsPrefix("[Singleton] Instance 'SoundManager' already destroyed"));
}
