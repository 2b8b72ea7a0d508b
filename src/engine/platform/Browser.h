#pragma once
// Opening a link in the system browser. Only http and https URLs with a valid host are accepted;
// the launcher is started without a shell, with the URL as one argument (xdg-open URL), so nothing in
// the URL is ever interpreted. Anything else is refused with one error line. Headless runs (and runs
// without a Browser service) log "open url: URL" instead of opening it.
//
// As a service: runtime.AddSubsystem(std::make_unique<Browser>(BrowserDef{.headless = false}));
// from game code: Browser::Open(GData.RateUs);
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "engine/core/Subsystem.h"

namespace engine {

struct BrowserDef {
    bool headless = true;
    std::string launcher = "xdg-open";  // looked up on PATH; receives the URL as its only argument
};

class Browser final : public Subsystem {
public:
    explicit Browser(BrowserDef def = {});
    ~Browser() override;
    const char* Name() const override { return "browser"; }

    // True when the URL was handed to the launcher (or logged, headless).
    static bool Open(std::string_view url);
    // Empty when the URL may be opened, else why not ("only http and https links are opened").
    static std::string Check(std::string_view url);

    // Reaps finished launcher processes so none is left a zombie.
    void EndFrame() override;

private:
    bool Launch(const std::string& url);
    void Reap();

    BrowserDef def_;
    std::vector<pid_t> children_;
};

}  // namespace engine
