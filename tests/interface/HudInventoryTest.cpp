/*
 * Checks the bar of item cards in a running match: which cards show and with what count, what a
 * tap does, how a cooldown blocks further taps and how the toggle hides the row. A test puts its
 * stock into ShopData with Own, starts the match, clicks a card and reads the outcome from the
 * inventory, the friendly team, the widgets and the sounds. The stock has to be in place before
 * the match starts. Silence comes right before a click, so that Playing afterwards tells of that
 * click alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Game.h"
#include "core/Spell.h"
#include "core/Team.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "interface/HudInventory.h"
#include "interface/HudTestSupport.h"
#include "interface/InventoryCard.h"
#include "progress/ShopData.h"

namespace {

using game::HudInventory;
using game::InventoryCard;
using game::ShopData;
using Item = game::ShopData::Item;

class HudInventoryTest : public hudtest::HudFixture {
protected:
    // Looks the card up in the bar's own map and gives null for an item without one. The bar
    // exists only once a match has been started.
    static engine::GameObject* Card(Item item) {
        auto found = HudInventory::instance->itemToButtons.find(item);
        return found == HudInventory::instance->itemToButtons.end() ? nullptr : found->second.Get();
    }
    // Reads the first text found under the card, so the item must have a card.
    static std::string CountText(Item item) {
        return Card(item)->GetComponentInChildren<engine::Text>(true)->text;
    }
    /// Before the match: the catalogue comes with the content.
    void Own(Item item, int32_t count) {
        // The index is still null until the content is in use, so a second call in the same test
        // does not set it up again.
        if (!index) UseContent();
        ShopData::Load();
        // The inventory is keyed by the enumerator's name, here for instance "VEVOZAVA_RAIN".
        // Saving afterwards lets a later Load find the same count.
        ShopData::inventory[std::string(engine::EnumName(item))] = count;
        ShopData::Save();
    }
};

TEST_F(HudInventoryTest, OneCardPerItemInItemOrderBeforeTheShopButton) {
    Own(Item::VEVOZAVA_RAIN, 3);
    StartMatch("Skirmish");
    RunFrames(1);
    ASSERT_NE(HudInventory::instance, nullptr);
    engine::GameObject* row = HudInventory::instance->cardRow.Get();
    ASSERT_NE(row, nullptr);
    const auto& children = row->GetTransform().Children();
    // One child per item and one more for the shop button.
    ASSERT_EQ(children.size(), static_cast<size_t>(ShopData::ITEM_COUNT) + 1);
    for (int i = 0; i < ShopData::ITEM_COUNT; ++i) {
        EXPECT_EQ(children[static_cast<size_t>(i)], Card(static_cast<Item>(i))) << "the item order";
        EXPECT_FALSE(Card(static_cast<Item>(i))->GetComponent<InventoryCard>()->activated->ActiveSelf());
    }
    EXPECT_EQ(children.back()->Name(), "ShopButton") << "the shop button stays last";

    // Shown: in-game powers owned, or shown even when none is owned.
    for (int i = 0; i < ShopData::ITEM_COUNT; ++i) {
        const Item item = static_cast<Item>(i);
        const ShopData::ItemData* data = ShopData::GetItemData(item);
        ASSERT_NE(data, nullptr);
        // The rain is the one item this test gives, so "owned" comes down to that comparison. A
        // power with none in stock shows only if its data asks for it, and then with the count 0.
        const bool shown = data->isInGameSpell && (item == Item::VEVOZAVA_RAIN || data->showEvenIfHaveNone);
        EXPECT_EQ(Card(item)->ActiveSelf(), shown) << engine::EnumName(item);
        if (shown) {
            EXPECT_EQ(CountText(item), item == Item::VEVOZAVA_RAIN ? "3" : "0") << engine::EnumName(item);
        }
    }
    EXPECT_FALSE(Card(Item::BASIC_LOOT_BOX)->ActiveSelf()) << "not a power";
}

/// What a tap on a card should do.
struct CastCase {
    const char* name;
    Item item;
    // The stock before the tap; ownedAfter is the stock after it, and a lower number there means
    // the spell was cast.
    int32_t owned;
    // Names the friendly team the winner before the tap.
    bool winner;
    int32_t ownedAfter;
    const char* sound; ///< "" for none
    // The priority and the mixer group are compared only when a sound is named.
    int priority;
    const char* mixerGroup;
    // Whether the shop button's animator goes to "Blink".
    bool blinks;
};

class HudInventoryCastTest : public HudInventoryTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(HudInventoryCastTest, ATapCastsOrIsRefused) {
    const CastCase& c = GetParam();
    Own(c.item, c.owned);
    game::Game& game = StartMatch("Skirmish");
    RunFrames(2);
    // The cases lean on how this level opens: a miner makes the gold rush possible, and the lack
    // of a swordsman makes the rage fail. Should the level change, these lines say so before the
    // tap is judged.
    ASSERT_GT(game.friendlyTeam->NumberOfUnitsOfType(game::UnitType::MINER), 0) << "the gold rush needs a miner";
    ASSERT_EQ(game.friendlyTeam->NumberOfUnitsOfType(game::UnitType::RIVOREZURA), 0) << "the rage needs a swordsman";
    // Sets just the field, without the rest of what Win does, so the refusal is tested on its own.
    if (c.winner) game.winningTeam = game.friendlyTeam.get();
    engine::Animator* shop = HudInventory::instance->shopButtonAnimator.Get();
    ASSERT_NE(shop, nullptr);
    Silence();
    Click(*Card(c.item));
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(c.item), c.ownedAfter);
    const auto heard = hudtest::HudFixture::Playing();
    // Both sounds are checked in each case, so an empty name demands that neither is heard.
    for (const char* sound : {"Error", "SpellActivate"})
        EXPECT_EQ(heard.contains(sound), std::string(c.sound) == sound) << sound;
    if (*c.sound) {
        EXPECT_EQ(heard.at(c.sound).priority, c.priority);
        EXPECT_EQ(heard.at(c.sound).mixerGroup, c.mixerGroup);
        EXPECT_FLOAT_EQ(heard.at(c.sound).volume, 1.0f);
    }
    EXPECT_EQ(shop->CurrentStateName(), c.blinks ? "Blink" : "Idle");
    // From 2 to 1 is a cast; 2 to 2, 0 to 0 and 1 to 1 are not. The spell and the card's mark must
    // agree with it.
    const bool cast = c.ownedAfter < c.owned;
    EXPECT_EQ(game.friendlyTeam->IsSpellActive(c.item), cast);
    EXPECT_EQ(Card(c.item)->GetComponent<InventoryCard>()->activated->ActiveSelf(), cast);
    if (cast) {
        EXPECT_EQ(CountText(c.item), std::to_string(c.ownedAfter));
    }
}

// The two refusals that sound "Error" differ: a missing swordsman plays it at priority 128 in
// "Default", an empty stock at priority 1 in "UI" and with the blink. After a won match the tap is
// silent.
INSTANTIATE_TEST_SUITE_P(
    Taps, HudInventoryCastTest,
    ::testing::Values(CastCase{"GoldRushWithAMiner", Item::MINER_GOLD_RUSH, 2, false, 1, "SpellActivate", 1, "UI", false},
                      CastCase{"RageWithoutASwordsman", Item::RIVOREZURA_RAGE, 2, false, 2, "Error", 128, "Default", false},
                      CastCase{"NoneOwned", Item::MINER_GOLD_RUSH, 0, false, 0, "Error", 1, "UI", true},
                      CastCase{"AfterTheMatchIsWon", Item::VEVOZAVA_RAIN, 1, true, 1, "", 0, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudInventoryTest, TheCooldownFillRunsDownAndTapsMeanwhileAreIgnored) {
    Own(Item::VEVOZAVA_RAIN, 3);
    StartMatch("Skirmish");
    RunFrames(2);
    InventoryCard& card = *Card(Item::VEVOZAVA_RAIN)->GetComponent<InventoryCard>();
    EXPECT_TRUE(card.CanCast());
    EXPECT_FLOAT_EQ(card.cooldownImage->fillAmount, 0.0f);
    Click(card.Owner());
    ASSERT_EQ(ShopData::GetNumberOfItemInInventory(Item::VEVOZAVA_RAIN), 2);
    game::Spell* spell = card.GetAttachedSpell();
    ASSERT_NE(spell, nullptr);
    // The second tap comes a little over one second after the first, so a shorter cooldown could
    // be over by then and the tap would cast again.
    ASSERT_GT(spell->cooldown, 2.0f);
    RunFrames(1);
    EXPECT_GT(card.cooldownImage->fillAmount, 0.9f) << "full right after the cast";
    EXPECT_TRUE(card.animator->GetBool("IsActivated"));
    EXPECT_FALSE(card.CanCast());

    const float before = card.cooldownImage->fillAmount;
    RunGameSeconds(1.0);
    EXPECT_LT(card.cooldownImage->fillAmount, before);
    Silence();
    Click(card.Owner());
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::VEVOZAVA_RAIN), 2) << "a tap during the cooldown does nothing";
    EXPECT_TRUE(Playing().empty()) << "silently";

    // The attached spell turns null when the cooldown is over; only then may the card cast again.
    ASSERT_TRUE(RunUntil([&] { return card.GetAttachedSpell() == nullptr; }, 60 * 60));
    RunFrames(1);
    EXPECT_FLOAT_EQ(card.cooldownImage->fillAmount, 0.0f);
    EXPECT_FALSE(card.animator->GetBool("IsActivated"));
    EXPECT_TRUE(card.CanCast());
    EXPECT_TRUE(card.activated->ActiveSelf()) << "the card stays marked for the match";
    Click(card.Owner());
    // The second cast takes the stock from 2 to 1, which shows that the ignored tap cost nothing.
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::VEVOZAVA_RAIN), 1);
}

TEST_F(HudInventoryTest, APowerWithoutATemplateIsLoggedAndNothingIsTaken) {
    // Removed before Own brings the content in and before the match starts, so neither finds it.
    // The file's name differs from the item's.
    std::filesystem::remove(contentRoot / "Spells/ArrowVolley.json");
    Own(Item::VEVOZAVA_RAIN, 2);
    StartMatch("Skirmish");
    RunFrames(2);
    // Capturing starts after the match is up, so the message must come from the tap itself.
    engine::LogCapture log;
    Silence();
    Click(*Card(Item::VEVOZAVA_RAIN));
    EXPECT_TRUE(log.Contains("Couldn't load prefab for: VEVOZAVA_RAIN")) << log.Text();
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(Item::VEVOZAVA_RAIN), 2);
    EXPECT_FALSE(game::Game::instance->friendlyTeam->IsSpellActive(Item::VEVOZAVA_RAIN));
    EXPECT_FALSE(Playing().contains("SpellActivate"));
}

TEST_F(HudInventoryTest, TheToggleShowsAndHidesTheCards) {
    StartMatch("Skirmish");
    RunFrames(2);
    HudInventory& bar = *HudInventory::instance;
    ASSERT_TRUE(bar.toggle && bar.animator);
    EXPECT_TRUE(bar.toggle->isOn);
    EXPECT_TRUE(bar.cardRow->ActiveSelf());
    // The toggle and the animator's flag change with the click; the row itself is checked one
    // frame later.
    Click(bar.toggle->Owner());
    EXPECT_FALSE(bar.toggle->isOn);
    EXPECT_FALSE(bar.animator->GetBool("IsVisible"));
    RunFrames(1);
    EXPECT_FALSE(bar.cardRow->ActiveSelf());
    // Showing and hiding from code must move the toggle too, or the next tap on it would go the
    // wrong way.
    bar.ShowInventory();
    RunFrames(1);
    EXPECT_TRUE(bar.toggle->isOn);
    EXPECT_TRUE(bar.cardRow->ActiveSelf());
    bar.HideInventory();
    RunFrames(1);
    EXPECT_FALSE(bar.toggle->isOn);
    EXPECT_FALSE(bar.cardRow->ActiveSelf());
}

} // namespace
