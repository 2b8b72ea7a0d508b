/*
 * Holds the process-wide content folder and turns content-relative names into paths and file text.
 * The folder is either set explicitly or discovered on the first Get and then remembered, so later
 * changes of working directory do not trigger a new search. ReadFile does not check names itself;
 * code that builds a path from a content name calls IsSafeName first.
 */
#include "engine/content/ContentRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string& Root() {
    static std::string root;
    return root;
}

std::string Discover() {
    if (const char* env = std::getenv("NN_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    // The root directory is its own parent, so without the check at the end of the body the walk
    // would not stop. If the working directory cannot be read, the path is empty and the loop is
    // skipped.
    for (fs::path p = fs::current_path(ec); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p / "content" / "settings.json", ec)) return (p / "content").string();
        if (p == p.parent_path()) break;
    }
    return "content";
}
}  // namespace

void ContentRoot::Set(std::string dir) { Root() = std::move(dir); }

const std::string& ContentRoot::Get() {
    // An empty string means "not chosen yet", so Set("") makes the next Get search again.
    if (Root().empty()) Root() = Discover();
    return Root();
}

std::string ContentRoot::Path(std::string_view relative) { return Get() + "/" + std::string(relative); }

std::optional<std::string> ContentRoot::ReadFile(std::string_view relative, std::string* error) {
    std::ifstream in(Path(relative), std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + Path(relative);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Checks one slash-separated part at a time: "ui/menu" yields "ui", then start moves to 3 and
// yields "menu". "a//b" fails on its empty middle part. Backslashes, colons and non-ASCII bytes
// fail the character test.
bool ContentRoot::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                            c == '-' || c == '.' || c == ' ';
            if (!ok) return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace engine
