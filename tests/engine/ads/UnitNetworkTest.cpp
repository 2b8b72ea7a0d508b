/*
 * Drives the ad network frame by frame and compares its answers and events with exact expected
 * lists. A typical test asks for an ad, steps frames until the answer lands in an AdSlot, attaches
 * handlers that write to a Recorder, shows the ad and steps on until it closes. Waits are counted
 * in frames of 1/60 s, so a changed latency or ad length in the settings shifts the expected
 * counts. Callbacks capture the test's locals by reference and may run on another thread unless
 * delivery is switched to the main thread, so polling goes through a lock or an atomic.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "AdTestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace engine;
using adtest::AdRig;
using adtest::Recorder;

namespace {

// The game's pattern: a load answered on the network's thread stores the ad under a lock; the main
// thread picks it up in a later frame.
struct AdSlot {
    std::mutex mutex;
    std::shared_ptr<FullScreenAd> ad;
    std::string error;
    // Sets both results under one lock. An answer without an error clears the text of an earlier
    // one, and a failed answer replaces the stored ad with whatever came along, normally null.
    void Store(std::shared_ptr<FullScreenAd> a, std::optional<AdError> e) {
        std::lock_guard lock(mutex);
        ad = std::move(a);
        error = e ? e->ToString() : "";
    }
    // Returns a copy of the pointer, so the caller's ad stays alive after the lock is released
    // even if a later Store replaces it.
    std::shared_ptr<FullScreenAd> Get() {
        std::lock_guard lock(mutex);
        return ad;
    }
};

// The lambdas hold the recorder by reference, so it must outlive every event of the ad they are
// attached to. The texts written here are the ones the expected lists below spell out.
FullScreenHandlers RecordingHandlers(Recorder& r) {
    return {
        .opened = [&r] { r.Add("opened"); },
        .closed = [&r] { r.Add("closed"); },
        .failedToOpen = [&r](const AdError& e) { r.Add("failed " + e.ToString()); },
        .paid = [&r](const AdValue& v) { r.Add("paid " + std::to_string(v.value) + " " + v.currencyCode); },
        .impression = [&r] { r.Add("impression"); },
        .clicked = [&r] { r.Add("clicked"); }};
}

}  // namespace

// Both ways the worker can run: the frame waiting for it, or running alongside the frame.
class UnitNetworkThreads : public ::testing::TestWithParam<bool> {};

TEST_P(UnitNetworkThreads, LoadAnsweredOnAnotherThreadReachesTheMainThreadSafely) {
    AdRig rig(adtest::FastSettings(), true, GetParam());
    const auto mainThread = std::this_thread::get_id();
    auto units = AdsSystem::Units();
    // Fatal on failure, because the pointer is dereferenced further down.
    ASSERT_TRUE(units);
    CaptureSink log;
    AdSlot slot;
    std::atomic<int> answers{0};
    std::thread::id answeredOn;
    units->LoadInterstitial("inter-1", [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        answeredOn = std::this_thread::get_id();
        // The response is read before the next statement moves the ad out; afterwards the local
        // pointer is empty.
        Log::Info("Interstitial1 Ad Loaded with Response " + ad->ResponseInfo().ToString());
        slot.Store(std::move(ad), error);
        // Counted last, with release order: once the main thread's acquire load sees the 1, the
        // plain write to answeredOn is visible to it as well.
        answers.fetch_add(1, std::memory_order_release);
    });
    // The main thread polls while the answer may come in at any moment.
    int frames = 0;
    // The limit of 600 frames, 10 s of game time, turns a lost answer into a failed check instead
    // of an endless loop.
    while (answers.load(std::memory_order_acquire) == 0 && frames < 600) {
        rig.runtime.Frame(adtest::kFrame);
        ++frames;
    }
    rig.ads->Quiesce();
    ASSERT_EQ(answers.load(), 1);
    EXPECT_NE(answeredOn, mainThread);
    auto ad = slot.Get();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->UnitId(), "inter-1");
    EXPECT_EQ(ad->Kind(), AdKind::Interstitial);
    EXPECT_TRUE(ad->CanShow());
    EXPECT_TRUE(log.ContainsPrefix("Interstitial1 Ad Loaded with Response {response sim-"));

    // Show on the main thread; its events come back on the worker, which reloads from the close
    // handler as the game does.
    Recorder events;
    AdSlot reloaded;
    FullScreenHandlers h = RecordingHandlers(events);
    // Replaces only the close handler. It records "closed" before it asks for the next ad, so by
    // the time the reloaded ad is seen, the event list below is complete.
    h.closed = [&] {
        events.Add("closed");
        units->LoadInterstitial("inter-1", [&](auto a, auto e) { reloaded.Store(a, e); });
    };
    ad->SetHandlers(h);
    ad->Show();
    ASSERT_GT(rig.FramesUntil([&] { return reloaded.Get() != nullptr; }), 0);
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"opened", "impression", "paid 2500 USD", "closed"}));
    for (auto id : events.Threads()) EXPECT_NE(id, mainThread);
    // A reload must yield a new object, since an ad that has been shown cannot be shown again.
    EXPECT_NE(reloaded.Get(), ad);
}

INSTANTIATE_TEST_SUITE_P(WaitOrNot, UnitNetworkThreads, ::testing::Bool());

TEST(UnitNetwork, MainThreadDeliveryRunsInPhaseOne) {
    AdRig rig;
    // Switched before the load, so that its answer is delivered on the thread that steps the
    // frames; the plain locals captured below depend on that.
    rig.ads->UnitNetwork()->SetCallbacksOnMainThread(true);
    const auto mainThread = std::this_thread::get_id();
    std::thread::id on;
    std::shared_ptr<FullScreenAd> ad;  // no lock needed: main thread only
    rig.ads->UnitNetwork()->LoadRewarded("reward", [&](auto a, auto) {
        on = std::this_thread::get_id();
        ad = a;
    });
    ASSERT_GT(rig.FramesUntil([&] { return ad != nullptr; }), 0);
    EXPECT_EQ(on, mainThread);
}

// The general fill applies to units without an entry of their own: inter-1 gets NoFill, while
// inter-2 and inter-3 use theirs. The request with the blank unit id is answered with code 1, not
// with the general code 3.
TEST(UnitNetwork, FillSettingsGiveTheMatchingAnswers) {
    auto s = adtest::FastSettings();
    s.fill = AdFill::NoFill;
    s.units["inter-2"].fill = AdFill::Ready;
    s.units["inter-3"].fill = AdFill::Error;
    AdRig rig(s);
    AdSlot one, two, three, blank;
    auto units = AdsSystem::Units();
    units->LoadInterstitial("inter-1", [&](auto a, auto e) { one.Store(a, e); });
    units->LoadInterstitial("inter-2", [&](auto a, auto e) { two.Store(a, e); });
    units->LoadInterstitial("inter-3", [&](auto a, auto e) { three.Store(a, e); });
    units->LoadAppOpen("", [&](auto a, auto e) { blank.Store(a, e); });
    // 0.1 s of latency: nothing after 5 frames (0.083 s), everything after 7.
    rig.Frames(5);
    // The invalid request counts too: it waits out the latency like the others instead of failing
    // inside the call.
    EXPECT_EQ(rig.ads->PendingAnswers(), 4u);
    // Seven frames are 0.117 s. Six would be 0.1 s, right on the latency, where rounding could
    // decide the result.
    rig.Frames(2);
    EXPECT_EQ(rig.ads->PendingAnswers(), 0u);
    EXPECT_FALSE(one.Get());
    EXPECT_EQ(one.error, "code 3: no fill");
    ASSERT_TRUE(two.Get());
    EXPECT_EQ(two.error, "");
    EXPECT_FALSE(three.Get());
    EXPECT_EQ(three.error, "code 0: internal error");
    EXPECT_EQ(blank.error, "code 1: invalid request: the ad unit id is empty");
}

TEST(UnitNetwork, InitializationCompletesAfterItsLatency) {
    AdRig rig;
    std::atomic<bool> done{false};
    rig.ads->UnitNetwork()->Initialize([&] { done = true; });
    // At 1/60 s a frame, 0.05 s takes three frames, so finishing within two would mean that the
    // latency was ignored.
    EXPECT_GT(rig.FramesUntil([&] { return done.load(); }), 2);  // 0.05 s
    EXPECT_TRUE(rig.ads->UnitNetwork()->Initialized());
}

// Runs each kind and outcome on a fresh rig, checks that the ad is still up one frame before its
// expected end, and then that one more frame closes it. The full 0.5 s is 30 frames, and a skip at
// 0.25 s is 15.
TEST(UnitNetwork, ShownAdsFollowTheirOutcome) {
    struct Case {
        AdKind kind;
        AdOutcome outcome;
        int frames;  // until closed (0.5 s ad; skipped at half time)
        std::vector<std::string> events;
    } cases[] = {
        {AdKind::Rewarded,
         AdOutcome::Completed,
         30,
         {"opened", "impression", "paid 2500 USD", "reward", "closed"}},
        {AdKind::Rewarded, AdOutcome::Skipped, 15, {"opened", "impression", "paid 2500 USD", "closed"}},
        {AdKind::Interstitial, AdOutcome::Failed, 0, {"failed code 6: the ad could not be played"}},
        {AdKind::AppOpen, AdOutcome::Completed, 30, {"opened", "impression", "paid 2500 USD", "closed"}},
    };
    for (const Case& c : cases) {
        auto s = adtest::FastSettings();
        s.outcome = c.outcome;
        AdRig rig(s);
        // Set before the load, so the answer has to arrive at time scale zero as well.
        Time::SetTimeScale(0.0f);  // ads play in unscaled time
        auto units = rig.ads->UnitNetwork();
        AdSlot slot;
        auto done = [&](auto a, auto e) { slot.Store(a, e); };
        if (c.kind == AdKind::Rewarded)
            units->LoadRewarded("r", done);
        else if (c.kind == AdKind::AppOpen)
            units->LoadAppOpen("a", done);
        else
            units->LoadInterstitial("i", done);
        ASSERT_GT(rig.FramesUntil([&] { return slot.Get() != nullptr; }), 0);
        Recorder events;
        auto ad = slot.Get();
        ad->SetHandlers(RecordingHandlers(events));
        // The reward callback is passed for every kind, yet only the completed rewarded ad may
        // call it; the app-open case proves that completion alone is not enough.
        ad->Show([&](const AdReward&) { events.Add("reward"); });
        // Holds for the failed outcome too: an attempt that could not be played still uses up the
        // ad.
        EXPECT_FALSE(ad->CanShow());
        if (c.frames > 0) {
            EXPECT_TRUE(rig.ads->IsAdShowing());
            // Stops one frame short of the end: after 29 of 30 frames, about 0.017 s of a full ad
            // remains.
            rig.Frames(c.frames - 1);
            ASSERT_TRUE(rig.ads->ShowingAd());
            EXPECT_EQ(rig.ads->ShowingAd()->kind, c.kind);
            EXPECT_LT(rig.ads->ShowingAd()->remaining, 0.5f);
        }
        // Ends the running ad. With zero expected frames, it is the only frame stepped after Show.
        rig.Frames(1);
        EXPECT_FALSE(rig.ads->IsAdShowing());
        EXPECT_EQ(events.Events(), c.events)
            << static_cast<int>(c.kind) << " " << static_cast<int>(c.outcome);
    }
}

// A refused Show is reported through failedToOpen on the refused ad's own handlers, and the ad
// already on screen runs to its normal end undisturbed.
TEST(UnitNetwork, AnAdShowsOnceAndOneAtATime) {
    AdRig rig;
    auto units = rig.ads->UnitNetwork();
    AdSlot a, b;
    units->LoadInterstitial("i1", [&](auto ad, auto e) { a.Store(ad, e); });
    units->LoadInterstitial("i2", [&](auto ad, auto e) { b.Store(ad, e); });
    ASSERT_GT(rig.FramesUntil([&] { return a.Get() && b.Get(); }), 0);
    Recorder ea, eb;
    a.Get()->SetHandlers(RecordingHandlers(ea));
    b.Get()->SetHandlers(RecordingHandlers(eb));
    a.Get()->Show();
    b.Get()->Show();  // refused: the first is on screen
    // 40 frames are 0.67 s, longer than the 0.5 s ad, so the first ad has closed before it is
    // shown again.
    rig.Frames(40);
    a.Get()->Show();  // refused: already shown
    b.Get()->Destroy();
    b.Get()->Show();
    rig.Frames(1);
    EXPECT_EQ(ea.Events(), (std::vector<std::string>{"opened", "impression", "paid 2500 USD", "closed",
                                                     "failed code 4: the ad was already shown"}));
    EXPECT_EQ(eb.Events(), (std::vector<std::string>{"failed code 5: another ad is showing",
                                                     "failed code 4: the ad was destroyed"}));
}

// Without the headless mode an ad does not close when its time runs out; it stays up until Close
// is called. Whether the reward is given depends on how long the ad had run by then.
TEST(UnitNetwork, WindowedAdWaitsForTheCloseControl) {
    AdRig rig(adtest::FastSettings(), /*headless=*/false);
    auto units = rig.ads->UnitNetwork();
    AdSlot slot;
    units->LoadRewarded("r", [&](auto ad, auto e) { slot.Store(ad, e); });
    ASSERT_GT(rig.FramesUntil([&] { return slot.Get() != nullptr; }), 0);
    Recorder events;
    slot.Get()->SetHandlers(RecordingHandlers(events));
    slot.Get()->Show([&](const AdReward&) { events.Add("reward"); });
    rig.Frames(120);
    ASSERT_TRUE(rig.ads->IsAdShowing());
    // After 2 s, four times the ad's length, the remaining time rests at exactly zero and does not
    // go negative.
    EXPECT_EQ(rig.ads->ShowingAd()->remaining, 0.0f);
    rig.ads->Close();
    rig.Frames(1);
    EXPECT_EQ(events.Events().back(), "closed");
    // The reward comes directly before the close event, so a close handler can already count on
    // it.
    EXPECT_EQ(events.Events()[events.Count() - 2], "reward");

    // Closed before the end: no reward.
    AdSlot second;
    units->LoadRewarded("r", [&](auto ad, auto e) { second.Store(ad, e); });
    ASSERT_GT(rig.FramesUntil([&] { return second.Get() != nullptr; }), 0);
    Recorder early;
    second.Get()->SetHandlers(RecordingHandlers(early));
    second.Get()->Show([&](const AdReward&) { early.Add("reward"); });
    // 10 frames are 0.17 s, well short of the 0.5 s needed for the reward.
    rig.Frames(10);
    rig.ads->Close();
    rig.Frames(1);
    EXPECT_EQ(early.Events(), (std::vector<std::string>{"opened", "impression", "paid 2500 USD", "closed"}));
}

TEST(UnitNetwork, BannersAppearWhenLoadedUntilHiddenOrDestroyed) {
    auto s = adtest::FastSettings();
    s.units["empty"].fill = AdFill::NoFill;
    AdRig rig(s);
    auto units = rig.ads->UnitNetwork();
    Recorder events;
    auto banner = units->CreateBanner("banner", BannerSize::Standard, BannerPosition::Bottom);
    auto big = units->CreateBanner("empty", BannerSize::MediumRectangle, BannerPosition::TopRight);
    big->SetHandlers({.failedToLoad = [&](const AdError& e) { events.Add(e.ToString()); }});
    banner->SetHandlers({.loaded = [&] { events.Add("loaded"); }});
    // The expected events follow this order of loading, not the order in which the handlers were
    // set.
    banner->Load();
    big->Load();
    EXPECT_FALSE(banner->Visible());
    rig.Frames(7);
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"loaded", "code 3: no fill"}));
    EXPECT_TRUE(banner->Visible());
    EXPECT_FALSE(big->Visible());
    auto states = rig.ads->Banners();
    // The banner that failed to load stays in the list, invisible, until it is destroyed. The
    // states come in order of creation, which the indices below rely on.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[0].visible);
    EXPECT_EQ(states[0].position, BannerPosition::Bottom);
    EXPECT_EQ(DimensionsOf(states[1].size).height, 250);
    banner->Hide();
    EXPECT_FALSE(banner->Visible());
    // Showing again needs no second Load: hiding keeps the loaded banner.
    banner->Show();
    EXPECT_TRUE(banner->Visible());
    banner->Destroy();
    big->Destroy();
    EXPECT_TRUE(rig.ads->Banners().empty());
}

// The counter and the network pointer are declared outside the inner block because both are used
// after the rig is gone.
TEST(UnitNetwork, ShutdownDropsAnswersStillOnTheirWay) {
    std::atomic<int> calls{0};
    std::shared_ptr<UnitAdNetwork> kept;
    {
        AdRig rig(adtest::FastSettings(), true, false);
        kept = rig.ads->UnitNetwork();
        for (int i = 0; i < 20; ++i) kept->LoadInterstitial("i", [&](auto, auto) { calls++; });
        // One frame is 0.017 s, far below the 0.1 s latency, so all 20 requests are still pending
        // when the rig is destroyed.
        rig.runtime.Frame(adtest::kFrame);
    }
    EXPECT_EQ(calls.load(), 0);
    kept->LoadInterstitial("i", [&](auto, auto) { calls++; });  // a network outliving the service is inert
    EXPECT_EQ(calls.load(), 0);
}

// Collection is switched on only from inside the callback, so the final state shows which branch
// ran; with the dependency missing it stays off.
TEST(Analytics, DependencyCheckAnswersOffTheMainThread) {
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
        auto s = adtest::FastSettings();
        s.analytics = status;
        AdRig rig(s);
        CaptureSink log;
        auto analytics = AdsSystem::Analytics();
        std::atomic<bool> answered{false};
        std::thread::id on;
        analytics->CheckAndFixDependencies([&](DependencyStatus st) {
            on = std::this_thread::get_id();
            if (st == DependencyStatus::Available) {
                analytics->SetCollectionEnabled(true);
                Log::Info("ready");
            } else {
                Log::Error("could not resolve: " + std::string(ToString(st)));
            }
            // Set last: the main thread reads the plain thread id only after it has seen this
            // flag.
            answered = true;
        });
        ASSERT_GT(rig.FramesUntil([&] { return answered.load(); }), 0);
        EXPECT_NE(on, std::this_thread::get_id());
        EXPECT_EQ(analytics->CollectionEnabled(), status == DependencyStatus::Available);
        EXPECT_EQ(log.Contains("could not resolve: UnavailableMissing"),
                  status != DependencyStatus::Available);
    }
}
