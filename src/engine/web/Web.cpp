/*
 * Passes requests to the running WebSystem, or hands back one that has already failed.
 */
#include "engine/web/Web.h"

#include "engine/core/Log.h"
#include "engine/web/WebSystem.h"

namespace engine {

std::shared_ptr<WebRequest> Web::Get(std::string url, WebRequestOptions options) {
    if (WebSystem* s = WebSystem::Get()) return s->Start(std::move(url), std::move(options));
    Log::Error("web: GET " + url + ": no web service is running");
    // Never null, so callers can test Done() and NetworkError() either way; onDone isn't called
    // here.
    auto r = std::make_shared<WebRequest>(std::move(url), std::move(options));
    r->Finish(true, 0, {}, "no web service is running");
    return r;
}

bool Web::Available() { return WebSystem::Get() != nullptr; }

}  // namespace engine
