/*
 * Maps the whole game record to named fields for reflection: settings, balances, per-slot and
 * per-episode lists, advert switches and text entries. It holds no logic and checks no ranges or
 * list lengths, so code that indexes the lists has to do that itself. Nested records such as those
 * in ES bring their own Describe.
 */
#include "game/state/GameData.h"

namespace game {

// The calls follow the member order, which is also the order of the saved document, so a new
// member belongs at the same place in both. Keys repeat the member spelling letter for letter,
// "AmbientOcculusion" included; renaming one changes the name under which the value is stored.
void GameData::Describe(engine::Describer<GameData>& d) {
    d.Field("Music", &GameData::Music);
    d.Field("Sound", &GameData::Sound);
    d.Field("ThreeDSound", &GameData::ThreeDSound);
    d.Field("MouseSensitivity", &GameData::MouseSensitivity);
    d.Field("Vibration", &GameData::Vibration);
    d.Field("Shadow", &GameData::Shadow);
    d.Field("AmbientOcculusion", &GameData::AmbientOcculusion);
    d.Field("MotionBlur", &GameData::MotionBlur);
    d.Field("RemoveAds", &GameData::RemoveAds);
    d.Field("QualityLevel", &GameData::QualityLevel);
    d.Field("TotalScores", &GameData::TotalScores);
    d.Field("Diamonds", &GameData::Diamonds);
    d.Field("NoOfMedicBox", &GameData::NoOfMedicBox);
    d.Field("EpisodeCompleted", &GameData::EpisodeCompleted);
    d.Field("Ammos", &GameData::Ammos);
    d.Field("WeaponUnlock", &GameData::WeaponUnlock);
    d.Field("ES", &GameData::ES);
    d.Field("JS", &GameData::JS);
    d.Field("WS", &GameData::WS);
    d.Field("BannerAd", &GameData::BannerAd);
    d.Field("MenuAd", &GameData::MenuAd);
    d.Field("LevelAd", &GameData::LevelAd);
    d.Field("ModeAd", &GameData::ModeAd);
    d.Field("CompAd", &GameData::CompAd);
    d.Field("FailAd", &GameData::FailAd);
    d.Field("HomeAd", &GameData::HomeAd);
    d.Field("PauseAd", &GameData::PauseAd);
    d.Field("SelectionAd", &GameData::SelectionAd);
    d.Field("LoadingAd", &GameData::LoadingAd);
    d.Field("RestartAd", &GameData::RestartAd);
    d.Field("GamePlayAd", &GameData::GamePlayAd);
    d.Field("AppOpenAd", &GameData::AppOpenAd);
    d.Field("AppID", &GameData::AppID);
    d.Field("AppOpen", &GameData::AppOpen);
    d.Field("Banner", &GameData::Banner);
    d.Field("BigBan", &GameData::BigBan);
    d.Field("Inter1", &GameData::Inter1);
    d.Field("Inter2", &GameData::Inter2);
    d.Field("Inter3", &GameData::Inter3);
    d.Field("Reward", &GameData::Reward);
    d.Field("NimboID", &GameData::NimboID);
    d.Field("PrivacyPolicyLink", &GameData::PrivacyPolicyLink);
    d.Field("RateUs", &GameData::RateUs);
    d.Field("moreGames", &GameData::moreGames);
    d.Field("Insta", &GameData::Insta);
    d.Field("Facebook", &GameData::Facebook);
}

}  // namespace game
