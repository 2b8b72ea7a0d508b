#pragma once
// The game record: everything kept between runs apart from the per-object progress flags. A data
// asset (content/assets/gamedata.json) shared by GameManager.GData and SaveData.G_Data for the
// whole run and changed in place. Field order is the member order of the saved document.
// An empty string is an unset one (written as null).
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/state/Episodesstats.h"
#include "game/state/Journalsstats.h"
#include "game/state/WeaponStats.h"

namespace game {

struct GameData {
    float Music = 1.0f;  // background music volume, 0..1
    float Sound = 1.0f;  // effects volume, 0..1
    float ThreeDSound = 1.0f;
    float MouseSensitivity = 1.0f;
    bool Vibration = true;
    bool Shadow = true;
    bool AmbientOcculusion = true;
    bool MotionBlur = false;
    bool RemoveAds = false;
    int QualityLevel = 2;   // 0..2
    int TotalScores = 0;    // kept in the document, read by nothing
    float Diamonds = 0.0f;  // currency balance
    int NoOfMedicBox = 0;
    int EpisodeCompleted = 0;       // also the highest unlocked episode index
    std::vector<int> Ammos;         // reserve ammunition by weapon slot
    std::vector<int> WeaponUnlock;  // 1 = owned, by weapon slot
    std::vector<Episodesstats> ES;  // by episode index (at least 9)
    std::vector<Journalsstats> JS;  // by episode index (at least 9)
    std::vector<WeaponStats> WS;    // by weapon slot
    bool BannerAd = true;
    bool MenuAd = true;
    bool LevelAd = true;
    bool ModeAd = true;
    bool CompAd = true;
    bool FailAd = true;
    bool HomeAd = true;
    bool PauseAd = true;
    bool SelectionAd = true;
    bool LoadingAd = true;
    bool RestartAd = true;
    bool GamePlayAd = true;
    bool AppOpenAd = true;
    std::string AppID;
    std::string AppOpen;
    std::string Banner;
    std::string BigBan;
    std::string Inter1;
    std::string Inter2;
    std::string Inter3;
    std::string Reward;
    std::string NimboID;
    std::string PrivacyPolicyLink;
    std::string RateUs;
    std::string moreGames;
    std::string Insta;
    std::string Facebook;

    static void Describe(engine::Describer<GameData>& d);
};

}  // namespace game
