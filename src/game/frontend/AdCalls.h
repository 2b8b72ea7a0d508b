#pragma once
// The front end's calls into the advertising manager, by its registered type name and reflection
// (the monetization subsystem sits above this one). Without a live manager, or a manager without
// the operation, the call is skipped: the screens work the same with no advertising at all.
#include <string_view>

namespace game {

class AdCalls {
public:
    // Calls the operation ("showBannerAd", "ShowBigBannerAd", ...) on the live manager; false when
    // there is none or it has no such operation.
    static bool Call(std::string_view operation);
};

}  // namespace game
