/*
 * Feeds JSON text to RemoteConfig::Read and checks what survives. A document that is no object is
 * refused as a whole with an error text, while a bad member inside a good object merely falls back
 * to off or empty and leaves its neighbours alone.
 */
#include "game/monetization/RemoteConfig.h"

#include <gtest/gtest.h>

namespace {

using game::RemoteConfig;

TEST(RemoteConfig, SwitchesAreOnOnlyForTheExactTextTrue) {
    struct Case {
        const char* value;
        bool on;
    };
    // The values are pasted into the document as raw JSON, so "true" in quotes is a string and the
    // bare true is a boolean, which does not switch anything on.
    const Case cases[] = {{R"("true")", true}, {R"("True")", false}, {R"("yes")", false}, {R"("")", false},
                          {R"(true)", false},  {R"(1)", false},      {R"(null)", false}, {R"(["true"])", false}};
    for (const Case& c : cases) {
        const auto config = RemoteConfig::Read(std::string(R"({"MenuAd": )") + c.value + R"(, "PauseAd": "true"})");
        ASSERT_TRUE(config) << c.value;
        EXPECT_EQ(config->MenuAd, c.on) << c.value;
        EXPECT_TRUE(config->PauseAd) << "a bad member must not spoil the others: " << c.value;
        EXPECT_FALSE(config->BannerAd) << "a missing switch is off";
    }
}

TEST(RemoteConfig, IdsAndLinksCountOnlyWhenUsable) {
    // One character over the cap, the shortest length that must be refused.
    const std::string longId(RemoteConfig::kMaxIdLength + 1, 'x');
    const auto c = RemoteConfig::Read(R"({"Banner": "", "Inter1": 7, "Inter2": "unit-2", "Reward": ")" + longId +
                                      R"x(", "RateUs": "javascript:alert(1)", "Insta": "https://example.org/insta",
                                         "Facebook": "file:///etc/passwd", "NimboID": "game\nid"})x");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Banner, "") << "empty keeps the stored one";
    EXPECT_EQ(c->Inter1, "") << "a number is no id";
    EXPECT_EQ(c->Inter2, "unit-2");
    EXPECT_EQ(c->Reward, "") << "over the length cap";
    EXPECT_EQ(c->RateUs, "") << "only links the browser would open";
    EXPECT_EQ(c->Facebook, "");
    EXPECT_EQ(c->Insta, "https://example.org/insta");
    // JSON turns the escape into a real newline inside the id; Printable writes it back as a
    // backslash and an n.
    EXPECT_EQ(RemoteConfig::Printable(c->NimboID), "game\\nid");
}

TEST(RemoteConfig, WhatIsNotAnObjectIsRefused) {
    for (const char* text : {"<html><body>404</body></html>", "[1,2]", "\"true\"", "", "{\"MenuAd\": \"true\""}) {
        std::string error;
        EXPECT_FALSE(RemoteConfig::Read(text, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    std::string deep(5000, '[');
    deep = "{\"a\":" + deep;
    std::string error;
    EXPECT_FALSE(RemoteConfig::Read(deep, &error));
    // The brackets are not closed either, so the message must name the nesting to show that the
    // depth limit stopped the read.
    EXPECT_NE(error.find("nested"), std::string::npos);
}

}  // namespace
