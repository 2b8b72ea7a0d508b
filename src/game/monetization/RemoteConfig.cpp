/*
 * Turns configuration text into a RemoteConfig in two stages: Read first accepts or rejects the
 * document as a whole, then fills the members through Switch, Id and Link. Those helpers report no
 * error, so a malformed member looks the same to the caller as an absent one. Printable takes no
 * part in parsing.
 */
#include "game/monetization/RemoteConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/Browser.h"

namespace game {

namespace {
using Json = nlohmann::json;

// The type test must precede get_ref, which throws on a mismatch. A JSON boolean true or the text
// "True" both read as off.
bool Switch(const Json& doc, const char* key) {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_string() && it->get_ref<const std::string&>() == "true";
}

bool HasControl(std::string_view s) {
    // Unsigned, because UTF-8 bytes from 0x80 up could otherwise be negative and pass for control
    // characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string Text(const Json& doc, const char* key, size_t cap) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) return {};
    const auto& s = it->get_ref<const std::string&>();
    // Dropped whole, not cut, since a shortened id would be a different id; 256 bytes still pass
    // for an id, 257 do not.
    if (s.size() > cap) return {};
    return s;
}

std::string Id(const Json& doc, const char* key) { return Text(doc, key, RemoteConfig::kMaxIdLength); }

std::string Link(const Json& doc, const char* key) {
    std::string s = Text(doc, key, RemoteConfig::kMaxLinkLength);
    if (s.empty() || HasControl(s) || !engine::Browser::Check(s).empty()) return {};
    return s;
}
}  // namespace

std::optional<RemoteConfig> RemoteConfig::Read(std::string_view text, std::string* error) {
    // A depth limit keeps a hostile document from exhausting the stack while it is parsed.
    bool tooDeep = false;
    const Json doc = Json::parse(
        text.begin(), text.end(),
        [&](int d, Json::parse_event_t, Json&) {
            // Root members arrive at depth 1, so a value inside 17 nested containers trips this;
            // the flag then discards everything after it.
            if (d > 16) tooDeep = true;
            return !tooDeep;
        },
        false);
    // Tested first, as a discarded document would otherwise be reported as not JSON.
    if (tooDeep) {
        if (error) *error = "the remote configuration is nested too deeply";
        return std::nullopt;
    }
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = doc.is_discarded() ? "the remote configuration is not JSON" : "the remote configuration is not a JSON object";
        return std::nullopt;
    }
    RemoteConfig c;
    c.BannerAd = Switch(doc, "BannerAd");
    c.MenuAd = Switch(doc, "MenuAd");
    c.SelectionAd = Switch(doc, "SelectionAd");
    c.ModeAd = Switch(doc, "ModeAd");
    c.LoadingAd = Switch(doc, "LoadingAd");
    c.LevelAd = Switch(doc, "LevelAd");
    c.CompAd = Switch(doc, "CompAd");
    c.FailAd = Switch(doc, "FailAd");
    c.HomeAd = Switch(doc, "HomeAd");
    c.PauseAd = Switch(doc, "PauseAd");
    c.RestartAd = Switch(doc, "RestartAd");
    c.GamePlayAd = Switch(doc, "GamePlayAd");
    c.AppOpenAd = Switch(doc, "AppOpenAd");
    c.AppOpen = Id(doc, "AppOpen");
    c.Banner = Id(doc, "Banner");
    c.BigBan = Id(doc, "BigBan");
    c.Inter1 = Id(doc, "Inter1");
    c.Inter2 = Id(doc, "Inter2");
    c.Inter3 = Id(doc, "Inter3");
    c.Reward = Id(doc, "Reward");
    c.NimboID = Id(doc, "NimboID");
    c.RateUs = Link(doc, "RateUs");
    c.Insta = Link(doc, "Insta");
    c.Facebook = Link(doc, "Facebook");
    return c;
}

std::string RemoteConfig::Printable(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // Byte 0x1b becomes \x1b, while bytes from 0x80 up pass unchanged, keeping UTF-8 text
    // readable.
    for (unsigned char c : value) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else out += static_cast<char>(c);
    }
    return out;
}

}  // namespace game
