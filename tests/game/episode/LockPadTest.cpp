// The lock-pad operations of GamePlayHandler against stand-ins of the chest and its lock, which
// another subsystem builds; here they do just what the lock-pad flow relies on.
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "game/episode/EpisodeTestRuntime.h"

using gametest::EpisodeTestRuntime;

namespace {

// Counts the calls it receives instead of opening anything. The type is local to this file, so the
// handler can reach its fields and actions only through the names given in Describe.
class ChestStandIn : public engine::Component {
public:
    std::string LockNumber;
    std::string currentNumber;
    engine::Ref<engine::SceneObject> Lock;
    int unlocked = 0;
    int vibrations = 0;
    // The strings are the contract with the lock-pad code. A C++ member may be renamed freely, but
    // its string may not.
    static void Describe(engine::Describer<ChestStandIn>& d) {
        d.Field("LockNumber", &ChestStandIn::LockNumber);
        d.Field("currentNumber", &ChestStandIn::currentNumber);
        d.Field("Lock", &ChestStandIn::Lock);
        d.Action("Unlock", [](ChestStandIn& c) { ++c.unlocked; });
        d.Action("LockVibration", [](ChestStandIn& c) { ++c.vibrations; });
    }
};

class LockPadStandIn : public engine::Component {
public:
    // The digits belong to one lock, while the texts that show them belong to the canvas. A new
    // lock therefore starts at 0,0,0 even when the canvas still shows an earlier entry.
    std::vector<int> Digits{0, 0, 0};
    void Turn(int d, int by) {
        // Adding 10 keeps the value from going negative before the remainder is taken: 0 - 1 + 10
        // gives 9, and 9 + 1 + 10 = 20 gives 0.
        Digits[static_cast<size_t>(d)] = (Digits[static_cast<size_t>(d)] + by + 10) % 10;
        auto& ui = *game::UImanager::Instance();
        ui.LockTxt[static_cast<size_t>(d)]->SetText(std::to_string(Digits[static_cast<size_t>(d)]));
        ui.LockDigitTxt[static_cast<size_t>(d)]->SetText(std::to_string(Digits[static_cast<size_t>(d)]));
    }
    void PlusDigit(int d) { Turn(d, 1); }
    void MinusDigit(int d) { Turn(d, -1); }
    static void Describe(engine::Describer<LockPadStandIn>& d) {
        d.Field("Digits", &LockPadStandIn::Digits);
        d.Method("PlusDigit", &LockPadStandIn::PlusDigit);
        d.Method("MinusDigit", &LockPadStandIn::MinusDigit);
    }
};

struct LockPad : EpisodeTestRuntime {
    // Registers the two types under the names the game code uses, which must happen before a test
    // makes a chest.
    LockPad() {
        engine::TypeRegistry::Instance().Register<ChestStandIn>("ChestHandler");
        engine::TypeRegistry::Instance().Register<LockPadStandIn>("LockPadManager");
    }
    // Builds a chest with its lock as a child and makes it the current one, replacing any earlier
    // chest in that role. The second argument is the entry the chest holds before any dial is
    // turned.
    ChestStandIn* MakeChest(const std::string& code, const std::string& scene = "") {
        engine::World& w = Rt().GetWorld();
        engine::SceneObject* chest = w.CreateObject("Chest");
        engine::SceneObject* lock = w.CreateObject("Lock", chest);
        lock->AddComponent<LockPadStandIn>();
        auto* c = chest->AddComponent<ChestStandIn>();
        c->LockNumber = code;
        c->currentNumber = scene;
        c->Lock = lock;
        Handler().CurrentChest = chest;
        return c;
    }
    // Turns the dials from 0,0,0 to the given digits, each the shorter way.
    void Dial(int a, int b, int c) {
        const int want[3] = {a, b, c};
        // A 9 takes one minus turn and a 5 takes five plus turns. A wanted 0 takes no turn at all,
        // so dialling 0,0,0 would never write an entry.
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
        // The entry is read from these shared texts, which outlive a chest. Without the reset,
        // "000" would follow "912" with 1 and 2 still showing, and turning only the first dial
        // would enter "012".
        for (auto& text : t.Ui().LockTxt) text->SetText("0");  // a fresh panel
        // The "Open" count below must cover this case alone.
        t.log.Clear();
        ChestStandIn* chest = t.MakeChest(c.code);
        if (c.a || c.b || c.c) {
            t.Dial(c.a, c.b, c.c);
        } else {  // a turn there and back writes the entry
            t.Handler().PlusLockNumber(0);
            t.Handler().MinusLockNumber(0);
        }
        // The entry has three characters whatever the code's length, which is why "12" and "0012"
        // cannot match it.
        EXPECT_EQ(chest->currentNumber.size(), 3u);
        t.Handler().confirm();
        EXPECT_EQ(chest->unlocked, c.opens ? 1 : 0);
        EXPECT_EQ(chest->vibrations, c.opens ? 0 : 1);
        EXPECT_EQ(t.log.Count("Open"), c.opens ? 1u : 0u);
    }
}

TEST(LockPad, DialTextsShowTheDigitsAndStayForTheNextChest) {
    LockPad t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    ChestStandIn* first = t.MakeChest("345");
    t.Dial(3, 4, 5);
    EXPECT_EQ(first->currentNumber, "345");
    EXPECT_EQ(t.Ui().LockDigitTxt[1]->GetText(), "4");
    // The new chest has its own entry, "999", which matches neither its code nor the digits left
    // on the canvas.
    ChestStandIn* second = t.MakeChest("111", "999");
    t.Handler().confirm();  // before any turn: the scene's entry is compared
    EXPECT_EQ(second->vibrations, 1);
    t.Handler().MinusLockNumber(0);  // this chest's own dials start at 0: 9
    // Only the first dial was turned, from 0 down to 9. The other two characters come from the
    // texts the first chest left, 4 and 5, and the result replaces "999".
    EXPECT_EQ(second->currentNumber, "945");
}

TEST(LockPad, WithoutACurrentChestNothingTurns) {
    LockPad t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    t.Handler().PlusLockNumber(0);
    t.Handler().confirm();
    // One error for the turn and one for the confirm; neither call fails silently.
    EXPECT_EQ(t.log.CountSeverity(engine::Severity::Error), 2u);
    EXPECT_EQ(t.Ui().LockTxt[0]->GetText(), "0");
}
