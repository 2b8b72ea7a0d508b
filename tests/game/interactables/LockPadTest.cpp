// The lock-pad operations of GamePlayHandler on real chests and lock pads made in the test: the dial
// texts, the code comparison and what the chest does on a match or a miss.
#include <gtest/gtest.h>

#include "game/episode/EpisodeTestRuntime.h"
#include "game/interactables/ChestHandler.h"
#include "game/interactables/LockPadManager.h"

using gametest::EpisodeTestRuntime;

namespace {

struct LockPad : EpisodeTestRuntime {
    game::ChestHandler* MakeChest(const std::string& code, const std::string& scene = "") {
        engine::World& w = Rt().GetWorld();
        engine::SceneObject* chest = w.CreateObject("Chest");
        engine::SceneObject* lock = w.CreateObject("Lock", chest);
        lock->AddComponent<game::LockPadManager>();
        auto* c = chest->AddComponent<game::ChestHandler>();
        c->LockNumber = code;
        c->LockedPrefs = "T_Chest_" + std::to_string(++made);
        c->currentNumber = scene;
        c->Lock = lock;
        Handler().CurrentChest = chest;
        return c;
    }
    bool Opened(const game::ChestHandler& c) { return store->GetInt(c.LockedPrefs, 0) == 1; }
    int made = 0;
    // Turns the dials from 0,0,0 to the given digits, each the shorter way.
    void Dial(int a, int b, int c) {
        const int want[3] = {a, b, c};
        for (int d = 0; d < 3; ++d) {
            if (want[d] <= 5)
                for (int i = 0; i < want[d]; ++i) Handler().PlusLockNumber(d);
            else
                for (int i = 0; i < 10 - want[d]; ++i) Handler().MinusLockNumber(d);
        }
    }
};

}  // namespace

TEST(LockPad, CodesCompareAsThreeCharacterText) {
    struct Case {
        const char* code;
        int a, b, c;
        bool opens;
    };
    const Case cases[] = {
        {"012", 0, 1, 2, true},  // leading zero counts
        {"12", 0, 1, 2, false},  // not three digits: never opens
        {"912", 9, 1, 2, true},  // minus wraps 0 to 9
        {"000", 0, 0, 0, true}, {"0012", 0, 1, 2, false},
    };
    LockPad t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (auto& text : t.Ui().LockTxt) text->SetText("0");  // a fresh panel
        t.log.Clear();
        game::ChestHandler* chest = t.MakeChest(c.code);
        if (c.a || c.b || c.c) {
            t.Dial(c.a, c.b, c.c);
        } else {  // a turn there and back writes the entry
            t.Handler().PlusLockNumber(0);
            t.Handler().MinusLockNumber(0);
        }
        EXPECT_EQ(chest->currentNumber.size(), 3u);
        t.Handler().confirm();
        EXPECT_EQ(t.Opened(*chest), c.opens);
        EXPECT_EQ(t.log.Count("leaving Lock"), c.opens ? 0u : 1u);  // a miss closes the panel
        EXPECT_EQ(t.log.Count("Wrong Pincode"), 0u);                // the alert is a text, not a log line
        EXPECT_EQ(t.log.Count("Open"), c.opens ? 1u : 0u);
    }
}

TEST(LockPad, DialTextsShowTheDigitsAndStayForTheNextChest) {
    LockPad t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    game::ChestHandler* first = t.MakeChest("345");
    t.Dial(3, 4, 5);
    EXPECT_EQ(first->currentNumber, "345");
    EXPECT_EQ(t.Ui().LockDigitTxt[1]->GetText(), "4");
    game::ChestHandler* second = t.MakeChest("111", "999");
    t.Handler().confirm();  // before any turn: the scene's entry is compared
    EXPECT_FALSE(t.Opened(*second));
    EXPECT_EQ(t.log.Count("leaving Lock"), 1u);
    t.Handler().CurrentChest = &second->Object();
    t.Handler().MinusLockNumber(0);  // this chest's own dials start at 0: 9
    EXPECT_EQ(second->currentNumber, "945");
}

TEST(LockPad, WithoutACurrentChestNothingTurns) {
    LockPad t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    t.Handler().PlusLockNumber(0);
    t.Handler().confirm();
    EXPECT_EQ(t.log.CountSeverity(engine::Severity::Error), 2u);
    EXPECT_EQ(t.Ui().LockTxt[0]->GetText(), "0");
}
