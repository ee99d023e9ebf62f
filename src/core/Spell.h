#pragma once
// Base of every power cast in a match. A power is in effect for a side from Init
// (registered in Team::spells under its item) until the first frame at which its
// cooldown has run out, when it destroys its object; the destruction removes the
// registration, but only while the side's table still holds this same power, so a
// newer cast of the same item keeps its own entry.
#include <memory>

#include "engine/object/Component.h"
#include "progress/ShopData.h"

namespace engine { class TypeRegistry; }

namespace game {

class Team;

class Spell : public engine::Component {
public:
    // Template values.
    float cooldown = 0.0f;                          ///< seconds in effect once cast
    ShopData::Item item = ShopData::Item::MINER_GOLD_RUSH;

    float castTime = 0.0f;                          ///< game time the power started
    Team* team = nullptr;

    /// Binds the power to the side and registers it (replacing an earlier entry).
    void Init(Team* team);
    /// 1 - (now - castTime) / cooldown, within [0, 1]; 0 for a cooldown of 0.
    float GetCooldownRatioRemaining() const;
    /// Whether a computer-driven caster should cast this power for `team` now.
    virtual bool AiShouldCast(Team* team);
    /// Whether the user may cast `item` now: gold rush, rage and madness need a living
    /// unit of exactly their kind on the user's side; the rest are always allowed.
    static bool MayCast(ShopData::Item item);

    /// Records castTime. A power that replaces it calls this first.
    void Start() override;
    /// Ends the power when its time is up. A power that replaces it calls this first.
    void FrameStep() override;
    void OnDestroy() override;

    static void Register(engine::TypeRegistry& registry);

private:
    bool ended = false; ///< the object's destruction has been asked for
    std::weak_ptr<Team* const> teamToken; ///< expires with the side
};

} // namespace game
