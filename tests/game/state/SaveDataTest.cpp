// The save service and the game manager's selection, over the real record asset and bootstrap template.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/json/RecordJson.h"
#include "game/state/GameManager.h"
#include "game/state/GameTestRuntime.h"
#include "game/state/SaveData.h"

using game::GameData;
using game::GameManager;
using game::SaveData;
using gametest::GameTestRuntime;

namespace {

std::string StoredDocument(GameTestRuntime& t) {
    return t.store->GetString(SaveData::GameDataKey);
}

// A document as an older version wrote it: no AppOpenAd, fewer weapons and episodes than the content.
std::string OlderDocument() {
    // Covers the ways a document can differ from the record: members left out, arrays shorter than
    // the content's, an empty array, a null string, and "Removed", which the record has no field
    // for. EpisodeCompleted 2 points at the third ES entry, whose levelsCompleted of 2 becomes the
    // selected level.
    return R"({"Music":0.25,"Sound":0.5,"EpisodeCompleted":2,"Ammos":[7,8],"WeaponUnlock":[1,1],)"
           R"("ES":[{"totallevels":2,"levelsCompleted":1},{"totallevels":2,"levelsCompleted":0},)"
           R"({"totallevels":3,"levelsCompleted":2}],"JS":[{"Journals":[1]}],"WS":[],"RateUs":null,"Removed":5})";
}

}  // namespace

TEST(SaveData, FirstRunLogsNoSavedDataAndSelectsTheContentEpisodeAndLevel) {
    GameTestRuntime t;
    // The record is edited before Bootstrap because the services take their starting state from
    // it; a change made later would miss the load and the first selection.
    auto record = t.Record();
    ASSERT_TRUE(record);
    record->EpisodeCompleted = 2;  // as authored content might say
    record->ES[2].levelsCompleted = 1;
    t.Bootstrap();
    EXPECT_TRUE(t.log.Contains("No Saved Data Found"));
    EXPECT_FALSE(t.log.ContainsPrefix("Save Data is "));
    t.Frames(1);
    GameManager* gm = GameManager::instance();
    ASSERT_NE(gm, nullptr);
    // This compares the object itself, not its values: the manager must hold the very record the
    // save service loads into, or the two would drift apart.
    EXPECT_EQ(gm->GData, record);
    EXPECT_EQ(SaveData::Instance()->G_Data, record);  // one record for both
    EXPECT_EQ(gm->EpisodeSelected, 2);
    EXPECT_EQ(gm->LevelSelected, 1);
    EXPECT_EQ(gm->VibratiopnState, record->Vibration);
    EXPECT_FALSE(t.store->HasKey(SaveData::GameDataKey));  // loading never writes
}

TEST(SaveData, OlderDocumentKeepsMissingFieldsAndReplacesArraysWhole) {
    GameTestRuntime t;
    auto record = t.Record();
    // The older document has no such member, so the value set here has to come through the load
    // untouched.
    record->AppOpenAd = false;  // the content value a newer version would ship
    const size_t contentWeapons = record->WS.size();
    // Guards the premise of the WS check below: with weapons in the content, an empty list after
    // loading can only mean the array was replaced and not merged.
    ASSERT_GT(contentWeapons, 2u);
    t.store->SetString(SaveData::GameDataKey, OlderDocument());
    t.Bootstrap();
    EXPECT_TRUE(t.log.Contains("Save Data is " + OlderDocument()));
    EXPECT_FALSE(record->AppOpenAd);
    EXPECT_FLOAT_EQ(record->Music, 0.25f);
    EXPECT_EQ(record->Ammos, (std::vector<int>{7, 8}));
    EXPECT_EQ(record->ES.size(), 3u);
    EXPECT_TRUE(record->WS.empty());
    ASSERT_EQ(record->JS.size(), 1u);
    EXPECT_EQ(record->JS[0].Journals, std::vector<int>{1});
    // Elements are built fresh: members the document leaves out take the type's defaults.
    EXPECT_EQ(record->ES[0].EnemiesKilledInEachEpisode, 0);
    // A null in the document reads as an empty string, the counterpart of saving an unset string
    // as null.
    EXPECT_TRUE(record->RateUs.empty());
    t.Frames(1);
    EXPECT_EQ(GameManager::instance()->EpisodeSelected, 2);
    EXPECT_EQ(GameManager::instance()->LevelSelected, 2);
}

// Index 9 is one past the last episode, 8. The clamp is written back into the record as well as
// used for the selection, so the level comes from ES[8], here 3.
TEST(SaveData, AllEpisodesCompletedIsClampedToTheLastEpisode) {
    GameTestRuntime t;
    auto record = t.Record();
    record->EpisodeCompleted = 9;
    record->ES[8].levelsCompleted = 3;
    t.Bootstrap();
    t.Frames(1);
    EXPECT_EQ(record->EpisodeCompleted, 8);
    EXPECT_EQ(GameManager::instance()->EpisodeSelected, 8);
    EXPECT_EQ(GameManager::instance()->LevelSelected, 3);
}

// Only the upper end is clamped. A negative index stays as the selected episode, the level falls
// back to 0 and exactly one error is logged, so code that indexes ES with the selection has to
// allow for -1.
TEST(SaveData, SelectedEpisodeOutsideTheEpisodeListIsAContentError) {
    GameTestRuntime t;
    auto record = t.Record();
    record->EpisodeCompleted = -1;
    t.Bootstrap();
    t.Frames(1);
    EXPECT_EQ(GameManager::instance()->EpisodeSelected, -1);
    EXPECT_EQ(GameManager::instance()->LevelSelected, 0);
    EXPECT_EQ(t.log.CountSeverity(engine::Severity::Error), 1u);
}

TEST(SaveData, SavingTwiceWithoutChangeStoresTheSameTextAndLogsIt) {
    GameTestRuntime t;
    t.Bootstrap();
    SaveData* save = SaveData::Instance();
    ASSERT_NE(save, nullptr);
    save->SaveDataLocally();
    const std::string first = StoredDocument(t);
    // A count of 1 also shows that starting up without a saved game flushes nothing.
    EXPECT_EQ(t.store->FlushCount(), 1);
    save->SaveDataLocally();
    EXPECT_EQ(StoredDocument(t), first);
    // An unchanged document is still flushed and logged; saving has no shortcut for equal text
    // here.
    EXPECT_EQ(t.store->FlushCount(), 2);
    EXPECT_EQ(t.log.Count("Game Saved Data" + first), 2u);
    // The document has to stay on one line, as it is logged whole behind its prefix.
    EXPECT_EQ(first.find('\n'), std::string::npos);
}

TEST(SaveData, DocumentHasEveryFieldInOrderWithUnsetStringsAsNull) {
    GameTestRuntime t;
    t.Bootstrap();
    GameData& g = *SaveData::Instance()->G_Data;
    // Starting from a default record makes the expected text independent of the authored content.
    // The reference names the shared record, so the assignment changes what the service saves.
    g = GameData{};
    g.Music = 0.6f;
    g.Diamonds = 12.5f;
    g.EpisodeCompleted = 3;
    g.Ammos = {60, 24};
    g.WeaponUnlock = {1, 0};
    // Filled by position, so reordering the members of Episodesstats would put these numbers under
    // other names: 2 is totallevels, 1 levelsCompleted, 61 timeSpend and 0.1 Score.
    g.ES = {game::Episodesstats{2, 1, 4, 5, 61.0f, 0.1f}};
    g.JS = {game::Journalsstats{{1, 0}}};
    game::WeaponStats w;
    w.WeaponName = "Pistol";
    w.AmmoClip = {12, 15};
    w.Damage = {20.0f, 25.5f};
    w.PriceOfAmmos = {40};
    g.WS = {w};
    g.AppOpenAd = false;
    g.AppID = "app";
    g.RateUs = "https://x.example/\"q\"";
    SaveData::Instance()->SaveDataLocally();
    // The text is compared exactly, so a new, renamed or moved field has to be changed here too.
    // Floats take their shortest form (0.6f is 0.6, 61.0f is 61), an unset string is null, an
    // empty array is [] and quotes inside a string are escaped.
    const std::string expected =
        R"({"Music":0.6,"Sound":1,"ThreeDSound":1,"MouseSensitivity":1,"Vibration":true,"Shadow":true,)"
        R"("AmbientOcculusion":true,"MotionBlur":false,"RemoveAds":false,"QualityLevel":2,"TotalScores":0,)"
        R"("Diamonds":12.5,"NoOfMedicBox":0,"EpisodeCompleted":3,"Ammos":[60,24],"WeaponUnlock":[1,0],)"
        R"("ES":[{"totallevels":2,"levelsCompleted":1,"EnemiesKilledInEachEpisode":4,"DiamondsInEachEpisode":5,)"
        R"("timeSpend":61,"Score":0.1}],"JS":[{"Journals":[1,0]}],)"
        R"("WS":[{"WeaponName":"Pistol","currentAmmoLevel":0,"currentDamageLevel":0,"minAmmoClip":0,)"
        R"("MaxAmmoClip":0,"minDamage":0,"MaxDamage":0,"AmmoClip":[12,15],"Damage":[20,25.5],)"
        R"("PriceOfAmmos":[40],"PriceOfDamage":[]}],)"
        R"("BannerAd":true,"MenuAd":true,"LevelAd":true,"ModeAd":true,"CompAd":true,"FailAd":true,)"
        R"("HomeAd":true,"PauseAd":true,"SelectionAd":true,"LoadingAd":true,"RestartAd":true,)"
        R"("GamePlayAd":true,"AppOpenAd":false,"AppID":"app","AppOpen":null,"Banner":null,"BigBan":null,)"
        R"("Inter1":null,"Inter2":null,"Inter3":null,"Reward":null,"NimboID":null,"PrivacyPolicyLink":null,)"
        R"("RateUs":"https://x.example/\"q\"","moreGames":null,"Insta":null,"Facebook":null})";
    EXPECT_EQ(StoredDocument(t), expected);
    EXPECT_TRUE(t.log.Contains("Game Saved Data" + expected));
}

TEST(SaveData, SavedDocumentReadsBackIntoAnEqualRecord) {
    GameTestRuntime t;
    t.Bootstrap();
    SaveData* save = SaveData::Instance();
    // 0.1f has no exact binary value, so it comes back equal only if the text carries enough
    // digits.
    save->G_Data->Diamonds = 0.1f;
    save->G_Data->ES[4].timeSpend = 1234.5f;
    save->G_Data->WS[1].currentDamageLevel = 2;
    save->SaveDataLocally();
    const std::string text = StoredDocument(t);
    GameData copy;
    ASSERT_TRUE(engine::FromJson(copy, text));
    // The copy starts from defaults, so equal text means that each saved value was read back,
    // nested entries included.
    EXPECT_EQ(engine::ToJson(copy), text);
}

TEST(SaveData, UnreadableDocumentChangesNothingAndIsKeptUnderABackupKey) {
    struct Case {
        const char* name;
        std::string text;
    };
    // In the second case the valid Diamonds comes before the bad ES member. A reader that applied
    // members as it met them would leave 99 in the record, so this demands all or nothing. The
    // last case is valid JSON but has an array at the top.
    const Case cases[] = {
        {"not json", R"({"Diamonds": 99, "Ammos": [1, 2)"},
        {"wrong member type", R"({"Diamonds": 99, "ES": [{"levelsCompleted": "two"}]})"},
        {"not an object", "[1, 2, 3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameTestRuntime t;
        auto record = t.Record();
        // Taken before Bootstrap, so it is the content as shipped and serves twice: the failed
        // load must leave it alone, and the later save must write exactly this text.
        const std::string before = engine::ToJson(*record);
        t.store->SetString(SaveData::GameDataKey, c.text);
        t.Bootstrap();
        EXPECT_EQ(engine::ToJson(*record), before);
        EXPECT_EQ(t.store->GetString(SaveData::kBackupKey), c.text);
        EXPECT_GE(t.store->FlushCount(), 1);  // the backup is on disk before anything else is saved
        EXPECT_TRUE(t.log.ContainsPrefix(
            "SaveData: the unreadable saved game was kept under \"gameDatakey.unreadable\""));
        EXPECT_FALSE(t.log.ContainsPrefix("Save Data is "));
        // Playing on and saving overwrites the main entry but never the backup.
        SaveData::Instance()->SaveDataLocally();
        EXPECT_EQ(StoredDocument(t), before);
        EXPECT_EQ(t.store->GetString(SaveData::kBackupKey), c.text);
    }
}

TEST(SaveData, ALaterDifferentUnreadableDocumentGetsItsOwnBackup) {
    GameTestRuntime t;
    // The first backup place is taken by different text, so the new broken document must go under
    // the next free key, with ".2" added, and leave the earlier one as it is.
    t.store->SetString(SaveData::kBackupKey, "older broken text");
    t.store->SetString(SaveData::GameDataKey, "{broken");
    t.Bootstrap();
    EXPECT_EQ(t.store->GetString(SaveData::kBackupKey), "older broken text");
    EXPECT_EQ(t.store->GetString(std::string(SaveData::kBackupKey) + ".2"), "{broken");
    // The same text again is not copied a second time.
    SaveData::Instance()->UpdateDataLocally();
    // Nothing was saved in between, so the main entry still holds "{broken" and the second load
    // meets it again. Without a comparison against the backups already kept, each start would add
    // another copy.
    EXPECT_FALSE(t.store->HasKey(std::string(SaveData::kBackupKey) + ".3"));
}

TEST(SaveData, EntryOfTheWrongTypeIsKeptAndTheRecordUnchanged) {
    GameTestRuntime t;
    auto record = t.Record();
    const std::string before = engine::ToJson(*record);
    // An integer where a string belongs counts as unreadable too. Its backup keeps the stored
    // type, which is why it is read back with GetInt.
    t.store->SetInt(SaveData::GameDataKey, 7);
    t.Bootstrap();
    EXPECT_EQ(engine::ToJson(*record), before);
    EXPECT_EQ(t.store->GetInt(SaveData::kBackupKey), 7);
}

TEST(SaveData, ADuplicateReloadsTheLastSavedDocumentAndRemovesItsObject) {
    GameTestRuntime t;
    t.Bootstrap();
    SaveData* first = SaveData::Instance();
    first->G_Data->Diamonds = 30;
    first->SaveDataLocally();
    // Neither this change nor the next is saved, so both are lost when the duplicate loads the
    // stored document into the shared record: Diamonds goes from 5 back to 30 and the ammo level
    // from 3 to 0.
    first->G_Data->Diamonds = 5;  // an upgrade bought since the last save
    first->G_Data->WS[0].currentAmmoLevel = 3;
    engine::SceneObject* again = t.Bootstrap();  // entering the scene that holds the save service again
    EXPECT_FLOAT_EQ(first->G_Data->Diamonds, 30.0f);
    EXPECT_EQ(first->G_Data->WS[0].currentAmmoLevel, 0);
    // A Ref turns false once its object is destroyed, so it can be asked after the frame that
    // removes the duplicates, when a raw pointer would dangle.
    engine::Ref<engine::SceneObject> duplicateSave(again->Find("SaveData"));
    engine::Ref<engine::SceneObject> duplicateManager(again->Find("GameManager"));
    t.Frames(1);
    EXPECT_FALSE(duplicateSave);
    EXPECT_FALSE(duplicateManager);
    // The first service stays the registered one; the duplicate must not take its place or clear
    // it on the way out.
    EXPECT_EQ(SaveData::Instance(), first);
    EXPECT_NE(GameManager::instance(), nullptr);
}

TEST(SaveData, ServicesSurviveSceneChanges) {
    GameTestRuntime t;
    ASSERT_TRUE(t.LoadScene("Splash"));
    t.Frames(1);
    SaveData* save = SaveData::Instance();
    GameManager* gm = GameManager::instance();
    ASSERT_TRUE(save && gm);
    ASSERT_TRUE(t.LoadScene("MainMenu"));
    t.Frames(1);
    EXPECT_EQ(SaveData::Instance(), save);
    EXPECT_EQ(GameManager::instance(), gm);
    // With an empty store each load would log this line, so a single one shows that the second
    // scene did not load the record again.
    EXPECT_EQ(t.log.Count("No Saved Data Found"), 1u);
}

TEST(SaveData, ChangeSceneLoadsAtTheEndOfTheFrame) {
    GameTestRuntime t;
    ASSERT_TRUE(t.LoadScene("Splash"));
    t.Frames(1);
    GameManager::instance()->ChangeScene("Loading");
    // ChangeScene only records the request: code after the call still runs in the old scene, and
    // the new one is active once the frame has ended.
    EXPECT_EQ(t.Rt().Scenes().ActiveSceneName(), "Splash");
    t.Frames(1);
    EXPECT_EQ(t.Rt().Scenes().ActiveSceneName(), "Loading");
}
