// The achievement banner: one banner for the process, achievements shown one after
// another for 7 s of game time each, a name queued once, a name the table lacks
// skipped; and a picture for every achievement of the table.
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/PopupFixture.h"

namespace {

using game::AchievementPopup;
using game::AchievementsData;
using Type = game::AchievementsData::AchievementType;

// The helpers read static state, and expected titles come from the achievement table, so rewording
// a title there breaks no test here.
class AchievementPopupTest : public popuptest::PopupFixture {
protected:
    /// The title the banner shows, or "" while it is hidden.
    static std::string Shown() {
        // A missing banner, a hidden one and one without a title all read as "". An expected ""
        // therefore does not prove that the banner still exists; that needs its own check on
        // Instance().
        AchievementPopup* banner = AchievementPopup::Instance();
        if (!banner || !banner->IsShowing() || !banner->title) return "";
        return banner->title->text;
    }
    // The entry is dereferenced without a check, so the type must be in the table.
    static std::string TitleOf(Type type) { return AchievementsData::Find(AchievementsData::TypeName(type))->name; }
};

TEST_F(AchievementPopupTest, TwoUnlocksInOneFrameMakeTwoBannersAndTheFirstShowsBothSevenSecondsEach) {
    StartStage();
    AchievementsData::Unlock(Type::SWORD_JUMP);
    AchievementsData::Unlock(Type::PHALANX);
    EXPECT_EQ(Count<AchievementPopup>(), 2) << "no banner had started yet";
    RunFrames(2);
    EXPECT_EQ(Count<AchievementPopup>(), 1) << "the second removed itself when it started";
    ASSERT_NE(AchievementPopup::Instance(), nullptr);
    EXPECT_EQ(Shown(), TitleOf(Type::SWORD_JUMP));
    EXPECT_EQ(AchievementPopup::Instance()->description->text, "Perform a Rivorezura jump attack");

    // Game time: a pause holds the banner.
    engine::Time::SetTimeScale(0.0f);
    // At 60 frames a second this is 10 s of real time, longer than the 7 s display, so a banner
    // timed on real time would have moved on.
    RunFrames(600);
    EXPECT_EQ(Shown(), TitleOf(Type::SWORD_JUMP));
    engine::Time::SetTimeScale(1.0f);
    // The checks bracket each change: 6.8 s is short of 7 and 7.1 s is past it. For the second
    // banner they fall at about 13.9 s and 14.2 s, around 14.
    RunGameSeconds(6.8);
    EXPECT_EQ(Shown(), TitleOf(Type::SWORD_JUMP));
    RunGameSeconds(0.3);
    EXPECT_EQ(Shown(), TitleOf(Type::PHALANX));
    RunGameSeconds(6.8);
    EXPECT_EQ(Shown(), TitleOf(Type::PHALANX));
    RunGameSeconds(0.3);
    EXPECT_EQ(Shown(), "") << "hidden once the queue is empty";
    EXPECT_NE(AchievementPopup::Instance(), nullptr) << "and kept for the next one";

    AchievementsData::Unlock(Type::ARCHER_CLAN);
    // No frame runs after the unlock, so the hidden banner has to show the title within the call
    // itself.
    EXPECT_EQ(Shown(), TitleOf(Type::ARCHER_CLAN)) << "a free banner shows at once";
    EXPECT_EQ(Count<AchievementPopup>(), 1);
}

TEST_F(AchievementPopupTest, TheSameAchievementQueuedTwiceIsShownOnce) {
    StartStage();
    AchievementPopup::AddShowAchievement("DROP_OFF_GOLD");
    AchievementPopup::AddShowAchievement("DROP_OFF_GOLD");
    // No frame has run, so the first entry was still waiting when the same name came again.
    EXPECT_EQ(AchievementPopup::achievementsToShow.size(), 1u);
    RunFrames(2);
    EXPECT_EQ(Shown(), TitleOf(Type::DROP_OFF_GOLD));
    // A second entry would be on show from 7 s to 14 s, so an empty title at 7.1 s rules it out.
    RunGameSeconds(7.1);
    EXPECT_EQ(Shown(), "");
}

TEST_F(AchievementPopupTest, ANameTheTableLacksIsSkippedWithALogLine) {
    engine::LogCapture log;
    StartStage();
    AchievementPopup::AddShowAchievement("NOT_AN_ACHIEVEMENT");
    AchievementPopup::AddShowAchievement("EIGHT_MINERS");
    RunFrames(2);
    EXPECT_EQ(Shown(), TitleOf(Type::EIGHT_MINERS)) << "the next one shows at once";
    EXPECT_EQ(log.Count("no achievement \"NOT_AN_ACHIEVEMENT\" in the table"), 1u);
    // One display time empties the queue, so the unknown name took no 7 s of its own.
    RunGameSeconds(7.1);
    EXPECT_EQ(Shown(), "");
}

TEST_F(AchievementPopupTest, EveryAchievementHasItsOwnPicture) {
    StartStage();
    AchievementsData::InitAchievementDescriptions();
    // Without this check an empty table would let the loop below pass without testing a picture.
    ASSERT_EQ(AchievementsData::achievements.size(), static_cast<size_t>(AchievementsData::ACHIEVEMENT_COUNT));
    for (const auto& [name, entry] : AchievementsData::achievements) {
        // The table's key doubles as the picture's file name, so a new or renamed achievement
        // needs a picture to match.
        auto sprite = engine::Sprite::Load(AchievementPopup::PICTURES + name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_GE(sprite->shapes.size(), 3u) << name << ": a badge and a pictogram";
    }
    AchievementPopup::AddShowAchievement("FULL_GIANT");
    RunFrames(2);
    engine::Image* picture = AchievementPopup::Instance()->achievementImage.Get();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->sprite.path, "Achievements/FULL_GIANT");
    EXPECT_TRUE(picture->Enabled());
}

} // namespace
