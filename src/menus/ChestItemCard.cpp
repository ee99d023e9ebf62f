/*
 * Fills a prize card while it is hidden and plays its reveal when it becomes active. Init picks
 * the panel for the prize, deactivates the card and only then stores the prize and arms canGive.
 * Activation, through Reveal or directly, lands in OnEnable, which uses that flag up. An already
 * owned skin gets a delayed second step that shows its gem cost. Hiding the card cancels that step
 * and drops the prize, so every further showing needs a new Init.
 */
#include "menus/ChestItemCard.h"

#include <cctype>
#include <string>

#include "core/AssetCache.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/GemRewardEffect.h"
#include "interface/UnitSkinDisplay.h"
#include "menus/ChestMenu.h"
#include "progress/ShopData.h"
#include "progress/SkinData.h"
#include "progress/WidgetParts.h"

namespace game {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A panel without a CanvasGroup keeps its look; nothing is added to it.
void SetAlpha(const engine::ObjectRef<engine::GameObject>& panel, float alpha) {
    if (engine::GameObject* object = panel.Get())
        if (auto* group = object->GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

/// Gem icons fly from the card to the counter; the gems were counted when the chest was taken.
void FlyGems(int32_t gems, engine::GameObject& origin) {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(GemRewardEffect::TEMPLATE_PATH) : nullptr;
    auto* effect = object ? object->GetComponent<GemRewardEffect>() : nullptr;
    // A template instance that lacks the effect component is destroyed again, so no stray object
    // stays in the scene.
    if (!effect) {
        if (object) engine::GameObject::Destroy(object);
        return;
    }
    effect->movesShownBalance = false;
    // The balance already includes these gems, so the starting value is worked back from it: with
    // 500 gems now and 120 from the card, Init receives 380 and 500.
    effect->Init(ShopData::gems - gems, ShopData::gems, &origin);
}

} // namespace

void ChestItemCard::BindParts() {
    const engine::GameObject& self = Owner();
    BindPart(frame, self, "Frame");
    BindPart(gemPanel, self, "GemPanel");
    BindPart(gemAmount, self, "GemPanel/Amount");
    BindPart(skinOrItemPanel, self, "ItemPanel");
    BindPart(mainImage, self, "ItemPanel/Picture");
    BindPart(amount, self, "ItemPanel/Badge/Amount");
    BindPart(skinPanel, self, "SkinPanel");
    BindPart(skinParentTransform, self, "SkinPanel/Previews");
    BindPart(alreadyOwnedText, self, "AlreadyOwned");
}

// Init binds again, so a card can be prepared whether or not this has run.
void ChestItemCard::OnCreate() { BindParts(); }

void ChestItemCard::Init(const LootBoxData::LootBoxItem* prize, int32_t cardIndex, bool ownedBefore) {
    BindParts();
    // Drops a delayed note still pending from an earlier prize, which would otherwise appear on
    // the new one.
    CancelInvoke();
    index = cardIndex;
    // Undoes the dimming that DelayedAlreadyOwnedSkin leaves on the panel. All panels are then
    // hidden, so the switch below only has to show the one it needs.
    SetAlpha(skinOrItemPanel, 1.0f);
    ShowPart(skinOrItemPanel, false);
    ShowPart(skinPanel, false);
    ShowPart(alreadyOwnedText, false);
    ShowPart(gemPanel, false);
    ShowPart(frame, prize != nullptr);

    if (prize) {
        switch (prize->lootType) {
        case LootBoxData::LootBoxItem::LootType::SKIN: PrepareSkin(*prize); break;
        case LootBoxData::LootBoxItem::LootType::ITEM:
            if (engine::Image* picture = mainImage.Get())
                if (const ShopData::ItemData* data = ShopData::GetItemData(prize->itemType)) picture->sprite = data->image;
            ShowText(amount.Get(), "1");
            ShowPart(skinOrItemPanel, true);
            break;
        case LootBoxData::LootBoxItem::LootType::GEM:
            ShowText(gemAmount.Get(), std::to_string(prize->amount));
            ShowPart(gemPanel, true);
            break;
        }
    }

    // Deactivation must come before the prize is stored: on a card that is still showing it runs
    // OnDisable, which resets the item. Stored earlier, the new prize would be lost and Reveal
    // would do nothing.
    Owner().SetActive(false);
    if (prize) item = *prize;
    else item.reset();
    canGive = prize != nullptr;
    alreadyOwned = prize && ownedBefore;
}

void ChestItemCard::PrepareSkin(const LootBoxData::LootBoxItem& prize) {
    ShowPart(skinPanel, true);
    // Both names are compared in lower case, so the unit STATUE matches a child called "Statue" as
    // well as "statue".
    const std::string unitName = Lower(engine::EnumName(prize.skinUnit));
    UnitSkinDisplay* display = nullptr;
    if (engine::GameObject* parent = skinParentTransform.Get()) {
        for (engine::GameObject* preview : parent->GetTransform().Children()) {
            const std::string name = Lower(preview->Name());
            engine::Log::Debug(name, " ", unitName);
            const bool match = name == unitName;
            // Children that do not match are switched off here, which also removes the preview
            // left by an earlier skin prize.
            preview->SetActive(match);
            if (match) display = preview->GetComponent<UnitSkinDisplay>();
        }
    }
    const Skin& skin = SkinData::GetSkinFromName(SkinData::GetSkins(prize.skinUnit), prize.skin);
    if (!display) {
        engine::Log::Warning("ChestItemCard: no preview named \"", unitName, "\" for ", prize.skin);
        return;
    }
    // A unit's skin is applied only once its prefab is found and its skeleton is ready; otherwise
    // the preview stays as it is, without the skin. The statue needs neither check and goes
    // straight to Init.
    if (prize.skinUnit != Skin::SkinableUnit::STATUE) {
        if (!AssetCache::GetUnitPrefab(UnitSkinDisplay::PreviewKind(prize.skinUnit))) {
            engine::Log::Debug("Couldn't load prefab for: ", prize.skin);
            return;
        }
        engine::SkeletonGraphic* graphic = display->skeleton.Get();
        if (!graphic || !graphic->IsReady()) {
            engine::Log::Debug("Skeleton is not ready");
            return;
        }
    }
    display->Init(skin);
}

// The item test keeps a card without a prize hidden. The work of the reveal happens in OnEnable,
// which the activation triggers.
void ChestItemCard::Reveal() {
    if (item && !Owner().ActiveSelf()) Owner().SetActive(true);
}

void ChestItemCard::OnEnable() {
    // Becoming active without a prepared prize is silent, and clearing canGive below keeps one
    // Init from giving two reveals.
    if (!item || !canGive) return;
    // Only the card at place 0 adds the opening sound, so a row of four cards plays it once.
    if (index == 0) ChestMenu::PlaySound("Open_Chest_After_Open");
    ChestMenu::PlaySound("pop_sparkle");
    // The name is a string and must stay the same as the one OnDisable cancels.
    if (alreadyOwned) Invoke("DelayedAlreadyOwnedSkin", ALREADY_OWNED_DELAY);
    canGive = false;
}

void ChestItemCard::DelayedAlreadyOwnedSkin() {
    if (!item) return;
    ShowText(gemAmount.Get(), std::to_string(item->skinCost));
    ShowPart(gemPanel, true);
    ShowPart(alreadyOwnedText, true);
    SetAlpha(skinOrItemPanel, ALREADY_OWNED_ALPHA);
    FlyGems(item->skinCost, Owner());
}

void ChestItemCard::OnDisable() {
    // Only the note is lost: the gems were the player's since the chest was taken.
    CancelInvoke("DelayedAlreadyOwnedSkin");
    // Without an item, OnEnable and Reveal do nothing until the next Init.
    item.reset();
}

void ChestItemCard::Register(engine::TypeRegistry& registry) {
    registry.Add<ChestItemCard>("ChestItemCard")
        .Field("index", &ChestItemCard::index, "the card's place, 0 to 3")
        .Field("mainImage", &ChestItemCard::mainImage, "an item prize's picture")
        .Field("amount", &ChestItemCard::amount, "an item prize's count")
        .Field("gemAmount", &ChestItemCard::gemAmount, "gems of a gem prize or of an owned skin")
        .Field("gemPanel", &ChestItemCard::gemPanel, "the gem prize's panel")
        .Field("skinOrItemPanel", &ChestItemCard::skinOrItemPanel, "the item prize's panel (a canvas group)")
        .Field("skinPanel", &ChestItemCard::skinPanel, "the skin prize's panel")
        .Field("alreadyOwnedText", &ChestItemCard::alreadyOwnedText, "shown over a skin already owned")
        .Field("skinParentTransform", &ChestItemCard::skinParentTransform, "one preview per skinnable unit")
        .Field("frame", &ChestItemCard::frame, "the card's face, hidden without a prize")
        .Field("animator", &ChestItemCard::animator, "declared; not touched")
        .Method("Reveal", &ChestItemCard::Reveal)
        .Method("DelayedAlreadyOwnedSkin", &ChestItemCard::DelayedAlreadyOwnedSkin);
}

} // namespace game
