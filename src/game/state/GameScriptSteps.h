#pragma once
// Script steps over the game record and the selection (docs/SCRIPTS.md):
//   {"record": {"path": "ES[2].levelsCompleted", "value": 1}}      writes a record value
//   {"expect_record": {"path": "EpisodeCompleted", "equals": 4}}    checks one ("tolerance" optional)
//   {"select": {"episode": 3, "level": 1}}                          sets GameManager's selection
// The record is GameManager.instance().GData once a game manager lives, else the content's record
// asset "gamedata".
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class ScriptRunner;
}

namespace game {

struct GameData;

void RegisterGameScriptSteps(engine::ScriptRunner& runner);
// Applies a script's "record" member ({"path": value, ...}) to the content's record asset before the
// first scene loads. False after logging one error line per bad entry (the good ones are applied).
bool ApplyScriptRecord(const nlohmann::ordered_json& script);
// The record the steps act on; null (with `error` set) when the content has none.
GameData* ScriptRecord(std::string* error);

}  // namespace game
