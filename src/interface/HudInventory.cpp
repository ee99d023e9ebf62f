/*
 * Builds the row of power cards and turns a tap on one into a cast. Start fills itemToButtons with
 * a handle per card made; UpdateInventory later walks that map to show, hide and recount the
 * cards, and UseItem looks in it for the card whose cooldown can hold a cast back. A cast passes
 * its refusals first, then takes the item, and only then makes the Spell, hands it the user's team
 * and attaches it to the card. Owned counts are not kept here but read from ShopData, so
 * UpdateInventory must run again after a count changes.
 */
#include "interface/HudInventory.h"

#include <string>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Spell.h"
#include "engine/anim/Animator.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/store/PreferenceStore.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "interface/InventoryCard.h"

namespace game {

namespace {

constexpr int32_t REFUSAL_PRIORITY = 128;
constexpr int32_t BAR_PRIORITY = 1;

void PlayBarSound(const char* sound, int32_t priority, SoundManager::MIXER_GROUP group) {
    SoundManager::PlayRandomSound(sound, SoundManager::CameraPosition(), 1.0f, false, priority, group);
}

} // namespace

// The shop data is loaded before the cards are made, because MakeCard already reads the catalogue
// entry and the owned count.
void HudInventory::Start() {
    instance = this;
    ShopData::Load();
    if (toggle) toggle->onValueChanged.AddListener(this, [this](bool) { OnToggle(); });
    // Items that are no in-game power get a card too; the UpdateInventory call below hides those,
    // so no card needs to be made later in the match.
    for (int i = 0; i < ShopData::ITEM_COUNT; ++i) MakeCard(static_cast<ShopData::Item>(i));
    UpdateInventory();
}

void HudInventory::OnDestroy() {
    // Only the bar that is still current clears the pointer, so one destroyed late does not wipe
    // out a successor that has already started.
    if (instance == this) instance = nullptr;
}

// An item whose card cannot be made gets no entry in itemToButtons, and UpdateInventory then
// passes over it. The row must already hold its shop button, since the sibling index counts from
// the end: with three cards, the button and the new card there are 5 children, so the new card
// goes to index 3 and the button ends at index 4.
void HudInventory::MakeCard(ShopData::Item item) {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* row = cardRow.Get();
    if (!templates || !row) return;
    engine::GameObject* card = templates->Instantiate(inventoryPrefab.path, row);
    if (!card) {
        engine::Log::Warning("HudInventory: no card template \"", inventoryPrefab.path, "\"");
        return;
    }
    // The enum name is used twice: as the card's object name and to find the matching vector
    // picture below "Icon", so renaming an item means renaming that child in the template.
    const std::string_view name = engine::EnumName(item);
    card->SetName(std::string(name));
    card->SetActive(true);
    engine::Transform& transform = card->GetTransform();
    transform.SetLocalScale({1, 1, 1});
    itemToButtons[item] = card;
    // Before the row's last child, the shop button.
    transform.SetSiblingIndex(row->GetTransform().ChildCount() - 2);

    const ShopData::ItemData* data = ShopData::GetItemData(item);
    if (engine::GameObject* icon = card->FindChild("Icon")) {
        const engine::ResourceIndex* index = engine::ResourceIndex::Current();
        auto* image = icon->GetComponent<engine::Image>();
        // The catalogue picture is used only when the content index lists it; otherwise the sprite
        // and the clear colour stay untouched and the vector child is switched on.
        if (data && image && index && !data->image.Empty() && index->Contains(data->image.path)) {
            image->sprite = data->image;
            image->color = engine::Color::White(); // the template's icon is clear until it has a picture
        } else if (engine::GameObject* drawn = icon->FindChild(name)) {
            drawn->SetActive(true); // the vector picture stands in for a missing one
        }
    }
    if (auto* count = card->GetComponentInChildren<engine::Text>(true))
        count->SetText(std::to_string(ShopData::GetNumberOfItemInInventory(item)));
    if (auto* shown = card->GetComponent<InventoryCard>(); shown && shown->activated) shown->activated->SetActive(false);
    const engine::Vec3 at = transform.LocalPosition();
    transform.SetLocalPosition({at.x, at.y, 0.0f});
    // The item is captured by value, so every card's click casts its own item through the one
    // UseItem.
    if (auto* button = card->GetComponent<engine::Button>())
        button->onClick.AddListener(this, [this, item] { UseItem(item); });
}

void HudInventory::OnToggle() {
    if (animator && toggle) animator->SetBool("IsVisible", toggle->isOn);
}

// The toggle is set without raising its change event, so OnToggle does not run; the animator is
// therefore driven directly, which also works when no toggle is set.
void HudInventory::ShowInventory() {
    if (toggle) toggle->SetIsOn(true, false);
    if (animator) animator->SetBool("IsVisible", true);
}

void HudInventory::HideInventory() {
    if (toggle) toggle->SetIsOn(false, false);
    if (animator) animator->SetBool("IsVisible", false);
}

void HudInventory::UpdateInventory() {
    for (auto& [item, handle] : itemToButtons) {
        engine::GameObject* card = handle.Get();
        if (!card) continue;
        const ShopData::ItemData* data = ShopData::GetItemData(item);
        const int32_t owned = ShopData::GetNumberOfItemInInventory(item);
        // A power owned 0 times appears with "0" if the catalogue asks for it, while an item that
        // is not an in-game power stays hidden even when 5 are owned. An item without a catalogue
        // entry is hidden as well.
        const bool shown = data && data->isInGameSpell && (owned > 0 || data->showEvenIfHaveNone);
        if (card->ActiveSelf() != shown) card->SetActive(shown);
        // A hidden card keeps its old number; the pass that shows it again also rewrites the text.
        if (!shown) continue;
        if (auto* count = card->GetComponentInChildren<engine::Text>(true)) count->SetText(std::to_string(owned));
    }
}

void HudInventory::UseItem(ShopData::Item item) {
    Game* game = Game::instance;
    if (!game || game->winningTeam) return;
    // A missing card does not stop the cast: the cooldown check and the later AttachSpell are
    // simply skipped.
    const auto found = itemToButtons.find(item);
    InventoryCard* card = found != itemToButtons.end() && found->second
                              ? found->second->GetComponent<InventoryCard>()
                              : nullptr;
    if (card && !card->CanCast()) return;
    // Asked before the owned count, so a power that may not be cast now gives the plain error even
    // when none is owned, and the shop button does not blink.
    if (!Spell::MayCast(item)) {
        PlayBarSound("Error", REFUSAL_PRIORITY, SoundManager::MIXER_GROUP::DEFAULT);
        return;
    }
    // Shared by the count check and by a failing ConsumeItem, so both ways of having none left
    // look the same to the player.
    const auto refuseEmpty = [this] {
        if (shopButtonAnimator) shopButtonAnimator->SetTrigger("Blink");
        PlayBarSound("Error", BAR_PRIORITY, SoundManager::MIXER_GROUP::UI);
    };
    if (ShopData::GetNumberOfItemInInventory(item) <= 0) {
        refuseEmpty();
        return;
    }
    // The power's template must be known before one is taken from the inventory.
    const std::string path = AssetCache::GetSpellPrefab(item);
    engine::Templates* templates = engine::Templates::Current();
    if (path.empty() || !AssetCache::GetSpellTemplate(item) || !templates) {
        engine::Log::Warning("Couldn't load prefab for: ", engine::EnumName(item));
        return;
    }
    {
        // The scope covers both the removal and the listeners of itemConsumed, and closes before
        // the power is made. Moving the Invoke out of it would separate the listeners' data from
        // the item's own save.
        engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
        if (!ShopData::ConsumeItem(item)) {
            refuseEmpty();
            return;
        }
        itemConsumed.Invoke(item);
    }
    engine::GameObject* object = templates->Instantiate(path);
    Spell* spell = object ? object->GetComponent<Spell>() : nullptr;
    if (!spell) {
        engine::Log::Warning("Couldn't load prefab for: ", engine::EnumName(item));
        if (object) engine::GameObject::Destroy(object);
        return;
    }
    spell->Init(game->friendlyTeam.get());
    if (card) card->AttachSpell(spell);
    // Using the last one takes the count from 1 to 0, so this hides the card unless the catalogue
    // shows it at zero.
    UpdateInventory();
    PlayBarSound("SpellActivate", BAR_PRIORITY, SoundManager::MIXER_GROUP::UI);
}

void HudInventory::Register(engine::TypeRegistry& registry) {
    registry.Add<HudInventory>("HudInventory")
        .Field("toggle", &HudInventory::toggle, "opens and closes the bar")
        .Field("animator", &HudInventory::animator, "the bar's animator (bool \"IsVisible\")")
        .Field("inventoryPrefab", &HudInventory::inventoryPrefab, "the card template")
        .Field("cardRow", &HudInventory::cardRow, "the row of cards; its last child stays last")
        .Field("shopButtonAnimator", &HudInventory::shopButtonAnimator, "the shop button's animator (trigger \"Blink\")")
        .Method("OnToggle", &HudInventory::OnToggle)
        .Method("ShowInventory", &HudInventory::ShowInventory)
        .Method("HideInventory", &HudInventory::HideInventory)
        .Method("UpdateInventory", &HudInventory::UpdateInventory);
}

} // namespace game
