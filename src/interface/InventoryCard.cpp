/*
 * Ties a card to the power last cast from it. HudInventory::UseItem asks CanCast before a cast and
 * calls AttachSpell after it; from then on FrameStep polls the power. The handle empties when the
 * power is destroyed, so the card resets without being told.
 */
#include "interface/InventoryCard.h"

#include "core/Spell.h"
#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace game {

void InventoryCard::Start() {
    if (activated && activated->ActiveSelf()) activated->SetActive(false);
    if (!animator) animator.target.Reset(Owner().GetComponent<engine::Animator>());
}

void InventoryCard::OnEnable() {
    if (cooldownImage) cooldownImage->fillAmount = 0.0f;
}

void InventoryCard::FrameStep() {
    const Spell* cast = GetAttachedSpell();
    if (animator) animator->SetBool("IsActivated", cast != nullptr);
    // Once the power is gone the card reads ready again.
    if (cooldownImage) cooldownImage->fillAmount = cast ? cast->GetCooldownRatioRemaining() : 0.0f;
}

// A remaining ratio of 0.4 refuses the cast; at 0 it is allowed, even if the earlier power still
// exists.
bool InventoryCard::CanCast() const {
    const Spell* cast = GetAttachedSpell();
    return !cast || cast->GetCooldownRatioRemaining() <= 0.0f;
}

Spell* InventoryCard::GetAttachedSpell() const { return spell.Get(); }

// A new power replaces the earlier one, whose cooldown then no longer counts for this card.
void InventoryCard::AttachSpell(Spell* cast) {
    spell.Reset(cast);
    if (activated && !activated->ActiveSelf()) activated->SetActive(true);
}

void InventoryCard::Register(engine::TypeRegistry& registry) {
    registry.Add<InventoryCard>("InventoryCard")
        .Field("activated", &InventoryCard::activated, "shown once a power was cast from this card")
        .Field("cooldownImage", &InventoryCard::cooldownImage, "fill: the power's remaining cooldown")
        .Field("animator", &InventoryCard::animator, "the card's animator (bool \"IsActivated\")");
}

} // namespace game
