#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Browser.h"

using namespace engine;

TEST(Browser, RefusesAnythingButPlainHttpLinks) {
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript:alert(document.cookie)",
        "data:text/html,<script>x</script>",
        "ftp://example.com/file",
        "mailto:someone@example.com",
        "http://x;rm -rf /",
        "http://x;rm",
        "$(reboot)",
        "`reboot`",
        "https://example.com/`reboot`",
        "http://example.com/a b",
        "http://example.com/\nsecond line",
        "http://example.com/\x1b[2J",
        "http://exa_mple.com/",
        "http://-bad.com/",
        "http:/example.com",
        "http://",
        "http://:80/",
        "http://user:pass@example.com/",
        "http://example.com:0/",
        "http://example.com:65536/",
        "http://example.com:80a/",
        "http://[not:ipv6/",
        "https://example.com/\"quoted\"",
        "https://example.com/a|b",
        "https://ex\xc3\xa4mple.com/",
        "//example.com/",
        " https://example.com/",
    };
    for (const char* url : refused) {
        CaptureSink log;
        EXPECT_FALSE(Browser::Open(url)) << url;
        EXPECT_EQ(log.Lines().size(), 1u) << url;
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u) << url;
        EXPECT_TRUE(log.ContainsPrefix("open url refused (")) << url;
        for (const LogLine& l : log.Lines())
            for (char c : l.text)
                EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "control character logged for " << url;
    }
}

TEST(Browser, AcceptsHttpAndHttpsLinks) {
    const char* accepted[] = {
        "https://example.com",
        "http://example.com/",
        "HTTPS://Example.COM/path/to?q=1&r=2#frag",
        "https://play.example.com/store/apps/details?id=com.example.game",
        "http://127.0.0.1:8080/x",
        "http://[::1]:8080/",
        "https://example.com./",
        "https://example.com/a;b=$c(d)*e+f,g'h!",
    };
    for (const char* url : accepted) EXPECT_EQ(Browser::Check(url), "") << url;
}

TEST(Browser, HeadlessLogsInsteadOfOpening) {
    CaptureSink log;
    {
        Runtime runtime;
        runtime.AddSubsystem(std::make_unique<Browser>(BrowserDef{.headless = true}));
        EXPECT_TRUE(Browser::Open("https://example.com/rate"));
    }
    EXPECT_TRUE(Browser::Open("https://example.com/norun"));  // no runtime: never opens either
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "open url: https://example.com/rate");
    EXPECT_EQ(log.Lines()[0].severity, Severity::Info);
}

TEST(Browser, LauncherGetsTheUrlAsOneUninterpretedArgument) {
    const auto dir = std::filesystem::temp_directory_path() / ("nn_browser_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "launcher.sh", out = dir / "args.txt";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \"" << out.string()
          << ".tmp\" \"" << out.string() << "\"\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string url = "https://example.com/a?x=1&y=$HOME;z=$(id)*";
    CaptureSink log;
    {
        Runtime runtime;
        runtime.AddSubsystem(
            std::make_unique<Browser>(BrowserDef{.headless = false, .launcher = script.string()}));
        ASSERT_TRUE(Browser::Open(url));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline) {
            runtime.Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(std::filesystem::exists(out));
        std::stringstream got;
        got << std::ifstream(out).rdbuf();
        EXPECT_EQ(got.str(), "1|" + url);
    }
    {
        Runtime runtime;
        runtime.AddSubsystem(
            std::make_unique<Browser>(BrowserDef{.headless = false, .launcher = "/nonexistent/opener"}));
        EXPECT_FALSE(Browser::Open("https://example.com/"));
        EXPECT_TRUE(log.ContainsPrefix("open url: cannot start /nonexistent/opener"));
    }
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    std::filesystem::remove_all(dir);
}
