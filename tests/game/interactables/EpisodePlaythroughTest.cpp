// Every episode played through its interactables on the real gameplay scene, each through the entry
// method the player's interaction calls by name, then the scene loaded again on the same store: what
// was taken stays taken and what was solved loads solved.
#include <gtest/gtest.h>

#include <regex>

#include "engine/animation/AnimationSystem.h"
#include "engine/nav/NavSystem.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/episode/PeerComponents.h"
#include "game/interactables/ChestHandler.h"
#include "game/interactables/DoorInteraction.h"
#include "game/interactables/FuseBoxHandler.h"
#include "game/interactables/JournalPanelHandler.h"
#include "game/interactables/LeverHandler.h"

namespace {

struct Playthrough : gametest::EpisodeTestRuntime {
    Playthrough() {
        runtime->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        runtime->AddSubsystem(std::make_unique<engine::NavSystem>());
    }
    std::string P(const std::string& rest) const {
        return "Episodes/Episode" + std::to_string(episode) + "/Env/Interactables/" + rest;
    }
    // Calls the entry method on the object's handler, as the player's interaction does.
    void Use(const std::string& path, const char* type, const char* method) {
        engine::SceneObject* o = Find(P(path));
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(game::PeerComponents::Call(o, type, method))
            << path << " has no " << type << "." << method;
        engine::Time::SetTimeScale(1.0f);  // as closing the pickup panel does
    }
    // Scaled seconds in coarse frames: the drain and the close-ups are long.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) runtime->Frame(0.05f);
    }
    template <class T>
    T& Get(const std::string& path) {
        return *Find(P(path))->GetComponent<T>();
    }
    int episode = 0;
};

TEST(EpisodePlaythrough, EveryEpisodeIsPlayedThroughAndRememberedAfterARestart) {
    for (int e = 0; e < 9; ++e) {
        SCOPED_TRACE("episode " + std::to_string(e));
        Playthrough t;
        t.episode = e;
        ASSERT_TRUE(t.StartGamePlay(e, 0));
        t.Frames(2);
        const size_t journals = t.Record()->JS[static_cast<size_t>(e)].Journals.size();
        for (const char* p : {"AmmoPistol", "AmmoShotgun"}) t.Use(p, "AmmoHandler", "GetAmmos");
        t.Use("Diamond", "DiamondHandler", "GetDiamonds");
        t.Use("MedicBox", "MedicBoxHandler", "GetMedic");
        t.Use("DoorKey", "KeyHandler", "GrabKey");
        t.Use("Fuse", "GrabFuse", "Grab");
        for (size_t j = 0; j < journals; ++j)
            t.Use("Journal" + std::to_string(j), "JournalHandler", "GetJournal");

        // The chest, with the code read from the first journal.
        auto* reader = t.Ui().JournalPanel->GetComponent<game::JournalPanelHandler>();
        std::smatch m;
        const std::string body = reader->JE[static_cast<size_t>(e)].JI[0].Body;
        ASSERT_TRUE(std::regex_search(body, m, std::regex("[0-9]{3}")));
        t.Use("Chest", "ChestHandler", "OpenDoor");
        ASSERT_TRUE(t.Active(t.Ui().LockNumPadPanel));
        for (int d = 0; d < 3; ++d)
            for (int i = 0; i < m.str()[static_cast<size_t>(d)] - '0'; ++i) t.Handler().PlusLockNumber(d);
        t.Handler().confirm();
        t.Run(3.0);
        EXPECT_FALSE(t.Get<game::ChestHandler>("Chest").isLocked);
        t.Use("DiamondInChest", "DiamondHandler", "GetDiamonds");

        t.Use("FuseBox", "FuseBoxHandler", "InsertFuse");
        t.Use("Lever", "LeverHandler", "InteractLever");
        t.Run(13.0);
        t.Use("DoorWall/Door", "DoorInteraction", "OpenDoor");
        t.Run(4.0);
        EXPECT_TRUE(t.Get<game::DoorInteraction>("DoorWall/Door").isOpen);
        EXPECT_TRUE(t.Active(t.Handler().CurrentEpisode()->EndPoint));
        EXPECT_TRUE(t.ControlsOn());
        const float diamonds = t.Record()->Diamonds;

        // Loaded again: everything taken stays taken, everything solved loads solved.
        ASSERT_TRUE(t.LoadScene("GamePlay"));
        t.Frames(3);
        for (const char* p :
             {"AmmoPistol", "AmmoShotgun", "Diamond", "DiamondInChest", "MedicBox", "DoorKey", "Fuse"})
            EXPECT_FALSE(t.Active(t.P(p))) << p;
        for (size_t j = 0; j < journals; ++j) EXPECT_FALSE(t.Active(t.P("Journal" + std::to_string(j))));
        EXPECT_EQ(t.Record()->JS[static_cast<size_t>(e)].Journals, std::vector<int>(journals, 1));
        EXPECT_EQ(t.Handler().CurrentDiamondsPickedInEpisode, 20);
        EXPECT_EQ(t.Record()->Diamonds, diamonds);
        EXPECT_FALSE(t.Get<game::ChestHandler>("Chest").isLocked);
        EXPECT_TRUE(t.Get<game::FuseBoxHandler>("FuseBox").HasElectriccity);
        EXPECT_TRUE(t.Active(t.P("PowerLights/Lamp0")));
        EXPECT_FALSE(t.Active(t.P("Pool/Water")));
        EXPECT_TRUE(t.Active(t.P("Pool/Light2")));
        EXPECT_FALSE(t.Get<game::DoorInteraction>("DoorWall/Door").isLocked);
        EXPECT_TRUE(t.Active(t.Handler().CurrentEpisode()->EndPoint));
        EXPECT_TRUE(t.Find(t.P("Chest"))->CompareTag("Untagged"));
        EXPECT_TRUE(t.Find(t.P("Lever"))->CompareTag("Untagged"));
    }
}

}  // namespace
