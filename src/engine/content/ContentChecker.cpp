/*
 * Points the shared content root at a folder, drops the cached settings, templates and assets so
 * nothing read from another folder is reused, then collects problems as text. One pass parses the
 * JSON files; a second builds the scenes and templates and discards the results. The content root
 * stays on the checked folder after the call returns.
 */
#include "engine/content/ContentChecker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/AssetLibrary.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/ContentScenes.h"
#include "engine/content/ContentSettings.h"
#include "engine/content/TemplateLibrary.h"

namespace engine {

namespace fs = std::filesystem;

std::vector<std::string> ContentChecker::CheckAll(const std::string& dir) {
    std::vector<std::string> errors;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {dir + ": not a content folder"};
    ContentRoot::Set(dir);
    ContentSettings::Reload();
    TemplateLibrary::Clear();
    AssetLibrary::Clear();
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // Directory iteration order is unspecified; sorting keeps the error list in the same order
    // between runs.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = nlohmann::ordered_json::parse(ss.str(), nullptr, false);
        if (j.is_discarded()) errors.push_back(fs::relative(f, dir).string() + ": malformed JSON");
    }
    // Building waits until all the files found have parsed, so syntax errors are not mixed with
    // build errors that may merely follow from them.
    if (!errors.empty()) return errors;
    for (const fs::path& f : files) {
        const fs::path rel = fs::relative(f, dir);
        const std::string top = rel.begin()->string();
        // For templates/enemies/orc.json, top is "templates" and name becomes "enemies/orc", the
        // form the libraries take.
        std::string name = rel.lexically_relative(top).replace_extension("").generic_string();
        if (top == "scenes") {
            auto e = ContentScenes::Check(name);
            errors.insert(errors.end(), e.begin(), e.end());
        } else if (top == "templates") {
            std::string err;
            auto t = TemplateLibrary::Get(name, &err);
            if (!t) {
                errors.push_back(err);
                continue;
            }
            auto built = t->Build(err);
            if (!built) errors.push_back(err);
        }
    }
    return errors;
}

}  // namespace engine
