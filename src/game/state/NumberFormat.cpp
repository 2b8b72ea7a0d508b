#include "game/state/NumberFormat.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace game::NumberFormat {

std::string Whole(std::int64_t value) { return fmt::format("{}", value); }

std::string Shortest(float value) {
    if (std::isnan(value)) return "0";
    if (value == 0.0f) return "0";  // no "-0" on a panel
    return fmt::format("{}", value);
}

std::string Pattern0(float value) {
    if (!std::isfinite(value)) return "0";
    const double rounded = std::round(static_cast<double>(value));
    if (rounded == 0.0) return "0";
    return fmt::format("{:.0f}", rounded);
}

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) value = 0.0;
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    std::string text = fmt::format("{:.{}f}", value, decimals);
    // "-0.00" reads as "0.00"
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string MinutesSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    const auto whole = static_cast<std::int64_t>(std::floor(seconds));
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

std::int64_t ShortUnit(std::int64_t value) {
    const std::int64_t magnitude = value < 0 ? -value : value;
    if (magnitude < 1000) return 1;
    // 999,995 and up would print "1000.00K": show it in millions.
    if (magnitude < 999'995) return 1000;
    return 1'000'000;
}

std::string Short(std::int64_t value) {
    const std::int64_t unit = ShortUnit(value);
    if (unit == 1) return Whole(value);
    return Fixed(static_cast<double>(value) / static_cast<double>(unit), 2) + (unit == 1000 ? "K" : "M");
}

}  // namespace game::NumberFormat
