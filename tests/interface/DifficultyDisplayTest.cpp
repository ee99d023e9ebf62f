/*
 * Checks which sprite a difficulty badge shows and that the badge switches itself off outside the
 * editor. Each case sets the global editor flag and campaign difficulty, builds a badge with an
 * image on a child object, runs one frame and reads the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/DifficultyDisplay.h"
#include "progress/CampaignData.h"
#include "support/MatchFixture.h"

namespace {

struct BadgeCase {
    const char* name;
    bool editor;
    int32_t difficulty;
    bool shown;
    const char* sprite; ///< what the image shows afterwards
};

class DifficultyDisplayTest : public matchtest::MatchFixture, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(DifficultyDisplayTest, TheBadgeShowsTheDifficultyOnlyInTheEditor) {
    LoadScene("Game");
    // Both settings are global and must be in place before the frame in which the new display
    // first runs.
    engine::Application::SetEditor(GetParam().editor);
    game::CampaignData::difficulty = GetParam().difficulty;
    engine::GameObject* badge = engine::GameObject::Create("Badge");
    engine::GameObject* picture = engine::GameObject::Create("Picture", badge);
    picture->AddComponent<engine::RectTransform>();
    // The image sits on the child and is never handed to the display, which has to find it below
    // its own object.
    auto* image = picture->AddComponent<engine::Image>();
    // A marker that shows whether the display touched the image at all.
    image->sprite.path = "Before";
    auto* display = badge->AddComponent<game::DifficultyDisplay>();
    display->normal.path = "Badges/Normal";
    display->hard.path = "Badges/Hard";
    display->insane.path = "Badges/Insane";
    RunFrames(1);
    EXPECT_EQ(badge->ActiveSelf(), GetParam().shown);
    EXPECT_EQ(image->sprite.path, GetParam().sprite);
}

// An unknown difficulty such as 7 leaves the badge visible with its former sprite.
INSTANTIATE_TEST_SUITE_P(Badges, DifficultyDisplayTest,
                         ::testing::Values(BadgeCase{"OutsideTheEditor", false, 1, false, "Before"},
                                           BadgeCase{"Normal", true, 0, true, "Badges/Normal"},
                                           BadgeCase{"Hard", true, 1, true, "Badges/Hard"},
                                           BadgeCase{"Insane", true, 2, true, "Badges/Insane"},
                                           BadgeCase{"Unknown", true, 7, true, "Before"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
