// The armory's statue over the game's own statue templates: a crown per income
// level, growth per health level (the computer's statue keeps facing the user), and
// the sash with its gold and healing only when the five kinds wear one style.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Level.h"
#include "core/MainStatue.h"
#include "core/Team.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "support/MatchFixture.h"

namespace {

using game::CampaignData;
using game::MainStatue;
using game::UnitType;

// The position in this list is also the position in SKIN_PREFIX and in the style lists given to
// Wear, so the three must keep the same order.
constexpr std::array<UnitType, 5> SASH_KINDS{UnitType::MINER, UnitType::ARCHER, UnitType::RIVOREZURA,
                                             UnitType::VUVIVAZU, UnitType::VEVERORO};
// The first half of a skin's name: "miner" and "Golden" give "minerGolden".
constexpr std::array<const char*, 5> SKIN_PREFIX{"miner", "archer", "rivorezura", "vuvivazu", "veveroro"};

// Tests write the campaign upgrades or the skins first, then place a statue from its template,
// then build a Team around it, and only then read the statue. The order matters, because what the
// statue shows is settled from the saved records while it is being set up for its side.
class MainStatueTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
        wall = engine::GameObject::Create("Wall");
    }

    // Gives null when the template cannot be made or carries no MainStatue, so callers assert on
    // the result before they use it.
    MainStatue* Place(const std::string& path = "Statues/Statue", engine::Vec3 at = {0.0f, -2.0f, 0.0f}) {
        engine::GameObject* object = templates->Instantiate(path, at);
        return object ? object->GetComponent<MainStatue>() : nullptr;
    }

    static void SetUpgrade(const std::string& upgrade, int32_t level) {
        // Loading first keeps the other upgrades of the record, so that the save below changes one
        // entry only.
        CampaignData::Load();
        CampaignData::upgrades[upgrade] = level;
        CampaignData::Save();
    }

    /// Dresses the five kinds of the build bar, e.g. {"Golden", ..., "Viking"}.
    static void Wear(const std::array<const char*, 5>& styles) {
        // A failed ASSERT in here leaves Wear but not the test that called it.
        for (size_t i = 0; i < SASH_KINDS.size(); ++i) {
            const std::string name = std::string(SKIN_PREFIX[i]) + styles[i];
            // Each skin is bought before it is put on. Buying it again has to succeed too: the
            // miner gets "minerGolden" in several rows of the sash table.
            ASSERT_TRUE(game::SkinData::Purchase(SASH_KINDS[i], name, true)) << name;
            ASSERT_TRUE(game::SkinData::SetSkin(SASH_KINDS[i], name, false)) << name;
        }
    }

    static bool Shown(const MainStatue& statue, const std::string& style) {
        // An entry without a sprite counts as not shown.
        for (const MainStatue::SashSkin& sash : statue.sashSkins)
            if (sash.name == style) return sash.sprite && sash.sprite->Enabled();
        // An unknown style is reported as a failure, since a plain false would let a check for a
        // hidden sash pass on a misspelt name.
        ADD_FAILURE() << "no sash " << style;
        return false;
    }

    static float Now() { return static_cast<float>(engine::Time::time()); }

    engine::GameObject* wall = nullptr;
};

TEST_F(MainStatueTest, BothSidesStatuesAreMainStatuesWithThreeCrownsAndTwoSashes) {
    for (const char* path : {"Statues/Statue", "Statues/EnemyStatue"}) {
        MainStatue* statue = Place(path);
        ASSERT_NE(statue, nullptr) << path;
        ASSERT_EQ(statue->crowns.size(), 3u) << path;
        for (const auto& crown : statue->crowns) EXPECT_TRUE(crown) << path;
        ASSERT_EQ(statue->sashSkins.size(), 2u) << path;
        // No team has been built yet, so this is the look of the bare template: neither sash is
        // visible.
        EXPECT_FALSE(Shown(*statue, "golden")) << path;
        EXPECT_FALSE(Shown(*statue, "viking")) << path;
    }
}

TEST_F(MainStatueTest, TheCrownOfTheIncomeLevelIsTheOneShown) {
    for (int32_t level = 0; level <= 3; ++level) {
        SetUpgrade(CampaignData::U_STATUE_INCOME, level);
        // Both sides are expected to show the crown of the same saved level.
        for (const int32_t direction : {1, -1}) {
            MainStatue* statue = Place(direction > 0 ? "Statues/Statue" : "Statues/EnemyStatue");
            ASSERT_NE(statue, nullptr);
            game::Team side(nullptr, wall, direction, statue, game::Level::TeamVariables{});
            for (size_t k = 0; k < statue->crowns.size(); ++k) {
                engine::GameObject& crown = *statue->crowns[k].Get();
                // Level 1 shows crown 0 and level 3 shows crown 2. Level 0 gives -1, which matches
                // no index, so all three crowns stay hidden. The cast keeps the comparison signed.
                EXPECT_EQ(crown.ActiveSelf(), static_cast<int32_t>(k) == level - 1)
                    << "level " << level << ", crown " << k << ", direction " << direction;
                // The expected depth is the statue's y of -2 less 0.1, not the z of 0 that Place
                // was given.
                EXPECT_FLOAT_EQ(crown.GetTransform().Position().z, -2.1f) << "just in front of the statue";
            }
            engine::GameObject::Destroy(&statue->Owner());
        }
    }
}

TEST_F(MainStatueTest, TheStatueGrowsByHealthLevelAndTheComputersStillFacesTheUser) {
    for (int32_t level = 0; level <= 3; ++level) {
        SetUpgrade(CampaignData::U_STATUE_HEALTH, level);
        // Ten percent per level: 1.0 at level 0 and 1.3 at level 3.
        const float s = 1.0f + 0.1f * static_cast<float>(level);
        for (const int32_t direction : {1, -1}) {
            MainStatue* statue = Place(direction > 0 ? "Statues/Statue" : "Statues/EnemyStatue");
            ASSERT_NE(statue, nullptr);
            engine::Transform& transform = statue->Owner().GetTransform();
            // The mirroring has to be there before the team is built, because growth keeps the
            // sign of x: at level 2, -1 becomes -1.2.
            if (direction < 0) transform.SetLocalScale({-1.0f, 1.0f, 1.0f}); // as the level places it
            game::Team side(nullptr, wall, direction, statue, game::Level::TeamVariables{});
            const engine::Vec3 scale = transform.LocalScale();
            EXPECT_FLOAT_EQ(scale.x, static_cast<float>(direction) * s) << "level " << level;
            EXPECT_FLOAT_EQ(scale.y, s) << "level " << level;
            EXPECT_FLOAT_EQ(scale.z, 1.0f);

            // At level 2 a compounding size would read 1.44 here instead of 1.2.
            MainStatue::SetUpgrades(statue); // again: the size is replaced, not compounded
            EXPECT_FLOAT_EQ(transform.LocalScale().x, static_cast<float>(direction) * s);

            // The menu's scale is positive for either side, so a mirrored statue is turned round,
            // and z grows as well, unlike in a match.
            statue->SetScaleForUpgradeMenu();
            EXPECT_FLOAT_EQ(transform.LocalScale().x, s);
            EXPECT_FLOAT_EQ(transform.LocalScale().z, s);
            engine::GameObject::Destroy(&statue->Owner());
        }
    }
}

struct SashCase {
    std::array<const char*, 5> styles;
    bool allSame;
    const char* shown; ///< the sash on show, or null
};

TEST_F(MainStatueTest, TheSashIsWornOnlyWhenAllFiveKindsShareAStyle) {
    // Five default skins are alike and yet count as no set. The mixed rows put the odd skin last,
    // first and in the middle, so that a comparison which skips one of those places is caught.
    const SashCase cases[] = {
        {{"Default", "Default", "Default", "Default", "Default"}, false, nullptr},
        {{"Golden", "Golden", "Golden", "Golden", "Golden"}, true, "golden"},
        {{"Viking", "Viking", "Viking", "Viking", "Viking"}, true, "viking"},
        {{"Golden", "Golden", "Golden", "Golden", "Viking"}, false, nullptr},
        {{"Viking", "Golden", "Golden", "Golden", "Golden"}, false, nullptr},
        {{"Golden", "Golden", "Default", "Golden", "Golden"}, false, nullptr},
    };
    for (const SashCase& c : cases) {
        Wear(c.styles);
        MainStatue* statue = Place();
        ASSERT_NE(statue, nullptr);
        game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
        const std::string label = std::string(c.styles[0]) + "/" + c.styles[4];
        EXPECT_EQ(statue->isAllSameSkin, c.allSame) << label;
        // The null test comes first because a std::string must not be built from a null pointer.
        // Rows without a sash expect both to be hidden.
        for (const char* style : {"golden", "viking"})
            EXPECT_EQ(Shown(*statue, style), c.shown && std::string(c.shown) == style) << label << ": " << style;
        engine::GameObject::Destroy(&statue->Owner());
    }
}

TEST_F(MainStatueTest, TheComputersStatueWearsNoSash) {
    // The skins are the user's own. The same five that earn the golden sash on the user's side
    // must have no effect on a team with direction -1.
    Wear({"Golden", "Golden", "Golden", "Golden", "Golden"});
    MainStatue* statue = Place("Statues/EnemyStatue");
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, -1, statue, game::Level::TeamVariables{});
    EXPECT_FALSE(statue->isAllSameSkin);
    EXPECT_FALSE(Shown(*statue, "golden"));
}

TEST_F(MainStatueTest, TheSashPaysFourEveryTenSecondsAndHealsFiveEveryFive) {
    Wear({"Viking", "Viking", "Viking", "Viking", "Viking"});
    // Game time runs over the whole process: a later match (after 100 s of menus and
    // matches) is first paid as long after its start as the first one.
    for (const double before : {0.0, 100.0}) {
        // The second round starts at least 100 s later on the same clock, so a schedule tied to
        // absolute time instead of the statue's start would pay too early.
        RunGameSeconds(before);
        MainStatue* statue = Place();
        ASSERT_NE(statue, nullptr);
        game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
        ASSERT_TRUE(statue->isAllSameSkin);
        statue->isPassiveIncomeEnabled = false; // the sash's gold alone
        side.gold = 0;
        // Twelve points are missing: two heals of 5 give back 10, and the third may add only the
        // last 2.
        statue->health = statue->maxHealth - 12.0f;
        const float start = statue->health;
        const float t0 = Now();

        // First due 6.5 s (heal) and 13 s (gold) after the statue is set up.
        RunGameSeconds(t0 + 6.4 - Now());
        EXPECT_FLOAT_EQ(statue->health, start) << before;
        RunGameSeconds(0.2);
        EXPECT_FLOAT_EQ(statue->health, start + 5.0f) << before;
        // At 12.9 s the heals of 6.5 s and 11.5 s have come, while the first gold is still a tenth
        // of a second away.
        RunGameSeconds(t0 + 12.9 - Now());
        EXPECT_EQ(side.gold, 0) << before;
        EXPECT_FLOAT_EQ(statue->health, start + 10.0f) << before;
        RunGameSeconds(0.2);
        EXPECT_EQ(side.gold, 4) << before;
        // This reaches about 23.1 s, just past the second payment at 23 s. The heal at 16.5 s has
        // met the maximum by then.
        RunGameSeconds(10.0);
        EXPECT_EQ(side.gold, 8) << before;
        EXPECT_FLOAT_EQ(statue->health, statue->maxHealth) << "never above the maximum";
        engine::GameObject::Destroy(&statue->Owner());
    }
}

TEST_F(MainStatueTest, WithoutTheSashThereIsNoExtraGoldOrHealing) {
    for (const auto& styles : {std::array<const char*, 5>{"Default", "Default", "Default", "Default", "Default"},
                               std::array<const char*, 5>{"Golden", "Viking", "Golden", "Golden", "Golden"}}) {
        Wear(styles);
        MainStatue* statue = Place();
        ASSERT_NE(statue, nullptr);
        game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
        statue->isPassiveIncomeEnabled = false;
        side.gold = 0;
        statue->health = statue->maxHealth - 12.0f;
        const float start = statue->health;
        // Long enough for two payments (13 s and 23 s) and four heals (from 6.5 s on) if the sash
        // were worn, so no change is a real result and not just a check made too early.
        RunGameSeconds(25.0);
        EXPECT_EQ(side.gold, 0) << styles[1];
        EXPECT_FLOAT_EQ(statue->health, start) << styles[1];
        engine::GameObject::Destroy(&statue->Owner());
    }
}

TEST_F(MainStatueTest, TheSashGoldAddsToThePlainIncome) {
    Wear({"Golden", "Golden", "Golden", "Golden", "Golden"});
    MainStatue* statue = Place();
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
    side.gold = 0;
    RunGameSeconds(13.1 - Now());
    // Two plain payments of 5 and one sash payment of 4 make 14.
    EXPECT_EQ(side.gold, 2 * 5 + 4);
}

TEST_F(MainStatueTest, TheUsersSashPaymentShowsAsAGoldPopup) {
    game::AssetCache::Init(false);
    Wear({"Golden", "Golden", "Golden", "Golden", "Golden"});
    MainStatue* statue = Place();
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
    // With the plain income off, the sash is the only regular payment left to produce a popup.
    statue->isPassiveIncomeEnabled = false;
    RunGameSeconds(13.1 - Now());
    bool shown = false;
    // The popup is recognised by its text alone among the enabled renderers. The cast gives null
    // for those that are not text, and they are passed over.
    for (engine::Renderer* renderer : engine::Renderer::AllEnabled())
        if (auto* text = dynamic_cast<engine::TextMesh*>(renderer); text && text->text == "+4") shown = true;
    EXPECT_TRUE(shown);
}

} // namespace
