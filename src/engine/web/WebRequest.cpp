/*
 * Holds the state changes of a request: finishing, aborting and waiting.
 */
#include "engine/web/WebRequest.h"

#include "engine/web/WebSystem.h"

namespace engine {

void WebRequest::Finish(bool networkError, int status, std::string body, std::string error) {
    done_ = true;
    networkError_ = networkError;
    // A network failure has no HTTP status, whatever the caller passed.
    status_ = networkError ? 0 : status;
    body_ = std::move(body);
    error_ = std::move(error);
}

void WebRequest::Abort() {
    if (done_) return;
    auto keep = shared_from_this();  // the service may hold the last reference
    if (WebSystem* s = WebSystem::Get()) s->Cancel(id_);
    Finish(true, 0, {}, "aborted");
}

WaitAwaiter WebRequest::Wait() {
    // The lambda's shared pointer keeps the request alive while a routine waits on it.
    return WaitUntil([self = shared_from_this()] { return self->Done(); });
}

}  // namespace engine
