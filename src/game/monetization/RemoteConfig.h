#pragma once
// The remote configuration document: one JSON object of string members that switch each
// advertising placement on or off and carry the unit ids and links. Every member is read on its own:
// a switch is on only for the exact text "true"; an id or link counts only when it is a non-empty
// string within its length cap (links also only when the browser would open them). Anything else in
// a member never spoils the rest of the document.
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct RemoteConfig {
    static constexpr size_t kMaxIdLength = 256;
    static constexpr size_t kMaxLinkLength = 2048;

    // The thirteen switches, in the order they are applied.
    bool BannerAd = false, MenuAd = false, SelectionAd = false, ModeAd = false, LoadingAd = false, LevelAd = false,
         CompAd = false, FailAd = false, HomeAd = false, PauseAd = false, RestartAd = false, GamePlayAd = false,
         AppOpenAd = false;
    // Ids and links; empty when absent, empty, not a string, too long or (links) not openable.
    std::string AppOpen, Banner, BigBan, Inter1, Inter2, Inter3, Reward, NimboID, RateUs, Insta, Facebook;

    // Nothing (and `error` set) when the text is not a JSON object; otherwise every member as above.
    static std::optional<RemoteConfig> Read(std::string_view text, std::string* error = nullptr);
    // A value for a log line: control characters written as \n, \t or \xNN.
    static std::string Printable(std::string_view value);
};

}  // namespace game
