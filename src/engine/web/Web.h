#pragma once
// Web requests for game code. Needs a WebSystem registered with the runtime; without one the request
// ends at once with a network failure (and one error line).
#include <memory>
#include <string>

#include "engine/web/WebRequest.h"

namespace engine {

class Web {
public:
    static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
    // Whether a web service runs (a runtime without one, like a unit test's, has no network).
    static bool Available();
};

}  // namespace engine
