#pragma once
// Where the content folder is: set by the program (--content), else $NN_CONTENT_DIR, else the first
// "content" folder holding settings.json found from the working directory upward.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ContentRoot {
public:
    static void Set(std::string dir);
    static const std::string& Get();
    // dir + "/" + relative
    static std::string Path(std::string_view relative);
    // Reads a whole file under the content root; nothing (and `error` set) when it cannot be read.
    static std::optional<std::string> ReadFile(std::string_view relative, std::string* error = nullptr);
    // Content names become file names: letters, digits, '_', '-', '.', ' ' and '/' between parts; no
    // "..", no leading '/'.
    static bool IsSafeName(std::string_view name);
};

}  // namespace engine
