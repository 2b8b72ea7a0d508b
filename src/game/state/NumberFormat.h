#pragma once
// The text forms every panel shows numbers in. One place, so the completion panel, the shop, the
// upgrade pages and the settings all read alike, with a fixed "." decimal separator whatever the
// machine's locale.
#include <cstdint>
#include <string>

namespace game::NumberFormat {

// A whole number: 42 -> "42", -7 -> "-7".
std::string Whole(std::int64_t value);

// The float's shortest text that reads back to the same float: 0.1f -> "0.1", 3.f -> "3".
// (The "general number form" the panels use for floats.) NaN reads "0".
std::string Shortest(float value);

// The "0" pattern: rounded to a whole number, half away from zero: 49.5 -> "50", 0.04 -> "0".
std::string Pattern0(float value);

// The "F" pattern: fixed point with `decimals` digits (two by default): 1.5 -> "1.50".
std::string Fixed(double value, int decimals = 2);

// Whole seconds as "mm:ss" (minutes are not wrapped at an hour): 75 -> "01:15", 3600 -> "60:00".
// Fractions are dropped; negative times read "00:00".
std::string MinutesSeconds(double seconds);

// An amount in the short form of the diamond balance: below 1000 the whole number ("999"); below a
// million thousands with two decimals and "K" ("1.50K"); above that millions with "M" ("2.50M").
// A value that would round up to "1000.00K" is shown as "1.00M" instead.
std::string Short(std::int64_t value);

// The unit the short form uses for `value`: 1 for plain, 1000 for K, 1000000 for M (so callers that
// also keep the scaled number, like the shop's CurrentDiamonds, divide by the same unit).
std::int64_t ShortUnit(std::int64_t value);

}  // namespace game::NumberFormat
