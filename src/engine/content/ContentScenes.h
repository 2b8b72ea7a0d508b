#pragma once
// Scenes from content/scenes/NAME.json:
//   { "objects": [ {object}, {"template": "zombie", ...overrides}, ... ] }
// A scene with any error is not loaded at all; every error is logged.
#include <string>

#include "engine/core/SceneManager.h"

namespace engine {

class ContentScenes final : public SceneSource {
public:
    bool Exists(const std::string& name) const override;
    std::optional<std::vector<std::unique_ptr<SceneObject>>> Build(const std::string& name) override;
    // Builds and discards; the errors are returned instead of logged.
    static std::vector<std::string> Check(const std::string& name);

private:
    static std::optional<std::vector<std::unique_ptr<SceneObject>>> BuildScene(const std::string& name,
                                                                              std::vector<std::string>& errors);
};

}  // namespace engine
