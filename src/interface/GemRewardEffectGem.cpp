/*
 * Supplies what is particular to a gem icon: where it starts, where it lands, whom it tells and
 * which image it shows. Init draws a random direction and start point and hands them to Launch.
 * The landing pad and the report of the landing both go through gemRewardEffect, which the effect
 * sets before it calls Init.
 */
#include "interface/GemRewardEffectGem.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/GemRewardEffect.h"

namespace game {

namespace {

/// Around a given origin the burst is smaller and tighter.
constexpr float ORIGIN_BURST = 2.0f;
constexpr float ORIGIN_SCATTER = 1.0f;
/// Hidden this long before the burst, so the stream starts as one puff.
constexpr float WAIT = 0.4f;

} // namespace

void GemRewardEffectGem::Init(engine::GameObject* originObject) {
    origin.Reset(originObject);
    rectTransform.Reset(Owner().GetComponent<engine::RectTransform>());
    // An icon that was not given its effect looks for one among its parents.
    if (!gemRewardEffect) gemRewardEffect.target.Reset(Owner().GetComponentInParent<GemRewardEffect>());

    engine::Vec2 direction = RandomDirection() * BURST;
    const engine::Vec2 offset = RandomDirection() * SCATTER;
    // An icon without a parent bursts from its own screen position.
    const engine::GameObject* container = Owner().Parent();
    engine::Vec3 position = (container ? ScreenPointOf(*container) : ScreenPosition()) + engine::Vec3(offset);
    const GemRewardEffect* effect = gemRewardEffect.Get();
    // With an origin both values are replaced, not adjusted: a new direction with the smaller
    // burst, and a start around the point the effect stored at its own Init.
    if (effect && effect->origin) {
        direction = RandomDirection() * ORIGIN_BURST;
        position = effect->gemsOrigin + engine::Vec3(RandomDirection() * ORIGIN_SCATTER);
    }
    Launch(position, direction, WAIT);
}

engine::Vec3 GemRewardEffectGem::LandingPad() const {
    const GemRewardEffect* effect = gemRewardEffect.Get();
    // When the effect is gone the icon heads for the zero point.
    return effect ? effect->gemsLandingPad : engine::Vec3{};
}

void GemRewardEffectGem::Landed() {
    // The effect may have been removed during the flight; the landing then counts nowhere.
    if (GemRewardEffect* effect = gemRewardEffect.Get()) effect->GemArrived();
}

engine::Image* GemRewardEffectGem::Picture() const { return Owner().GetComponentInChildren<engine::Image>(true); }

void GemRewardEffectGem::Register(engine::TypeRegistry& registry) {
    registry.Add<GemRewardEffectGem>("GemRewardEffectGem")
        .Field("gemRewardEffect", &GemRewardEffectGem::gemRewardEffect, "its effect (copies get it from the effect)");
}

} // namespace game
