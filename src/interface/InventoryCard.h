#pragma once
// One card of the spell bar: casts its power (the bar binds the card's button to
// HudInventory::UseItem) and shows, while that power is in effect, its remaining
// cooldown as a fill.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"

namespace engine { class Animator; class GameObject; class Image; class TypeRegistry; }

namespace game {

class Spell;

class InventoryCard : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> activated; ///< shown once a power was cast from this card
    engine::ObjectRef<engine::Image> cooldownImage;  ///< fill: the power's remaining cooldown
    /// The power last cast from this card; absent once its object is destroyed.
    engine::Handle<Spell> spell;
    engine::ObjectRef<engine::Animator> animator; ///< bool "IsActivated" while the power exists

    /// Hides `activated`; takes the card's own animator when none is set.
    void Start() override;
    /// The cooldown fill starts empty.
    void OnEnable() override;
    /// Follows the power: "IsActivated" and the fill.
    void FrameStep() override;

    /// True when no power from this card exists or its cooldown has run out.
    bool CanCast() const;
    Spell* GetAttachedSpell() const;
    /// Remembers the power and shows `activated` (for the rest of the match).
    void AttachSpell(Spell* cast);

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
