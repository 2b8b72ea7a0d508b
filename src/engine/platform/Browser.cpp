/*
 * Vets a link and passes it to an external launcher program as a child process. Open runs Check
 * first, then looks for a Browser in the current Runtime; with none, or a headless one, it only
 * logs the link and still reports success. Otherwise Launch spawns the child and keeps its pid in
 * children_, the one piece of state that changes. Reap later removes finished pids from that list
 * without blocking, from EndFrame and from the destructor. Check uses no object state, so it works
 * without a service.
 */
#include "engine/platform/Browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

extern char** environ;

namespace engine {

namespace {

constexpr size_t kMaxUrl = 2048;

// The cast matters: isalnum is undefined for negative values, which bytes above 0x7f become where
// char is signed.
bool IsAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A DNS name (labels of letters, digits and inner hyphens) or a dotted IPv4 address.
bool IsHostName(std::string_view h) {
    if (h.empty() || h.size() > 253) return false;
    size_t start = 0;
    // The test is <= so that the empty label after a final dot is still seen. For "a." the second
    // pass has start 2, end 2 and passes; in "a..b" the empty label ends at 2, not at the end, and
    // is refused.
    while (start <= h.size()) {
        const size_t end = std::min(h.find('.', start), h.size());
        const std::string_view label = h.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            // A single trailing dot ("example.com.") is a valid absolute name.
            if (!(label.empty() && end == h.size() && start > 0)) return false;
        }
        for (char c : label)
            if (!IsAlnum(c) && c != '-') return false;
        start = end + 1;
    }
    return true;
}

bool IsIpv6Literal(std::string_view h) {  // inside the brackets
    if (h.size() < 2 || h.size() > 45) return false;
    int colons = 0;
    for (char c : h) {
        if (c == ':')
            ++colons;
        else if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.')
            return false;
    }
    return colons >= 2;
}

// Makes refused input fit for one log line: a newline becomes \x0a, and text past 200 bytes is cut
// and marked with dots.
std::string Printable(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    if (s.size() > 200) out += "...";
    return out;
}

}  // namespace

std::string Browser::Check(std::string_view url) {
    if (url.empty()) return "the link is empty";
    if (url.size() > kMaxUrl) return "the link is longer than " + std::to_string(kMaxUrl) + " characters";
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return "the link holds a space, control or non-ASCII character";
        // strchr also matches the terminating zero, but a zero byte was already refused one line
        // up.
        if (std::strchr("\"<>\\^`{|}", c)) return std::string("the link holds the character '") + c + "'";
    }
    const size_t colon = url.find(':');
    // Without a colon the scheme stays empty and fails the next test, so the code after it can use
    // colon as a real position.
    const std::string_view scheme =
        colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
    if (!IEquals(scheme, "http") && !IEquals(scheme, "https")) return "only http and https links are opened";
    if (url.substr(colon, 3) != "://") return "the link has no host";
    const std::string_view rest = url.substr(colon + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return "the link carries a user name";
    std::string_view host = authority, port;
    if (!authority.empty() && authority.front() == '[') {
        // Brackets come first because the colons inside would be taken for the port separator.
        // "[::1]:8080" has close at 4, which gives the literal "::1" and port "8080".
        const size_t close = authority.find(']');
        if (close == std::string_view::npos || !IsIpv6Literal(authority.substr(1, close - 1)))
            return "the link's host is not valid";
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return "the link's host is not valid";
            port = after.substr(1);
            if (port.empty()) return "the link's port is not valid";
        }
    } else {
        if (const size_t c = authority.find(':'); c != std::string_view::npos) {
            host = authority.substr(0, c);
            port = authority.substr(c + 1);
            if (port.empty()) return "the link's port is not valid";
        }
        if (!IsHostName(host)) return host.empty() ? "the link has no host" : "the link's host is not valid";
    }
    if (!port.empty()) {
        // Five digits keep n at 99999 or less, so the sum cannot overflow before the range test.
        if (port.size() > 5) return "the link's port is not valid";
        long n = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return "the link's port is not valid";
            n = n * 10 + (c - '0');
        }
        if (n < 1 || n > 65535) return "the link's port is not valid";
    }
    return {};
}

Browser::Browser(BrowserDef def) : def_(std::move(def)) {}

// Collects what has finished but does not wait for a launcher still running, so shutdown is not
// held up.
Browser::~Browser() {
    Reap();
}

bool Browser::Open(std::string_view url) {
    if (const std::string why = Check(url); !why.empty()) {
        Log::Error("open url refused (" + why + "): " + Printable(url));
        return false;
    }
    Browser* b = Runtime::Exists() ? Runtime::Current().Find<Browser>() : nullptr;
    if (!b || b->def_.headless) {
        Log::Info("open url: " + std::string(url));
        return true;
    }
    return b->Launch(std::string(url));
}

bool Browser::Launch(const std::string& url) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);  // keep it off our terminal input
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A child inherits the blocked signals of the calling thread; the empty mask undoes that, and
    // takes effect only with the flag set below.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    std::string program = def_.launcher;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. Zero means the child was started,
    // not that a page was opened.
    const int rc = posix_spawnp(&pid, program.c_str(), &files, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        Log::Error("open url: cannot start " + program + " (" + std::strerror(rc) + ")");
        return false;
    }
    children_.push_back(pid);
    return true;
}

void Browser::Reap() {
    // waitpid gives 0 while the child runs, which keeps the pid. ECHILD means there is no such
    // child left to wait for, so that pid is dropped too.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void Browser::EndFrame() {
    if (!children_.empty()) Reap();
}

}  // namespace engine
