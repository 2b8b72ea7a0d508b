#pragma once
// One HTTP GET in flight or finished. The answer is either a network failure (no HTTP answer:
// refused, timed out, TLS refused, body too large, the asking object gone) with a message, or an
// HTTP status with the body text; the body is delivered for error statuses too. Everything here is
// read and written on the main thread; the transfer itself runs on the web worker.
//
//     auto request = Web::Get(url, {.owner = this});
//     co_await request->Wait();
//     if (request->NetworkError()) Log::Info("URL is not Valid"); else Use(request->Body());
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class WebRequest;

struct WebRequestOptions {
    static constexpr size_t kMaxBodyBytes = 1 << 20;  // 1 MiB: larger answers are network failures

    Ref<Component> owner{};                     // once it is gone the request ends with a network failure
    std::function<void(WebRequest&)> onDone{};  // main thread, phase 1; not called when the owner is gone
    double timeoutSeconds = 60.0;               // whole transfer; 0: no limit
    double connectTimeoutSeconds = 15.0;
    size_t maxBodyBytes = kMaxBodyBytes;  // may be lowered, never raised above kMaxBodyBytes
    int maxRedirects = 5;                 // http and https only
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    WebRequest(std::string url, WebRequestOptions options)
        : url_(std::move(url)), options_(std::move(options)) {}

    const std::string& Url() const { return url_; }
    bool Done() const { return done_; }
    // True when no HTTP answer came; Error() says why.
    bool NetworkError() const { return done_ && networkError_; }
    const std::string& Error() const { return error_; }
    int Status() const { return status_; }  // HTTP status; 0 until answered or on a network failure
    const std::string& Body() const { return body_; }
    // An HTTP answer with a 2xx status.
    bool Succeeded() const { return done_ && !networkError_ && status_ >= 200 && status_ < 300; }

    // Ends the request now with the network failure "aborted" (no callback).
    void Abort();
    // For timed routines: co_await request->Wait();
    WaitAwaiter Wait();

    const WebRequestOptions& Options() const { return options_; }

private:
    friend class WebSystem;
    friend class Web;
    void Finish(bool networkError, int status, std::string body, std::string error);

    std::string url_;
    WebRequestOptions options_;
    uint64_t id_ = 0;
    bool done_ = false;
    bool networkError_ = false;
    int status_ = 0;
    std::string body_;
    std::string error_;
};

}  // namespace engine
