/*
 * Turns a named scene file into a list of detached root objects, all or nothing. Build and Check
 * share BuildScene and differ in what they do with the errors: one logs them, the other returns
 * them and lets the built objects go. Problems with the name, the file or its outer shape stop at
 * once, while problems inside the objects accumulate in one ContentBuilder so a single run can
 * report several.
 */
#include "engine/content/ContentScenes.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"

namespace engine {

// Looks only for the file, without parsing it, so a scene that exists can still fail to build.
bool ContentScenes::Exists(const std::string& name) const {
    std::error_code ec;
    return ContentRoot::IsSafeName(name) &&
           std::filesystem::is_regular_file(ContentRoot::Path("scenes/" + name + ".json"), ec);
}

// An engaged but empty list is a valid result, for a scene whose "objects" array is empty; nullopt
// means at least one error was appended to `errors`.
std::optional<std::vector<std::unique_ptr<SceneObject>>> ContentScenes::BuildScene(const std::string& name,
                                                                                  std::vector<std::string>& errors) {
    const std::string file = "scenes/" + name + ".json";
    if (!ContentRoot::IsSafeName(name)) {
        errors.push_back("scene name '" + name + "' is not a valid content name");
        return std::nullopt;
    }
    std::string err;
    auto text = ContentRoot::ReadFile(file, &err);
    if (!text) {
        errors.push_back(file + ": " + err);
        return std::nullopt;
    }
    nlohmann::ordered_json j;
    try {
        j = nlohmann::ordered_json::parse(*text);
    } catch (const std::exception& e) {
        errors.push_back(file + ": malformed JSON: " + e.what());
        return std::nullopt;
    }
    ContentBuilder b(file);
    // The order of the tests matters: operator[] on a non-const JSON object would insert a null
    // member for a missing key, so contains runs first.
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        errors.push_back(file + ": a scene is a JSON object with an \"objects\" array");
        return std::nullopt;
    }
    // An unknown member does not stop the build, but the error it records makes the Ok test below
    // reject the scene.
    for (auto& [k, v] : j.items())
        if (k != "objects" && k != "name" && k != "comment") b.AddError("(scene)", "unknown scene member '" + k + "'");
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (const auto& o : j["objects"])
        if (auto built = b.BuildObject(o)) roots.push_back(std::move(built));
    // References are resolved after all roots are built, so an object may refer to one that comes
    // later in the array. The raw pointers stay valid when the list is returned, because moving a
    // unique_ptr does not move the object it owns.
    std::vector<SceneObject*> raw;
    for (auto& r : roots) raw.push_back(r.get());
    b.Resolve(raw, true);
    if (!b.Ok()) {
        errors.insert(errors.end(), b.Errors().begin(), b.Errors().end());
        return std::nullopt;
    }
    return roots;
}

std::optional<std::vector<std::unique_ptr<SceneObject>>> ContentScenes::Build(const std::string& name) {
    std::vector<std::string> errors;
    auto roots = BuildScene(name, errors);
    for (const auto& e : errors) Log::Error(e);
    return roots;
}

std::vector<std::string> ContentScenes::Check(const std::string& name) {
    std::vector<std::string> errors;
    BuildScene(name, errors);
    return errors;
}

}  // namespace engine
