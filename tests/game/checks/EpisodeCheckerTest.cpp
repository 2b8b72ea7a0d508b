// The finishability checks over small gameplay content folders (tests/game/checks/fixtures, written
// by make_fixtures.py): a finishable episode passes, and each copy with one fault gets exactly the
// line that names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentChecker.h"
#include "engine/core/TypeRegistry.h"
#include "game/SceneTypes.h"
#include "game/checks/EpisodeChecker.h"
#include "game/checks/ProgressFlagTable.h"

namespace {

// Builds a fixture folder with the general content checker, then runs the episode checks and
// compares the full list of lines they return. EpisodeChecker::CheckAll takes no folder, so
// ContentChecker has to run on the wanted one first. An error in that first step fails the test
// under the fixture's name but does not stop it, so the episode lines are still compared. The path
// is relative, so the tests need the repository root as working directory. The last test leaves
// the folders alone and holds the table of flag owners against the type registry.
std::vector<std::string> CheckFolder(const std::string& folder) {
    const std::string dir = "tests/game/checks/fixtures/" + folder;
    const auto built = engine::ContentChecker::CheckAll(dir);
    for (const auto& e : built) ADD_FAILURE() << folder << ": the fixture itself does not build: " << e;
    return game::EpisodeChecker::CheckAll();
}

class EpisodeCheckerTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, as both the fixtures and the owner lookup need
    // the component types registered.
    static void SetUpTestSuite() { gametest::RegisterSceneTypes(); }
};

TEST_F(EpisodeCheckerTest, AFinishableEpisodePasses) {
    EXPECT_EQ(CheckFolder("finishable"), std::vector<std::string>{});
}

// One broken fixture and the single line expected for it.
struct Fault {
    const char* folder;
    const char* line;  // the whole line
};

TEST_F(EpisodeCheckerTest, EachFaultIsOneLineNamingEpisodeObjectAndKey) {
    // Adjacent literals join into one string, so a space at a break belongs to the message and
    // must survive rewrapping. The numbers come from the fixtures: the pickup's 0.5 m up lies
    // within the reach of 1 m below to 3 m above, so only its 6.5 m across, against 2 m, puts it
    // out of reach.
    const Fault faults[] = {
        {"duplicate_key",
         "scenes/GamePlay.json: episode 0: Episodes/Episode0/Env/Ammo: AmmoHandler.AmmosPrefsName \"F_Key\" "
         "is also "
         "the flag of episode 0: Episodes/Episode0/Env/DoorKey (KeyHandler.KeyNamePrefs)"},
        {"mismatched_pair",
         "scenes/GamePlay.json: episode 0: Episodes/Episode0/Env/Fuse: GrabFuse.FuseNamePrefs \"F_Fuse\" "
         "differs from "
         "FuseBoxHandler.FuseNamePrefs \"F_OtherFuse\" of its RespectiveFuseBox "
         "Episodes/Episode0/Env/FuseBox"},
        {"wave_without_pool",
         "scenes/GamePlay.json: episode 0: the wave's pool is empty: EnemiesPrefabs names no template"},
        {"unreachable_end",
         "scenes/GamePlay.json: episode 0: Episodes/Episode0/EndPoint: the end point cannot be walked to "
         "from the "
         "last level's start GameLevels[1].PlayerPos"},
        {"key_behind_its_door",
         "scenes/GamePlay.json: episode 0: Episodes/Episode0/Env/DoorWall/Door: the locked door never opens: "
         "its key "
         "Episodes/Episode0/Env/DoorKey can only be reached through doors or gates that are still shut"},
        {"fuse_behind_its_gate",
         "scenes/GamePlay.json: episode 0: Episodes/Episode0/Env/Lever: the lever's gates never open: the "
         "lever, its "
         "fuse box or the fuse can only be reached through doors or gates that are still shut"},
        {"spawn_outside_arena",
         "scenes/GamePlay.json: episode 0: Episodes/Episode0/SpawnPoints/Spawn1: SpawnPoints[1] cannot walk "
         "to the "
         "wave trigger while the wave's blockers are up: its enemies never reach the player"},
        {"chest_code_short",
         "scenes/GamePlay.json: episode 0: Episodes/Episode0/Env/Chest: ChestHandler.LockNumber \"42\" is "
         "not three "
         "digits: the lock pad never opens it"},
        {"pickup_off_navmesh",
         "scenes/GamePlay.json: episode 0: Episodes/Episode0/Env/Ammo: \"Ammo\" beyond the player's reach: "
         "6.5 m "
         "across and 0.5 m up from the nearest navmesh (reach: 2 m across, 1 m below to 3 m above)"},
    };
    // Comparing with a list of exactly one line also fails when a fault brings a second message
    // along, so each fixture must break one thing only. EXPECT lets the remaining folders run
    // after a mismatch.
    for (const Fault& f : faults)
        EXPECT_EQ(CheckFolder(f.folder), std::vector<std::string>{f.line}) << f.folder;
}

// A misspelt owner would be skipped without a word: every one names a registered component and a
// text field of it.
TEST_F(EpisodeCheckerTest, EveryFlagOwnerIsARegisteredTextField) {
    for (const auto& owner : game::ProgressFlagTable::Owners()) {
        const engine::ComponentType* type = engine::TypeRegistry::Instance().Find(owner.type);
        // Must stop the test here, since the next line goes through the pointer; the same holds
        // for the field below.
        ASSERT_NE(type, nullptr) << owner.type;
        const engine::FieldInfo* field = type->info->FindField(owner.field);
        ASSERT_NE(field, nullptr) << owner.type << "." << owner.field;
        // The flags are keys held as text, so a field of another kind could not name one.
        EXPECT_EQ(field->type->kind, engine::FieldKind::String) << owner.type << "." << owner.field;
    }
}

}  // namespace
