#include "game/state/GameScriptSteps.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/AssetLibrary.h"
#include "engine/core/Log.h"
#include "engine/script/FieldPath.h"
#include "engine/script/ScriptRunner.h"
#include "game/state/GameData.h"
#include "game/state/GameManager.h"

namespace game {

using Json = nlohmann::ordered_json;
using engine::StepState;
using engine::StepStatus;

namespace {
constexpr const char* kRecordAsset = "gamedata";

using engine::step::NeedMembers;

using engine::step::Fail;

// Writes one record value; "" or what went wrong.
std::string WriteRecord(const std::string& path, const Json& value) {
    std::string err;
    GameData* record = ScriptRecord(&err);
    if (!record) return err;
    auto slot = engine::FieldPath::Find(*engine::RecordOf<GameData>(), record, path, &err);
    if (!slot) return err;
    if (slot->length) return fmt::format("'{}' is read-only", path);
    if (!engine::FieldPath::Write(*slot, value, &err)) return err;
    return "";
}
}  // namespace

GameData* ScriptRecord(std::string* error) {
    if (GameManager* gm = GameManager::instance(); gm && gm->GData) return gm->GData.get();
    std::string err;
    auto asset = engine::AssetLibrary::Get<GameData>(kRecordAsset, &err);
    if (!asset && error) *error = "no game record: " + err;
    return asset.get();  // the library keeps it for the run
}

bool ApplyScriptRecord(const Json& script) {
    if (!script.is_object() || !script.contains("record")) return true;
    const Json& entries = script["record"];
    if (!entries.is_object()) {
        engine::Log::Error("script: \"record\" must be an object of path: value");
        return false;
    }
    bool ok = true;
    for (auto& [path, value] : entries.items()) {
        const std::string err = WriteRecord(path, value);
        if (!err.empty()) {
            engine::Log::Error(fmt::format("script: record \"{}\": {}", path, err));
            ok = false;
        }
    }
    return ok;
}

void RegisterGameScriptSteps(engine::ScriptRunner& runner) {
    runner.RegisterStep(
        "record", {[](const Json& v) {
                       if (auto e = NeedMembers(v, {"path", "value"}); !e.empty()) return e;
                       return v["path"].is_string() ? std::string()
                                                    : std::string("\"path\" must be a string");
                   },
                   [](const Json& v, StepState& s, engine::ScriptRunner&) {
                       const std::string err = WriteRecord(v["path"].get<std::string>(), v["value"]);
                       return err.empty() ? StepStatus::Done : Fail(s, "a writable record value, got " + err);
                   }});
    runner.RegisterStep("expect_record",
                        {[](const Json& v) {
                             if (auto e = NeedMembers(v, {"path", "equals"}, {"tolerance"}); !e.empty())
                                 return e;
                             if (!v["path"].is_string()) return std::string("\"path\" must be a string");
                             if (v.contains("tolerance") && !v["tolerance"].is_number())
                                 return std::string("\"tolerance\" must be a number");
                             return std::string();
                         },
                         [](const Json& v, StepState& s, engine::ScriptRunner&) {
                             std::string err;
                             GameData* record = ScriptRecord(&err);
                             if (!record) return Fail(s, v["equals"].dump() + ", got " + err);
                             auto slot = engine::FieldPath::Find(*engine::RecordOf<GameData>(), record,
                                                                 v["path"].get<std::string>(), &err);
                             if (!slot) return Fail(s, v["equals"].dump() + ", got " + err);
                             const Json actual = engine::FieldPath::ToJson(*slot);
                             const double tolerance =
                                 v.contains("tolerance") ? v["tolerance"].get<double>() : 1e-4;
                             return engine::FieldPath::Equal(actual, v["equals"], tolerance)
                                        ? StepStatus::Done
                                        : Fail(s, v["equals"].dump() + ", got " + actual.dump());
                         },
                         true});
    runner.RegisterStep("select", {[](const Json& v) {
                                       if (auto e = NeedMembers(v, {}, {"episode", "level"}); !e.empty())
                                           return e;
                                       if (v.empty())
                                           return std::string("expected \"episode\" and/or \"level\"");
                                       for (const char* k : {"episode", "level"})
                                           if (v.contains(k) && !v[k].is_number_integer())
                                               return fmt::format("\"{}\" must be an integer", k);
                                       return std::string();
                                   },
                                   [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                       GameManager* gm = GameManager::instance();
                                       if (!gm) return Fail(s, "a live GameManager, got none");
                                       if (v.contains("episode"))
                                           gm->EpisodeSelected = v["episode"].get<int>();
                                       if (v.contains("level")) gm->LevelSelected = v["level"].get<int>();
                                       return StepStatus::Done;
                                   }});
}

}  // namespace game
