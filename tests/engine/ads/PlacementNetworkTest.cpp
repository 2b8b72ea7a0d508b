/*
 * Drives the placement ad network through simulated frames and compares the listener calls,
 * written down as strings, with the exact sequence expected. The usual path is Init, Load, enough
 * frames for the answer, Show, and more frames until the ad ends. Frame counts follow from the
 * 1/60 s frame and the times in FastSettings: 0.05 s to initialise, 0.1 s to load, 0.5 s to show.
 * The listener also stops and restarts the global time scale, as a game would during an ad.
 */
#include <gtest/gtest.h>

#include "AdTestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;
using adtest::AdRig;

namespace {

// A listener on a scene object, as the game's advertising manager is. Main thread only.
class Manager : public Component, public PlacementAdListener {
public:
    std::vector<std::string> events;
    // Holds the thread of the latest callback only, so a check covers the last event before it.
    std::thread::id thread;
    void Note(std::string e) {
        events.push_back(std::move(e));
        thread = std::this_thread::get_id();
    }
    void OnInitializationComplete() override { Note("init complete"); }
    void OnInitializationFailed(PlacementInitError e, const std::string& m) override {
        Note("init failed " + std::string(ToString(e)) + " " + m);
    }
    void OnAdLoaded(const std::string& p) override { Note("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, PlacementLoadError e, const std::string& m) override {
        Note("load failed " + p + " " + std::string(ToString(e)) + " " + m);
    }
    void OnShowFailure(const std::string& p, PlacementShowError e, const std::string&) override {
        Note("show failed " + p + " " + std::string(ToString(e)));
    }
    void OnShowStart(const std::string& p) override {
        Note("start " + p);
        Time::SetTimeScale(0.0f);  // the game stands still while the ad plays
    }
    void OnShowClick(const std::string& p) override { Note("click " + p); }
    void OnShowComplete(const std::string& p, ShowCompletionState s) override {
        Note("complete " + p + " " + std::string(ToString(s)));
        Time::SetTimeScale(1.0f);
    }
};

// The base constructor has already added the ads system to the runtime when this body asks for the
// placement network. The listener is a component on a world object, so a test can destroy it the
// way the game would.
struct PlacementRig : AdRig {
    explicit PlacementRig(AdSimulationSettings s = adtest::FastSettings()) : AdRig(std::move(s)) {
        manager = runtime.GetWorld().CreateObject("MonetizationManager")->AddComponent<Manager>();
        net = AdsSystem::Placements();
    }
    void Init() {
        net->Initialize("5123456", true, manager);
        // Four frames are 0.067 s, just past the 0.05 s of initialisation.
        Frames(4);
    }
    Manager* manager;
    std::shared_ptr<PlacementAdNetwork> net;
};

}  // namespace

TEST(PlacementNetwork, InitialisesLoadsAndShowsOnTheMainThread) {
    auto s = adtest::FastSettings();
    s.click = true;
    PlacementRig rig(s);
    rig.Init();
    EXPECT_TRUE(rig.net->IsInitialized());
    EXPECT_TRUE(rig.net->TestMode());
    EXPECT_EQ(rig.manager->thread, std::this_thread::get_id());
    rig.net->Load("Rewarded_Android", rig.manager);
    // Seven frames are 0.117 s, enough for the 0.1 s load; six would land right on the limit.
    rig.Frames(7);
    EXPECT_TRUE(rig.net->IsReady("Rewarded_Android"));
    rig.net->Show("Rewarded_Android", rig.manager);
    EXPECT_FALSE(rig.net->IsReady("Rewarded_Android"));  // used up by the show
    rig.Frames(1);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    ASSERT_TRUE(rig.ads->ShowingAd());
    EXPECT_EQ(rig.ads->ShowingAd()->kind, AdKind::Placement);
    EXPECT_EQ(rig.ads->ShowingAd()->unitId, "Rewarded_Android");
    // With the frame above this makes 30 frames, or 0.5 s. OnShowStart has set the time scale to
    // 0, so a countdown in scaled time would never finish.
    rig.Frames(29);  // 0.5 s of unscaled time while the game stands still
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(rig.manager->events,
              (std::vector<std::string>{"init complete", "loaded Rewarded_Android", "start Rewarded_Android",
                                        "click Rewarded_Android", "complete Rewarded_Android Completed"}));
    EXPECT_EQ(rig.manager->thread, std::this_thread::get_id());
}

TEST(PlacementNetwork, FailuresAndOutcomes) {
    auto s = adtest::FastSettings();
    s.units["Interstitial_Android"].fill = AdFill::NoFill;
    s.units["Broken"].fill = AdFill::Error;
    s.units["Skippy"].outcome = AdOutcome::Skipped;
    s.units["Crashy"].outcome = AdOutcome::Failed;
    PlacementRig rig(s);
    // A request made before initialisation is answered with a failure and not kept for later: no
    // "loaded Early" follows in the expected list.
    rig.net->Load("Early", rig.manager);  // before initialisation
    rig.net->Show("Early", rig.manager);
    rig.Frames(1);
    rig.Init();
    for (const char* p : {"Interstitial_Android", "Broken", "Skippy", "Crashy"})
        rig.net->Load(p, rig.manager);
    rig.Frames(7);
    rig.net->Show("Interstitial_Android", rig.manager);  // never loaded
    // Crashy did load, but its show fails at once and does not occupy the screen, so Skippy can
    // start in the same round.
    rig.net->Show("Crashy", rig.manager);
    rig.net->Show("Skippy", rig.manager);
    // Sixteen frames are 0.267 s, past the 0.25 s that is half of showSeconds.
    rig.Frames(16);  // skipped at half time
    EXPECT_EQ(rig.manager->events,
              (std::vector<std::string>{
                  "load failed Early NotInitialized the network is not initialised",
                  "show failed Early NotInitialized", "init complete",
                  "load failed Interstitial_Android NoFill no fill",
                  "load failed Broken InternalError internal error (simulated)", "loaded Skippy",
                  "loaded Crashy", "show failed Interstitial_Android NotReady",
                  "show failed Crashy VideoPlayerError", "start Skippy", "complete Skippy Skipped"}));
}

TEST(PlacementNetwork, InitialisationFailures) {
    {
        // The inner block destroys this rig and its runtime before the second one is built, so the
        // two never exist side by side.
        PlacementRig rig;
        rig.net->Initialize("", false, rig.manager);
        rig.Frames(4);
        EXPECT_EQ(rig.manager->events,
                  (std::vector<std::string>{"init failed InvalidArgument the game id is empty"}));
        EXPECT_FALSE(rig.net->IsInitialized());
    }
    auto s = adtest::FastSettings();
    s.placementInitFails = true;
    PlacementRig rig(s);
    rig.Init();
    EXPECT_EQ(rig.manager->events,
              (std::vector<std::string>{"init failed InternalError initialisation failed (simulated)"}));
}

TEST(PlacementNetwork, NoAnswersReachADestroyedOrRemovedListener) {
    PlacementRig rig;
    rig.Init();
    rig.net->Load("Rewarded_Android", rig.manager);
    // rig.manager dangles once the object is destroyed, so nothing below uses it. The load itself
    // goes on: its result belongs to the network, and the placement still becomes ready.
    rig.runtime.GetWorld().Destroy(&rig.manager->Object());
    rig.Frames(10);  // the load answers after the manager is gone: nothing is called
    EXPECT_TRUE(rig.net->IsReady("Rewarded_Android"));

    // This listener is not a component, so there is no world object whose destruction could end
    // its registration; RemoveListener has to do that.
    struct Plain : PlacementAdListener {
        int calls = 0;
        void OnAdLoaded(const std::string&) override { ++calls; }
    } plain;
    rig.net->Load("Interstitial_Android", &plain);
    // Called while the load is still pending, so the answer that falls due within the next ten
    // frames must not reach the listener.
    rig.net->RemoveListener(&plain);
    rig.Frames(10);
    EXPECT_EQ(plain.calls, 0);
    // Removal is not permanent: passing the same listener to a new Load gets it an answer again.
    rig.net->Load("Interstitial_Android", &plain);
    rig.Frames(10);
    EXPECT_EQ(plain.calls, 1);
}

TEST(PlacementNetwork, OnlyOneFullScreenAdAtATimeAcrossNetworks) {
    PlacementRig rig;
    rig.Init();
    rig.net->Load("Interstitial_Android", rig.manager);
    std::mutex m;
    std::shared_ptr<FullScreenAd> first;
    // The callback may run on another thread, so it stores the ad under a lock. Frames ends by
    // waiting for the ads worker, before first is used below.
    rig.ads->UnitNetwork()->LoadInterstitial("inter", [&](auto ad, auto) {
        std::lock_guard lock(m);
        first = ad;
    });
    rig.Frames(7);
    first->Show();
    // The other network's ad was shown first and holds the screen, so this show is refused. Unlike
    // a show that starts, a refused one does not use up the loaded placement.
    rig.net->Show("Interstitial_Android", rig.manager);
    rig.Frames(1);
    EXPECT_EQ(rig.manager->events.back(), "show failed Interstitial_Android AlreadyShowing");
    EXPECT_TRUE(rig.net->IsReady("Interstitial_Android"));  // still there for later
}
