#pragma once
// Validates a content folder: every JSON file parses, every scene and template builds.
#include <string>
#include <vector>

namespace engine {

class ContentChecker {
public:
    // The errors found (empty when all is well). Component types must be registered first.
    static std::vector<std::string> CheckAll(const std::string& contentDir);
};

}  // namespace engine
