/*
 * Compares a table of screen and button labels with texts written out by hand, and checks that no
 * two entries share a text.
 */
#include "services/StringConfig.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using game::StringConfig;

// The labels are what the analytics dashboards group by: a renamed label splits
// a screen's history in two, so each text is pinned here.
TEST(StringConfigTest, ScreenAndButtonLabelsKeepTheirTexts) {
    // Each entry refers to the StringConfig string itself, while the expected text is a separate
    // literal, so editing the constant alone makes the test fail. A new label is covered once it
    // has a row here.
    const struct {
        const std::string& label;
        const char* text;
    } cases[] = {
        {StringConfig::Scene_Achievements, "Achievements"},
        {StringConfig::Scene_Armory, "Armory"},
        {StringConfig::Scene_CampaignMenu, "CampaignMenu"},
        {StringConfig::Scene_Capture, "Capture"},
        {StringConfig::Scene_Credits, "Credits"},
        {StringConfig::Scene_Debug, "Debug"},
        {StringConfig::Scene_EndlessDeadsIntro, "EndlessDeadsIntro"},
        {StringConfig::Scene_EndlessDeadsPlay, "EndlessDeadsPlay"},
        {StringConfig::Scene_EndOfDeads, "EndOfDeads"},
        {StringConfig::Scene_EndOfGame, "EndOfGame"},
        {StringConfig::Scene_Game, "Game"},
        {StringConfig::Scene_GameGuide, "GameGuide"},
        {StringConfig::Scene_Intro, "Intro"},
        {StringConfig::Scene_MainMenu, "MainMenu"},
        {StringConfig::Scene_Map, "Map"},
        {StringConfig::Scene_PlayMenu, "PlayMenu"},
        {StringConfig::Scene_Shop, "Shop"},
        {StringConfig::Scene_Tournament, "Tournament"},
        {StringConfig::Btn_PlayButton, "PlayButton"},
    };
    // insert reports false when the text is already in the set. EXPECT lets the loop go on, so one
    // run shows every wrong or repeated label.
    std::set<std::string> seen;
    for (const auto& c : cases) {
        EXPECT_EQ(c.label, c.text);
        EXPECT_TRUE(seen.insert(c.label).second) << c.text << " is used twice";
    }
}

} // namespace
