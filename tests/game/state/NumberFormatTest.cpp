/*
 * Pins the exact text the number formatters give at their edges, and that the unit a short form
 * divides by agrees with its suffix.
 */
#include "game/state/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

using namespace game::NumberFormat;

TEST(NumberFormat, TextForms) {
    struct Case {
        std::string got, want;
    };
    // Short chooses its unit after rounding: 999'994 is 999.994K and stays 999.99K, while 999'995
    // would round to 1000.00K and becomes 1.00M. MinutesSeconds drops fractions and has no hours.
    const Case cases[] = {
        {MinutesSeconds(75), "01:15"},     {MinutesSeconds(3600), "60:00"}, {MinutesSeconds(59.99), "00:59"},
        {MinutesSeconds(-3), "00:00"},     {Short(999), "999"},             {Short(1500), "1.50K"},
        {Short(2'500'000), "2.50M"},       {Short(999'994), "999.99K"},     {Short(999'995), "1.00M"},
        {Short(1000), "1.00K"},            {Short(0), "0"},                 {Fixed(1.5), "1.50"},
        {Fixed(-0.001), "0.00"},           {Pattern0(49.5f), "50"},         {Pattern0(-0.2f), "0"},
        {Pattern0(100.f * 0.35f), "35"},   {Shortest(0.1f), "0.1"},         {Shortest(3.f), "3"},
        {Shortest(-0.0f), "0"},            {Whole(-7), "-7"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(NumberFormat, ShortUnitMatchesTheSuffix) {
    EXPECT_EQ(ShortUnit(999), 1);
    EXPECT_EQ(ShortUnit(1000), 1000);
    EXPECT_EQ(ShortUnit(999'995), 1'000'000);
}

}  // namespace
