#pragma once
// Finds the content folder wherever the program was started from: the folder given on the command
// line, $NN_CONTENT_DIR, the installed data folder next to the executable (<prefix>/bin ->
// <prefix>/share/ninenights/content), the source tree the build came from, or a "content" folder
// above the working directory.
#include <string>
#include <vector>

namespace ninenights {

struct ContentLocation {
    std::string dir;                     // empty when none was found
    std::vector<std::string> searched;   // every place looked at, in order
    std::string error;                   // a line for people when dir is empty
};

// `given` is the --content value (empty when not given): it must hold settings.json.
ContentLocation LocateContent(const std::string& given);

// The scenes a player could start: those listed in settings.json, then any other scene file.
std::vector<std::string> AvailableScenes(const std::string& contentDir, const std::vector<std::string>& listed);

}  // namespace ninenights
