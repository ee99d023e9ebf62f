// The scene "Armory" with a save slot on disk: buying and refusing upgrades through
// the cards and the upgrade button as a player clicks them, the gauges, which cards
// and previews the campaign level shows, the previews' looks, the full-upgrade
// achievements, the ready button, the continue step of each mode, Escape, the
// development keys, the endless run's barricade, and a missing unit template.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "interface/Hud.h"
#include "core/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Json.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/VectorShape.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/ArmoryMenu.h"
#include "menus/ArmoryFixture.h"
#include "menus/Shop.h"
#include "modes/EndlessDeadsData.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "services/RemoteTuningVariables.h"
// The fixture's systems are held by value-owning pointers: their types must be complete.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace armorytest {

using Achievement = game::AchievementsData::AchievementType;

// --- Buying and refusing ---------------------------------------------------------

struct PurchaseCase {
    const char* name;
    // Serves both as the key in the campaign record and as the last part of the card's path.
    const char* upgrade;
    int levelBefore;
    int pointsBefore;
    int levelAfter;
    int pointsAfter;
    // The one sound that may be playing after the purchase; a second one fails the test too.
    const char* sound;
    bool maxLook;    ///< the card shows its "max" look afterwards
    bool celebrates; ///< and played its "FullyUpgraded" animation
};

// Without this, GoogleTest would print the raw bytes of the struct when a case fails.
std::ostream& operator<<(std::ostream& out, const PurchaseCase& c) { return out << c.name; }

class ArmoryPurchaseTest : public ArmoryFixture, public testing::WithParamInterface<PurchaseCase> {};

// Runs one purchase through the card and the button, then checks four things in turn: the record
// in memory, the sound, the card's look and the record as saved.
TEST_P(ArmoryPurchaseTest, SpendsAPointOrRefusesWithTheRightSoundAndLook) {
    const PurchaseCase& c = GetParam();
    // At level 12 the cards of all the unit kinds are unlocked, so any upgrade in the table can be
    // clicked.
    OpenArmory(0, 12, c.pointsBefore, {{c.upgrade, c.levelBefore}});
    // Sounds left from opening the scene would break the check below that exactly one is heard.
    Silence();
    Buy(c.upgrade);

    EXPECT_EQ(CampaignData::GetUpgradeLevel(c.upgrade), c.levelAfter);
    EXPECT_EQ(CampaignData::upgradePoints, c.pointsAfter);
    const auto heard = Playing();
    EXPECT_EQ(heard.count(c.sound), 1u) << "expected " << c.sound;
    EXPECT_EQ(heard.size(), 1u);
    // Asked only when the sound was found; its absence has already been reported above.
    if (heard.count(c.sound)) {
        EXPECT_EQ(heard.at(c.sound).mixerGroup, "UI");
    }

    EXPECT_EQ(Shown(CARDS + c.upgrade + "/MaxBadge"), c.maxLook);
    engine::GameObject* badge = Find(CARDS + c.upgrade + "/MaxBadge");
    ASSERT_NE(badge, nullptr);
    // The badge and its animation are separate: a refusal at the maximum leaves the badge shown
    // but must not start the celebration.
    EXPECT_EQ(badge->GetComponent<engine::Animator>()->IsInState("FullyUpgraded"), c.celebrates);
    // Saved: a fresh read of the slot agrees.
    CampaignData::ResetProcessState();
    // The reset dropped the values held in memory, so the ones below have to come from the slot's
    // saved record.
    CampaignData::SetSaveSlot(0);
    EXPECT_EQ(CampaignData::GetUpgradeLevel(c.upgrade), c.levelAfter);
    EXPECT_EQ(CampaignData::upgradePoints, c.pointsAfter);
}

// The sword goes on from 3 to 4, while the other upgrades in this table end at 3. Each refusal has
// a single cause: miner_pickaxe has room at level 1 but no points, and statue_income has 2 points
// but no level left. Both keep their level and points.
const PurchaseCase PURCHASES[] = {
    {"OneLevel", "miner_bag", 0, 2, 1, 1, "ArmoryUpgrade", false, false},
    {"TheLastLevel", "vevozava_arrow", 2, 2, 3, 1, "ArmoryUpgradeMax", true, true},
    {"TheSwordsFourthLevel", "rivorezura_sword", 3, 1, 4, 0, "ArmoryUpgradeMax", true, true},
    {"NoPoints", "miner_pickaxe", 1, 0, 1, 0, "Error", false, false},
    {"AtTheMaximum", "statue_income", 3, 2, 3, 2, "Error", true, false},
};

// Tests are named after their case instead of an index. GoogleTest accepts just letters, digits
// and underscores here, so new names must keep to these.
INSTANTIATE_TEST_SUITE_P(Cards, ArmoryPurchaseTest, testing::ValuesIn(PURCHASES),
                         [](const testing::TestParamInfo<PurchaseCase>& info) { return std::string(info.param.name); });

TEST_F(ArmoryFixture, AFullyUpgradedCardStartsTheNextVisitInItsMaxLookWithoutTheAnimation) {
    // One card is at its maximum of 3 and the other one level short of it, so both looks appear in
    // the same visit.
    OpenArmory(0, 12, 3, {{"giant_health", 3}, {"miner_bag", 2}});
    for (const auto& [key, full] : std::map<std::string, bool>{{"giant_health", true}, {"miner_bag", false}}) {
        EXPECT_EQ(Shown(CARDS + key + "/MaxBadge"), full) << key;
        EXPECT_EQ(Shown(CARDS + key + "/Cost"), !full) << key;
        // A full card opens with its badge showing, yet the animation belongs to the moment of
        // purchase and must not run on opening.
        EXPECT_FALSE(Find(CARDS + key + "/MaxBadge")->GetComponent<engine::Animator>()->IsInState("FullyUpgraded"))
            << key;
    }
    // Buying another level elsewhere does not replay the giant's celebration.
    Buy("miner_bag");
    // The bag goes from 2 to 3 and celebrates, while the giant, full all along, stays as it was.
    EXPECT_TRUE(Find(CARDS + "miner_bag/MaxBadge")->GetComponent<engine::Animator>()->IsInState("FullyUpgraded"));
    EXPECT_FALSE(Find(CARDS + "giant_health/MaxBadge")->GetComponent<engine::Animator>()->IsInState("FullyUpgraded"));
}

TEST_F(ArmoryFixture, SelectingACardShowsItsTitleAndDescriptionAndPressesOnlyThatCard) {
    // No points are needed for this: choosing a card and paying for its upgrade are separate
    // steps.
    OpenArmory(0, 12, 0);
    auto text = [](const char* path) { return Find(std::string("ArmoryCanvas/InfoPanel/") + path)->GetComponent<engine::Text>(); };
    EXPECT_EQ(text("Title")->text, "");
    EXPECT_EQ(text("Description")->text, "");
    ClickPath(CARDS + "veveroro_stun");
    EXPECT_EQ(Menu()->selectedItem, "veveroro_stun");
    // The key of the title is not derived from the upgrade's key: veveroro_stun is headed
    // "Veveroro Staff".
    EXPECT_EQ(text("Title")->key, "Veveroro Staff");
    EXPECT_EQ(text("Description")->key, "Veveroro Stun Description");
    // Just checked for not being empty, so the test does not depend on the wording of a
    // translation.
    EXPECT_FALSE(text("Title")->text.empty()) << "translated";
    // The chosen card is the one that cannot be pressed again, and choosing it must leave the
    // other card of the same unit free.
    EXPECT_FALSE(Card("veveroro_stun")->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(Card("veveroro_summon")->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(Menu()->audioSource->IsPlaying()) << "the selection's click";
}

TEST_F(ArmoryFixture, TheShopAndSkinButtonsOpenTheShopOnTheirTabWithoutTheMenuMusic) {
    struct Case {
        const char* button;
        bool skinTab;
    };
    for (const Case& c : {Case{"ShopButton", false}, Case{"SkinButton", true}}) {
        // The click of the previous round left for the shop, so the armory has to be opened again
        // for each button.
        OpenArmory(0, 3, 2);
        // Cleared in each round, so that the flag read afterwards was set by this round's click.
        game::Shop::shouldOpenSkinShop = false;
        engine::GameObject::Create("MenuMusic")->AddComponent<game::MenuMusic>();
        RunFrames(1);
        // Made and confirmed here first; otherwise the null instance after the change of scene
        // would prove nothing.
        ASSERT_NE(game::MenuMusic::instance, nullptr);
        ClickPath(std::string("ArmoryCanvas/TopBar/") + c.button);
        EXPECT_TRUE(RunUntilScene("Shop")) << c.button;
        EXPECT_EQ(game::MenuMusic::instance, nullptr) << "the shop plays its own music";
        EXPECT_EQ(game::Shop::shouldOpenSkinShop, c.skinTab) << c.button;
        EXPECT_FALSE(game::Shop::isBackButtonRedirectingToMap) << c.button;
    }
}

// --- Gauges ------------------------------------------------------------------------

struct GaugeCase {
    const char* upgrade;
    int level;
    // A share from 0 to 1, compared with the fill amount of the gauge's image.
    float fill;
};

class ArmoryGaugeTest : public ArmoryFixture, public testing::WithParamInterface<GaugeCase> {};

TEST_P(ArmoryGaugeTest, FillsInThirdsAndTheFreeSwordLevelDoesNotCount) {
    const GaugeCase& c = GetParam();
    OpenArmory(0, 12, 0, {{c.upgrade, c.level}});
    // Fill gives -1 for a card without a gauge, so a missing gauge cannot pass for an empty one.
    EXPECT_NEAR(Fill(c.upgrade), c.fill, 1e-4) << c.upgrade << " at " << c.level;
}

// The sword fills by (level - 1) / 3: levels 0 and 1 both give 0, level 2 gives 1/3 and level 4
// gives 1. The other upgrades fill by level / 3, so vuvivazu_shield at 2 gives 2/3. Taking the
// sword by the plain rule would overfill it at level 4.
const GaugeCase GAUGES[] = {
    {"rivorezura_sword", 0, 0.0f},      {"rivorezura_sword", 1, 0.0f}, {"rivorezura_sword", 2, 1.0f / 3},
    {"rivorezura_sword", 3, 2.0f / 3},  {"rivorezura_sword", 4, 1.0f}, {"miner_bag", 0, 0.0f},
    {"miner_bag", 1, 1.0f / 3},         {"vuvivazu_shield", 2, 2.0f / 3}, {"statue_health", 3, 1.0f},
};

// No names are given, so GoogleTest numbers these cases; the upgrade and its level stand in the
// failure message instead.
INSTANTIATE_TEST_SUITE_P(Levels, ArmoryGaugeTest, testing::ValuesIn(GAUGES));

// --- What the campaign level shows ---------------------------------------------

struct LevelCase {
    int level;
    std::vector<const char*> previews; ///< shown; every other preview hidden
};

class ArmoryLevelTest : public ArmoryFixture, public testing::WithParamInterface<LevelCase> {};

// Object names under the army's path. The test walks this list to find previews that should be
// hidden, so a preview left out of it would go unchecked.
const char* const ALL_PREVIEWS[] = {"Miner", "Rivorezura", "Archer", "Vuvivazu", "Veveroro", "CastleArcher", "Giant", "Statue"};

TEST_P(ArmoryLevelTest, ShowsThePreviewsAndCardsOfTheUnlockedKinds) {
    const LevelCase& c = GetParam();
    ArmoryMenu& menu = OpenArmory(0, c.level, 0);
    for (const char* preview : ALL_PREVIEWS) {
        // Compared as strings, since comparing two char pointers would compare their addresses.
        const bool expected = std::find_if(c.previews.begin(), c.previews.end(), [&](const char* p) {
                                  return std::string(p) == preview;
                              }) != c.previews.end();
        EXPECT_EQ(Shown(ARMY + preview), expected) << preview << " at level " << c.level;
    }
    // The expectation comes from the card's own minLevel, so this checks the rule and not a fixed
    // list: a card with minLevel 3 is hidden at level 3 and shown at 4.
    for (const ArmoryMenu::UpgradeButton& card : menu.upgradeButtons)
        EXPECT_EQ(card.button->Owner().ActiveInHierarchy(), card.minLevel < c.level) << card.upgrade;
    EXPECT_FALSE(Shown(CARDS + "endless_barricade")) << "only in the endless run";
}

// Each row keeps the previews of the row before it and adds one: Archer at 2, Vuvivazu at 5,
// Veveroro at 7, Giant at 10. Levels between the rows are not tried here.
INSTANTIATE_TEST_SUITE_P(
    CampaignLevels, ArmoryLevelTest,
    testing::Values(LevelCase{1, {"Miner", "Rivorezura", "CastleArcher", "Statue"}},
                    LevelCase{2, {"Miner", "Rivorezura", "CastleArcher", "Statue", "Archer"}},
                    LevelCase{5, {"Miner", "Rivorezura", "CastleArcher", "Statue", "Archer", "Vuvivazu"}},
                    LevelCase{7, {"Miner", "Rivorezura", "CastleArcher", "Statue", "Archer", "Vuvivazu", "Veveroro"}},
                    LevelCase{10, {"Miner", "Rivorezura", "CastleArcher", "Statue", "Archer", "Vuvivazu", "Veveroro",
                                   "Giant"}}),
    [](const testing::TestParamInfo<LevelCase>& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(ArmoryFixture, ACardShowsFromTheLevelAfterItsMinLevel) {
    ArmoryMenu& menu = OpenArmory(0, 3, 0);
    ASSERT_FALSE(menu.upgradeButtons.empty());
    // The first card stands for any card; its minLevel is overwritten, so the level set in the
    // content does not matter.
    ArmoryMenu::UpgradeButton& card = menu.upgradeButtons.front();
    card.minLevel = 3;
    // Called by hand because the test changes the fields behind the menu's back. At level 3 the
    // comparison is 3 < 3 and the card is off; at level 4 it is 3 < 4 and the card is on.
    menu.UpdateUnitsAndUpgradesForLevel();
    // Asks for the card's own switch, so a hidden parent could not make this pass.
    EXPECT_FALSE(card.button->Owner().ActiveSelf());
    CampaignData::level = 4;
    menu.UpdateUnitsAndUpgradesForLevel();
    EXPECT_TRUE(card.button->Owner().ActiveSelf());
}

// Opens one slot of each mode at level 12 and expects that mode's background alone, the
// barricade's card in the endless slot only, and the giant in all three, since the level rule
// holds whatever the mode.
TEST_F(ArmoryFixture, TheCardsOfTheEachModeAreTheUnlockedOnesAndTheBackgroundIsTheModes) {
    struct Mode {
        int slot;
        const char* background;
    };
    for (const Mode& mode : {Mode{1, "StandardModeBackground"}, Mode{CampaignData::TOURNAMENT_SAVE_SLOT, "TournamentModeBackground"},
                             Mode{CampaignData::ENDLESS_DEADS_SAVE_SLOT, "EndlessModeBackground"}}) {
        OpenArmory(mode.slot, 12, 0);
        for (const char* background : {"StandardModeBackground", "TournamentModeBackground", "EndlessModeBackground"})
            EXPECT_EQ(Shown(std::string("ArmoryCanvas/") + background), std::string(background) == mode.background)
                << background << " in slot " << mode.slot;
        EXPECT_EQ(Shown(CARDS + "endless_barricade"), mode.slot == CampaignData::ENDLESS_DEADS_SAVE_SLOT);
        EXPECT_TRUE(Shown(ARMY + "Giant")) << "slot " << mode.slot;
    }
}

// --- The previews' looks ---------------------------------------------------------

struct LookCase {
    const char* upgrade;
    const char* preview;
    // A slot of the preview's skeleton. Its name need not match the piece: the shield is looked
    // for in "Arrow1".
    const char* slot;
};

class ArmoryLookTest : public ArmoryFixture, public testing::WithParamInterface<LookCase> {};

TEST_P(ArmoryLookTest, BuyingALevelChangesThePreviewsPiece) {
    const LookCase& c = GetParam();
    // The sword starts at 1, the level its gauge does not count, so buying takes it from 1 to 2;
    // the other upgrades go from 0 to 1.
    OpenArmory(0, 12, 3, {{"rivorezura_sword", 1}});
    const std::string before = SlotOf(c.preview, c.slot);
    // Were the slot empty at first, any piece turning up in it would count as a change.
    ASSERT_FALSE(before.empty()) << c.preview << " wears nothing in " << c.slot;
    Buy(c.upgrade);
    const std::string after = SlotOf(c.preview, c.slot);
    // A slot that does not exist cannot pass, because SlotOf then returns the same "<no slot ...>"
    // text both times.
    EXPECT_NE(after, before) << c.upgrade;
    EXPECT_FALSE(after.empty());
}

// Tests are named by upgrade, so each upgrade may appear once. The giant and the statue are left
// out because their upgrades change size and shapes instead of a slot, which a test of their own
// covers.
INSTANTIATE_TEST_SUITE_P(
    Pieces, ArmoryLookTest,
    testing::Values(LookCase{"miner_bag", "Miner", "bag"}, LookCase{"miner_pickaxe", "Miner", "weapon"},
                    LookCase{"rivorezura_sword", "Rivorezura", "weapon"}, LookCase{"rivorezura_speed", "Rivorezura", "helm"},
                    LookCase{"vevozava_arrow", "Archer", "Quiver1"}, LookCase{"castle_archer", "CastleArcher", "helm"},
                    LookCase{"vuvivazu_spear", "Vuvivazu", "weapon"}, LookCase{"vuvivazu_helmet", "Vuvivazu", "helm"},
                    LookCase{"vuvivazu_shield", "Vuvivazu", "Arrow1"}, LookCase{"veveroro_summon", "Veveroro", "helm"},
                    LookCase{"veveroro_stun", "Veveroro", "weapon"}),
    [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.upgrade); });

TEST_F(ArmoryFixture, ThePreviewsWearTheEquippedSkin) {
    // Preview, slot to look at, and the skin expected to change it.
    const char* const pieces[][3] = {{"Miner", "bag", "minerGolden"}, {"Vuvivazu", "weapon", "vuvivazuGolden"}};
    OpenArmory(0, 12, 0);
    std::vector<std::string> plain;
    // The looks at the same upgrade levels without a skin, so that the skin is the one thing that
    // differs on the second visit.
    for (const auto& piece : pieces) plain.push_back(SlotOf(piece[0], piece[1]));

    // Equipped as the skin shop does, then the armory opened again.
    ASSERT_TRUE(game::SkinData::Purchase(game::UnitType::MINER, "minerGolden", true));
    // Equipping follows the purchase, and both results are asserted, since a refused skin would
    // leave the previews plain for the wrong reason.
    ASSERT_TRUE(game::SkinData::SetSkin(game::UnitType::MINER, "minerGolden", true));
    ASSERT_TRUE(game::SkinData::Purchase(game::UnitType::VUVIVAZU, "vuvivazuGolden", true));
    ASSERT_TRUE(game::SkinData::SetSkin(game::UnitType::VUVIVAZU, "vuvivazuGolden", true));
    // Opened directly, because OpenArmory would first put the save of another earlier run in
    // place.
    OpenScene("Armory");
    for (size_t i = 0; i < std::size(pieces); ++i)
        EXPECT_NE(SlotOf(pieces[i][0], pieces[i][1]), plain[i]) << pieces[i][2];
}

TEST_F(ArmoryFixture, TheGiantAndTheStatueGrowAndTheStatueTakesItsCrown) {
    OpenArmory(0, 12, 3);
    // The objects are looked up at each call, so every reading shows the preview as it is after
    // the latest purchase.
    auto giantScale = [] { return Find(ARMY + "Giant")->GetTransform().LocalScale().x; };
    auto statue = [] { return Find(ARMY + "Statue")->GetComponent<engine::Image>(); };
    auto statueHeight = [&] {
        engine::Bounds bounds;
        // Shapes without bounds count as height 0, which the assertion below catches before any
        // growth is compared.
        return engine::ShapesBounds(statue()->shapes, engine::Affine2{}, bounds) ? bounds.size.y : 0.0f;
    };
    const float giant = giantScale();
    const float height = statueHeight();
    const size_t shapes = statue()->shapes.size();
    ASSERT_GT(height, 0.0f) << "the statue is drawn";

    Buy("giant_health");
    // Growth must exceed 5 percent, enough to tell a real step from rounding: a scale of 1.0 has
    // to pass 1.05.
    EXPECT_GT(giantScale(), giant * 1.05f);
    Buy("statue_health");
    EXPECT_GT(statueHeight(), height * 1.05f);
    // Health makes the statue taller without adding shapes, so the extra shapes after
    // statue_income can be put down to the crown.
    EXPECT_EQ(statue()->shapes.size(), shapes);
    Buy("statue_income");
    EXPECT_GT(statue()->shapes.size(), shapes) << "the first crown";
}

// --- Full-upgrade achievements -------------------------------------------------

struct FullCase {
    Achievement achievement;
    // The order matters in one respect: the last entry is the one held a level short at first.
    std::vector<const char*> upgrades;
};

std::ostream& operator<<(std::ostream& out, const FullCase& c) { return out << AchievementsData::TypeName(c.achievement); }

class ArmoryAchievementTest : public ArmoryFixture, public testing::WithParamInterface<FullCase> {};

// Works on the record and the achievements without opening the scene, calling the menu's unlocking
// step directly before and after the last level is added.
TEST_P(ArmoryAchievementTest, UnlocksOnlyWhenEveryUpgradeOfTheGroupIsFull) {
    const FullCase& c = GetParam();
    UseContent();
    AchievementsData::InitAchievementDescriptions();
    // With an empty list the loop at the end would check nothing and still pass.
    ASSERT_FALSE(AchievementsData::achievements.empty());
    CampaignData::SetSaveSlot(0);
    CampaignData::Load();
    // Every upgrade of the group full but the last, one short of its maximum.
    // Reading a maximum reloads the record: read them all before writing.
    std::map<std::string, int32_t> full;
    for (const char* key : c.upgrades) full[key] = CampaignData::GetUpgradeMaxLevel(key);
    for (const auto& [key, level] : full) CampaignData::upgrades[key] = level;
    // For the miner's group the bag stays at its maximum while the pickaxe is one below. A group
    // of one upgrade is then simply one level short.
    CampaignData::upgrades[c.upgrades.back()] -= 1;
    // Saved before the check, since a reload of the record would throw away levels that are only
    // in memory.
    CampaignData::Save();
    ArmoryMenu::UnlockFullUpgradeAchievements();
    EXPECT_FALSE(AchievementsData::IsUnlocked(AchievementsData::TypeName(c.achievement)));

    CampaignData::upgrades[c.upgrades.back()] += 1;
    CampaignData::Save();
    ArmoryMenu::UnlockFullUpgradeAchievements();
    // Walks the whole list, so it also catches another group's achievement unlocking by mistake.
    for (const auto& [name, entry] : AchievementsData::achievements)
        EXPECT_EQ(AchievementsData::IsUnlocked(name), entry.type == c.achievement) << name;
}

// The statue's group includes castle_archer, so the statue's own two upgrades are not enough for
// it.
INSTANTIATE_TEST_SUITE_P(
    Groups, ArmoryAchievementTest,
    testing::Values(FullCase{Achievement::FULL_MINER, {"miner_bag", "miner_pickaxe"}},
                    FullCase{Achievement::FULL_VEVOZAVA, {"vevozava_arrow"}},
                    FullCase{Achievement::FULL_RIVOREZURA, {"rivorezura_speed", "rivorezura_sword"}},
                    FullCase{Achievement::FULL_VUVIVAZU, {"vuvivazu_shield", "vuvivazu_spear", "vuvivazu_helmet"}},
                    FullCase{Achievement::FULL_GIANT, {"giant_health"}},
                    FullCase{Achievement::FULL_VEVERORO, {"veveroro_stun", "veveroro_summon"}},
                    FullCase{Achievement::FULL_STATUE, {"castle_archer", "statue_health", "statue_income"}}),
    [](const testing::TestParamInfo<FullCase>& info) {
        return std::string(AchievementsData::TypeName(info.param.achievement));
    });

TEST_F(ArmoryFixture, BuyingTheLastSwordLevelUnlocksTheSwordsmansAchievement) {
    // The speed is already full and one point is left for the sword's fourth level, so this single
    // purchase completes the group. It covers the step from the upgrade button to the
    // achievements, which the test above skips.
    OpenArmory(0, 12, 1, {{"rivorezura_sword", 3}, {"rivorezura_speed", 3}});
    Buy("rivorezura_sword");
    EXPECT_TRUE(AchievementsData::IsUnlocked("FULL_RIVOREZURA"));
    EXPECT_FALSE(AchievementsData::IsUnlocked("FULL_MINER"));
}

// --- Ready, continue and Escape -------------------------------------------------

TEST_F(ArmoryFixture, ReadyWithPointsLeftShowsTheReminderAndStays) {
    OpenArmory(0, 3, 2);
    EXPECT_FALSE(Shown(REMINDER));
    ClickPath(READY_BUTTON);
    // Thirty frames give a change of scene time to show itself if one had been started.
    RunFrames(30);
    EXPECT_EQ(ActiveScene(), "Armory");
    EXPECT_TRUE(Shown(REMINDER));
    ClickPath(REMINDER + "/Panel/OkButton");
    EXPECT_FALSE(Shown(REMINDER));

    // Two purchases at one point each use up the 2 points, so the same button now leads on.
    Buy("miner_bag");
    Buy("miner_pickaxe");
    ClickPath(READY_BUTTON);
    EXPECT_TRUE(RunUntilScene("Shop")) << "no points left: on to the shop after a won level";
    EXPECT_FALSE(Shown(REMINDER));
}

struct ContinueCase {
    const char* name;
    int slot;
    bool fromMap;
    int tuning; ///< -1: no remote tuning service; else its value
    const char* scene;
    // The value expected after leaving, which differs from the one set beforehand in the endless
    // case alone.
    const char* levelToLoad;
    bool redirectsShopToMap;
};

std::ostream& operator<<(std::ostream& out, const ContinueCase& c) { return out << c.name; }

class ArmoryContinueTest : public ArmoryFixture, public testing::WithParamInterface<ContinueCase> {};

// Leaves through the ready button and checks both the scene reached and what the next scenes will
// read: the level to load and where the shop's back button goes.
TEST_P(ArmoryContinueTest, LeadsOnByTheSlotsMode) {
    const ContinueCase& c = GetParam();
    // With no points left, the ready button goes straight on without the reminder.
    OpenArmory(c.slot, 12, 0);
    // Given a value beforehand, so a mode that leaves the level alone can be told from one that
    // chooses it.
    game::Game::levelToLoad = "Tournament/Round";
    ArmoryMenu::justCameFromMap = c.fromMap;
    // For -1 no object is created at all, which tests the absence of the service and not just a
    // setting that is off.
    if (c.tuning >= 0) {
        auto* tuning = engine::GameObject::Create("Tuning")->AddComponent<game::RemoteTuningVariables>();
        tuning->isForcingsUsersThroughShopInCampaign = c.tuning == 1;
    }
    ClickPath(READY_BUTTON);
    EXPECT_TRUE(RunUntilScene(c.scene)) << "at " << ActiveScene();
    EXPECT_EQ(game::Game::levelToLoad, c.levelToLoad);
    EXPECT_EQ(game::Shop::isBackButtonRedirectingToMap, c.redirectsShopToMap);
    EXPECT_FALSE(ArmoryMenu::justCameFromMap) << "cleared with the armory";
}

// Without the tuning service a won campaign level leads to the shop, just as with the setting on.
// Coming from the map wins over that setting, and the tournament and the endless run go to the
// match even though it is on. Whenever the shop comes next, its back button must lead to the map.
const ContinueCase CONTINUES[] = {
    {"CampaignAfterAWinWithoutTheTuningService", 0, false, -1, "Shop", "Tournament/Round", true},
    {"CampaignAfterAWinWithTheShopOn", 2, false, 1, "Shop", "Tournament/Round", true},
    {"CampaignAfterAWinWithTheShopOff", 1, false, 0, "Map", "Tournament/Round", false},
    {"CampaignFromTheMap", 0, true, 1, "Map", "Tournament/Round", false},
    {"Tournament", CampaignData::TOURNAMENT_SAVE_SLOT, false, 1, "Game", "Tournament/Round", false},
    {"Endless", CampaignData::ENDLESS_DEADS_SAVE_SLOT, false, 1, "Game", "Endless Deads/EndlessDeads", false},
};

INSTANTIATE_TEST_SUITE_P(Slots, ArmoryContinueTest, testing::ValuesIn(CONTINUES),
                         [](const testing::TestParamInfo<ContinueCase>& info) { return std::string(info.param.name); });

TEST_F(ArmoryFixture, EscapeLeavesWithPointsLeftWithoutTheReminder) {
    OpenArmory(0, 5, 3);
    // This makes the map the next scene; after a won level the way on could be the shop.
    ArmoryMenu::justCameFromMap = true;
    input->InjectKeyDown(engine::KeyCode::ESCAPE);
    // The key is still held in this frame, which is when a reminder would show.
    RunFrames(1);
    EXPECT_FALSE(Shown(REMINDER));
    input->InjectKeyUp(engine::KeyCode::ESCAPE);
    EXPECT_TRUE(RunUntilScene("Map"));
    // Leaving this way neither spends nor drops the points.
    EXPECT_EQ(CampaignData::upgradePoints, 3);
}

TEST_F(ArmoryFixture, ThePointsCounterFollowsThePoints) {
    OpenArmory(0, 12, 7);
    auto points = [] { return Find("ArmoryCanvas/TopBar/Points/Value")->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(points(), "7");
    Buy("miner_bag");
    // The counter is given a further frame after the purchase to take the new number, 7 - 1 = 6.
    RunFrames(1);
    EXPECT_EQ(points(), "6");
}

// --- Development keys --------------------------------------------------------------

struct DevKeyCase {
    const char* name;
    bool editor;
    engine::KeyCode key;
    // Every case starts at level 6 with miner_bag at 2, so a row with 6 and 2 means the key did
    // nothing.
    int levelAfter;
    int bagAfter;
};

std::ostream& operator<<(std::ostream& out, const DevKeyCase& c) { return out << c.name; }

class ArmoryDevKeyTest : public ArmoryFixture, public testing::WithParamInterface<DevKeyCase> {};

TEST_P(ArmoryDevKeyTest, WorkOnlyInTheEditor) {
    const DevKeyCase& c = GetParam();
    OpenArmory(0, 6, 0, {{"miner_bag", 2}});
    engine::Application::SetEditor(c.editor);
    PressKey(c.key);
    EXPECT_EQ(CampaignData::level, c.levelAfter);
    EXPECT_EQ(CampaignData::GetUpgradeLevel("miner_bag"), c.bagAfter);
    // Veveroro is hidden at 6 and shown at 7, so one preview tells whether the screen was
    // refreshed after the key changed the level.
    EXPECT_EQ(Shown(ARMY + "Veveroro"), c.levelAfter > 6) << "the previews follow the level";
    EXPECT_EQ(ActiveScene(), "Armory");
}

// Each key is tried with the editor flag on and off, and nothing else differs. The reset goes to
// level 1 and clears the bag, while the next level keeps the bag at 2.
INSTANTIATE_TEST_SUITE_P(Keys, ArmoryDevKeyTest,
                         testing::Values(DevKeyCase{"ResetInTheEditor", true, engine::KeyCode::R, 1, 0},
                                         DevKeyCase{"NextLevelInTheEditor", true, engine::KeyCode::N, 7, 2},
                                         DevKeyCase{"ResetIgnoredInPlay", false, engine::KeyCode::R, 6, 2},
                                         DevKeyCase{"NextLevelIgnoredInPlay", false, engine::KeyCode::N, 6, 2}),
                         [](const testing::TestParamInfo<DevKeyCase>& info) { return std::string(info.param.name); });

// --- The endless run's barricade -------------------------------------------------

TEST_F(ArmoryFixture, TheBarricadeForTheLastPointAddsTheRunsGoldAndIsBoughtOnce) {
    // One point is exactly the price, so the purchase has to work on the last point and leave 0.
    OpenArmory(CampaignData::ENDLESS_DEADS_SAVE_SLOT, 12, 1);
    ASSERT_TRUE(Shown(CARDS + "endless_barricade"));
    EXPECT_NEAR(Fill("endless_barricade"), 0.0f, 1e-6);
    Silence();
    // Captures from here on, so the count below covers the purchase and not the opening of the
    // scene.
    engine::LogCapture log;
    Buy("endless_barricade");

    EXPECT_EQ(CampaignData::upgradePoints, 0);
    EXPECT_TRUE(game::EndlessDeadsData::GetHasBarricade());
    // The gold is added to what the run already has; a new run holds the starting gold.
    EXPECT_EQ(game::EndlessDeadsData::GetGold(), game::EndlessDeadsData::STARTING_GOLD + ArmoryMenu::BARRICADE_GOLD);
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_BARRICADE"));
    EXPECT_EQ(log.Count("Just upgraded barricade"), 1u);
    EXPECT_EQ(Playing().count("ArmoryUpgrade"), 1u);
    // There is a single step to buy, so the gauge goes from empty to full at once.
    EXPECT_NEAR(Fill("endless_barricade"), 1.0f, 1e-6);
    EXPECT_FALSE(Card("endless_barricade")->GetComponent<engine::Button>()->interactable) << "selected";

    // Twice: refused, even with a point to spend.
    CampaignData::upgradePoints = 1;
    // Saved as well as set, so the point is still there if the purchase reads the record again.
    CampaignData::Save();
    Silence();
    // The card is still selected and cannot be pressed again, so the upgrade button alone repeats
    // the attempt.
    ClickPath(UPGRADE_BUTTON);
    EXPECT_EQ(Playing().count("Error"), 1u);
    EXPECT_EQ(CampaignData::upgradePoints, 1);
    EXPECT_EQ(game::EndlessDeadsData::GetGold(), game::EndlessDeadsData::STARTING_GOLD + ArmoryMenu::BARRICADE_GOLD);
}

TEST_F(ArmoryFixture, TheBarricadeWithoutPointsIsRefused) {
    OpenArmory(CampaignData::ENDLESS_DEADS_SAVE_SLOT, 12, 0);
    // Written straight to the store under the key of the run's gold, so the later check proves
    // that a refusal leaves an existing sum alone.
    store->SetInt("endlessDeads_gold", 800);
    Silence();
    Buy("endless_barricade");
    EXPECT_EQ(Playing().count("Error"), 1u);
    EXPECT_FALSE(game::EndlessDeadsData::GetHasBarricade());
    EXPECT_EQ(game::EndlessDeadsData::GetGold(), 800);
    EXPECT_FALSE(AchievementsData::IsUnlocked("ENDLESS_DEAD_BARRICADE"));
}

TEST_F(ArmoryFixture, TheBarricadePurchaseIsOneCommit) {
    UseContent();
    CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    CampaignData::Load();
    // One point stays after the first purchase, so the second attempt can only fail because the
    // barricade is owned.
    CampaignData::upgradePoints = 2;
    CampaignData::Save();
    // Read after the setup's own save, so the difference belongs to the purchase.
    const int64_t commits = store->Commits();
    EXPECT_EQ(ArmoryMenu::BuyBarricade(), ArmoryMenu::BarricadePurchase::BOUGHT);
    // The spent point, the barricade and the gold reach the store together. With separate commits,
    // a run ending in between could lose the point and have no barricade.
    EXPECT_EQ(store->Commits(), commits + 1);
    EXPECT_EQ(ArmoryMenu::BuyBarricade(), ArmoryMenu::BarricadePurchase::ALREADY_OWNED);
    // A refusal writes nothing.
    EXPECT_EQ(store->Commits(), commits + 1);
}

// --- After a won level --------------------------------------------------------------

class ArmoryAfterAWinTest : public ArmoryFixture {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which reads the flag when it decides whether to
        // replace the scene "Game"; set afterwards it would change nothing.
        keepTheMatch = true;
        ArmoryFixture::SetUp();
    }
};

TEST_F(ArmoryAfterAWinTest, AWonLevelLeadsToTheArmoryWithItsTwoPointsAndOnThroughTheShop) {
    // Begins at level 1 without points, so the level and both points found later come from the
    // win.
    SaveFromEarlierRun({{CampaignData::SaveSlotKey(0), R"({"level": 1, "upgradePoints": 0})"}});
    CampaignData::SetSaveSlot(0);
    CampaignData::Load();
    game::Game& match = StartMatch("Skirmish");
    RunGameSeconds(1.0);
    match.Win();
    // The win step (the level and its points) runs when the win screen shows.
    ASSERT_TRUE(RunUntil([] { return game::Hud::instance->winScreen->ActiveInHierarchy(); }, 600));
    // Quitting waits for the win screen; leaving earlier would skip the step that raises the level
    // and grants the points.
    match.Quit();
    ASSERT_TRUE(RunUntilScene("Armory"));
    EXPECT_EQ(CampaignData::level, 2);
    EXPECT_EQ(CampaignData::upgradePoints, 2);
    EXPECT_TRUE(Shown(ARMY + "Archer")) << "the archer joins at level 2";

    ClickPath(READY_BUTTON);
    RunFrames(5);
    EXPECT_TRUE(Shown(REMINDER));
    ClickPath(REMINDER + "/Panel/OkButton");
    // The two points buy one level each, after which the ready button no longer stops at the
    // reminder.
    Buy("miner_bag");
    Buy("vevozava_arrow");
    ClickPath(READY_BUTTON);
    EXPECT_TRUE(RunUntilScene("Shop"));
    EXPECT_TRUE(game::Shop::isBackButtonRedirectingToMap);
    EXPECT_EQ(CampaignData::GetUpgradeLevel("miner_bag"), 1);
    EXPECT_EQ(CampaignData::GetUpgradeLevel("vevozava_arrow"), 1);
}

// --- Damaged data -------------------------------------------------------------------

TEST_F(ArmoryFixture, ADamagedSlotRecordStillOpensTheArmory) {
    // Three kinds of damage: text that is not JSON, valid JSON with wrong types and a negative
    // count, and a readable record with levels out of range or of the wrong type.
    const char* const records[] = {
        "{not json",
        R"({"level": "five", "upgradePoints": -4, "upgrades": []})",
        R"({"level": 40, "upgradePoints": 1, "upgrades": {"miner_bag": 9, "giant_health": "x"}})",
    };
    for (const char* record : records) {
        SaveFromEarlierRun({{CampaignData::SaveSlotKey(0), record}});
        CampaignData::SetSaveSlot(0);
        // Opened directly, because OpenArmory would build a well-formed record of its own.
        OpenScene("Armory");
        ASSERT_NE(Menu(), nullptr) << record;
        EXPECT_TRUE(Shown(ARMY + "Miner")) << record;
        for (const char* key : {"miner_bag", "giant_health", "rivorezura_sword"}) {
            // The lower bound also shows that the gauge exists, since a missing one reads as -1.
            // The upper bound matters for the bag: level 9 by the plain rule would fill it to 9 /
            // 3 = 3.
            EXPECT_GE(Fill(key), 0.0f) << record << " " << key;
            EXPECT_LE(Fill(key), 1.0f) << record << " " << key;
        }
        // No result is asserted; how many points such a record yields differs, and the press just
        // has to run through.
        ClickPath(READY_BUTTON);
        RunFrames(2);
    }
}

// --- A missing unit template -------------------------------------------------------

TEST_F(ArmoryFixture, AMissingUnitTemplateLeavesItsPreviewAndCardsOutWithALogLine) {
    // Done before the scene opens, because the templates are looked for while it is being set up.
    std::filesystem::remove(contentRoot / "Units" / "Veveroro.json");
    // Started before OpenArmory, as the line about the template is logged during the opening.
    engine::LogCapture log;
    OpenArmory(0, 12, 2);
    EXPECT_EQ(log.Count("Armory: no unit template \"Units/Veveroro\""), 1u);
    // The check above counts the exact sentence; this one counts any line that mentions the
    // template, so a second complaint from elsewhere would show.
    EXPECT_EQ(log.Count("Units/Veveroro"), 1u) << "one line for it";
    // Level 12 would unlock this unit, so its absence comes from the missing template and not from
    // the level rule.
    EXPECT_FALSE(Shown(ARMY + "Veveroro"));
    EXPECT_FALSE(Shown(CARDS + "veveroro_stun"));
    EXPECT_FALSE(Shown(CARDS + "veveroro_summon"));
    EXPECT_TRUE(Shown(ARMY + "Giant"));
    EXPECT_TRUE(Shown(CARDS + "giant_health"));
    Buy("miner_bag");
    EXPECT_EQ(CampaignData::GetUpgradeLevel("miner_bag"), 1) << "the rest works";
}

} // namespace armorytest
