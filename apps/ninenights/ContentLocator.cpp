/*
 * Settles which folder the game reads its content from, and which scenes in it can be started. A
 * folder given by the caller is tested alone, with no fallback; otherwise candidates are gathered
 * in order of preference and the first that holds a regular settings.json wins. A probe that fails
 * counts as no content there, and the places tried end up in the message for people.
 */
#include "ContentLocator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

namespace ninenights {

namespace fs = std::filesystem;

namespace {
bool HoldsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "settings.json", ec);
}

fs::path ExecutableDir() {
    std::error_code ec;
    // On failure the result is an empty path, and the caller then leaves out the two candidates
    // next to the executable.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

std::string Clean(const fs::path& p) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return (ec ? p : canonical).lexically_normal().string();
}
}  // namespace

ContentLocation LocateContent(const std::string& given) {
    ContentLocation out;
    if (!given.empty()) {
        out.searched.push_back(given);
        if (HoldsContent(given)) {
            out.dir = given;
        } else {
            out.error = fmt::format("--content {}: no settings.json there; give the folder that holds the game's "
                                    "settings.json, scenes/ and templates/",
                                    given);
        }
        return out;
    }

    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("NN_CONTENT_DIR"); env && *env) candidates.emplace_back(env);
    if (const fs::path exeDir = ExecutableDir(); !exeDir.empty()) {
        candidates.push_back(exeDir.parent_path() / "share" / "ninenights" / "content");
        candidates.push_back(exeDir / "content");
    }
#ifdef NN_SOURCE_CONTENT_DIR
    candidates.emplace_back(NN_SOURCE_CONTENT_DIR);
#endif
#ifdef NN_INSTALL_CONTENT_DIR
    candidates.emplace_back(NN_INSTALL_CONTENT_DIR);
#endif
    std::error_code ec;
    // Started in /a/b, this adds /a/b/content, /a/content and /content. The root is its own
    // parent, so without the break the walk would never end.
    for (fs::path p = fs::current_path(ec); !ec && !p.empty(); p = p.parent_path()) {
        candidates.push_back(p / "content");
        if (p == p.parent_path()) break;
    }

    for (const auto& c : candidates) {
        const std::string shown = Clean(c);
        // Different candidates can clean to one path, for instance when the program is started
        // from its own folder; such a path is tested and listed once.
        if (std::find(out.searched.begin(), out.searched.end(), shown) != out.searched.end()) continue;
        out.searched.push_back(shown);
        if (HoldsContent(c)) {
            out.dir = shown;
            return out;
        }
    }
    std::string places;
    for (const auto& s : out.searched) places += "\n  " + s;
    out.error = fmt::format("no game content found (a folder with settings.json); looked in:{}\n"
                            "pass --content DIR, or set NN_CONTENT_DIR",
                            places);
    return out;
}

std::vector<std::string> AvailableScenes(const std::string& contentDir, const std::vector<std::string>& listed) {
    std::vector<std::string> scenes = listed;
    std::vector<std::string> others;
    std::error_code ec;
    // A missing scenes folder only sets ec and leaves nothing to iterate, so the listed names come
    // back alone.
    for (const auto& entry : fs::directory_iterator(fs::path(contentDir) / "scenes", ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        if (std::find(scenes.begin(), scenes.end(), name) == scenes.end()) others.push_back(name);
    }
    // Directory order is unspecified; sorting gives the unlisted scenes a stable order behind the
    // listed ones.
    std::sort(others.begin(), others.end());
    scenes.insert(scenes.end(), others.begin(), others.end());
    return scenes;
}

}  // namespace ninenights
