/*
 * Fetches a configuration document over the web and copies it into the game record. OnFirstFrame
 * starts GetData as a routine; it waits for the answer, passes the body to RemoteConfig::Read,
 * hands the result to Apply and then asks SaveData to store it. A failed check ahead of Apply logs
 * and returns, so a failed download leaves the record and this component's fields as they were.
 * Apply writes two places, the shared GData and the copies here.
 */
#include "game/monetization/ServerCalling.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/web/Web.h"
#include "game/monetization/RemoteConfig.h"
#include "game/state/SaveData.h"

namespace game {

using engine::Log;

void ServerCalling::Describe(engine::Describer<ServerCalling>& d) {
    d.Field("MenuAd", &ServerCalling::MenuAd);
    d.Field("LevelAd", &ServerCalling::LevelAd);
    d.Field("ModeAd", &ServerCalling::ModeAd);
    d.Field("CompAd", &ServerCalling::CompAd);
    d.Field("FailAd", &ServerCalling::FailAd);
    d.Field("HomeAd", &ServerCalling::HomeAd);
    d.Field("PauseAd", &ServerCalling::PauseAd);
    d.Field("RestartAd", &ServerCalling::RestartAd);
    d.Field("LoadingAd", &ServerCalling::LoadingAd);
    d.Field("SelectionAd", &ServerCalling::SelectionAd);
    d.Field("BannerAd", &ServerCalling::BannerAd);
    d.Field("GamePlayAd", &ServerCalling::GamePlayAd);
    d.Field("AppOpenAd", &ServerCalling::AppOpenAd);
    d.Field("AppID", &ServerCalling::AppID);
    d.Field("AppOpen", &ServerCalling::AppOpen);
    d.Field("Banner", &ServerCalling::Banner);
    d.Field("BigBan", &ServerCalling::BigBan);
    d.Field("Inter1", &ServerCalling::Inter1);
    d.Field("Inter2", &ServerCalling::Inter2);
    d.Field("Inter3", &ServerCalling::Inter3);
    d.Field("Reward", &ServerCalling::Reward);
    d.Field("NimboID", &ServerCalling::NimboID);
    d.Field("RateUs", &ServerCalling::RateUs);
    d.Field("PushTitle", &ServerCalling::PushTitle);
    d.Field("PushBody", &ServerCalling::PushBody);
    d.Field("Facebook", &ServerCalling::Facebook);
    d.Field("TruckAd", &ServerCalling::TruckAd);
    d.Field("Insta", &ServerCalling::Insta);
    d.Field("JsonURL", &ServerCalling::JsonURL);
    d.Field("GData", &ServerCalling::GData);
}

void ServerCalling::OnFirstFrame() { StartRoutine(GetData(JsonURL)); }

// The url is taken by value because a coroutine keeps its parameters in its own frame, so it stays
// valid across the wait whatever happens to JsonURL.
engine::Routine ServerCalling::GetData(std::string url) {
    if (!engine::Web::Available()) {
        // No network at all in this run: the same outcome as a request that could not be made.
        Log::Info("URL is not Valid");
        co_return;
    }
    auto request = engine::Web::Get(url, {.owner = engine::Ref<engine::Component>(this)});
    co_await request->Wait();
    if (request->NetworkError()) {
        Log::Info("URL is not Valid");
        co_return;
    }
    if (!request->Succeeded()) {
        Log::Warning(fmt::format("remote configuration: the server answered HTTP {}; nothing applied", request->Status()));
        co_return;
    }
    std::string error;
    const auto config = RemoteConfig::Read(request->Body(), &error);
    if (!config) {
        Log::Error("remote configuration: " + error + "; nothing applied");
        co_return;
    }
    // Apply dereferences GData without a test, so this check must stay ahead of it.
    if (!GData) {
        Log::Error("ServerCalling: GData names no game record; the remote configuration is not applied");
        co_return;
    }
    Apply(*config);
    // Saving follows Apply so that the new values are what gets stored; without a save service
    // they still hold in memory.
    if (SaveData* save = SaveData::Instance()) {
        save->SaveDataLocally();
    } else {
        Log::Error("ServerCalling: no save service; the remote configuration is not saved");
    }
}

void ServerCalling::Apply(const RemoteConfig& c) {
    GameData& g = *GData;
    // The switches are copied as they come, false included, so the server can turn one off again.
    // The chain runs right to left: first the copy, then the record.
    g.BannerAd = BannerAd = c.BannerAd;
    g.MenuAd = MenuAd = c.MenuAd;
    g.SelectionAd = SelectionAd = c.SelectionAd;
    g.ModeAd = ModeAd = c.ModeAd;
    g.LoadingAd = LoadingAd = c.LoadingAd;
    g.LevelAd = LevelAd = c.LevelAd;
    g.CompAd = CompAd = c.CompAd;
    g.FailAd = FailAd = c.FailAd;
    g.HomeAd = HomeAd = c.HomeAd;
    g.PauseAd = PauseAd = c.PauseAd;
    g.RestartAd = RestartAd = c.RestartAd;
    g.GamePlayAd = GamePlayAd = c.GamePlayAd;
    g.AppOpenAd = AppOpenAd = c.AppOpenAd;

    // Unlike the switches, an empty text counts as not given: both places keep their earlier value
    // and the result is false. With Banner empty and Inter1 filled, the banner id stays and Inter1
    // is replaced.
    const auto apply = [](const std::string& value, std::string& record, std::string& copy) {
        if (value.empty()) return false;
        record = copy = value;
        return true;
    };
    apply(c.AppOpen, g.AppOpen, AppOpen);
    apply(c.Banner, g.Banner, Banner);
    apply(c.BigBan, g.BigBan, BigBan);
    apply(c.Inter1, g.Inter1, Inter1);
    apply(c.Inter2, g.Inter2, Inter2);
    apply(c.Inter3, g.Inter3, Inter3);
    apply(c.Reward, g.Reward, Reward);
    // Logged only when a value was taken, and in the form Printable returns.
    if (apply(c.NimboID, g.NimboID, NimboID)) Log::Info(RemoteConfig::Printable(c.NimboID));
    if (apply(c.RateUs, g.RateUs, RateUs)) Log::Info(RemoteConfig::Printable(c.RateUs));
    apply(c.Insta, g.Insta, Insta);
    apply(c.Facebook, g.Facebook, Facebook);
}

}  // namespace game
