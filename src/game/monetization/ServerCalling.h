#pragma once
// Downloads the remote configuration once per launch, on its first frame, and writes its switches,
// unit ids and links into the game record, then saves. It lives with the objects that survive scene
// changes, so an answer that arrives after the splash screen is still applied.
//
// Only a successful (2xx) answer is applied: a host's error page, JSON or not, changes nothing.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/state/GameData.h"

namespace game {

struct RemoteConfig;

class ServerCalling : public engine::Component {
public:
    bool MenuAd = false, LevelAd = false, ModeAd = false, CompAd = false, FailAd = false, HomeAd = false,
         PauseAd = false, RestartAd = false, LoadingAd = false, SelectionAd = false, BannerAd = false,
         GamePlayAd = false, AppOpenAd = false;
    std::string AppID, AppOpen, Banner, BigBan, Inter1, Inter2, Inter3, Reward, NimboID, RateUs, PushTitle, PushBody,
        Facebook, TruckAd, Insta;
    std::string JsonURL;
    std::shared_ptr<GameData> GData;

    static void Describe(engine::Describer<ServerCalling>& d);

    void OnFirstFrame() override;
    engine::Routine GetData(std::string url);
    // Writes a read document into the record and this component's copies, in the fixed order.
    void Apply(const RemoteConfig& config);
};

}  // namespace game
