/*
 * Runs a destructible obstacle that is a Unit but takes no part in most of what units do. Init
 * makes it whole and prepares its collider, stones and health bar; FrameStep then keeps the bar in
 * line with its health. Kill takes it out of the game's list, switches the object off and throws
 * stone chips from the shared emitter.
 */
#include "units/Barricade.h"

#include <algorithm>

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "units/BarricadeAi.h"
#include "units/StoneParticleSystem.h"

namespace game {

namespace {
constexpr const char* HEALTH_BAR_TEMPLATE = "HealthBarCanvas";
/// Height of the bar above the drawn stones, and its size.
constexpr float HEALTH_BAR_ABOVE_PICTURE = 2.5f;
constexpr float HEALTH_BAR_SCALE = 0.6f;
/// Chips fly from a strip this wide around the barricade's x ...
constexpr float CHIP_SPREAD_X = 1.0f;
/// ... drawn over this range of depths in front of it.
constexpr float CHIP_Z_NEAR = -0.5f;
constexpr float CHIP_Z_SPREAD = 6.0f;
} // namespace

// The collider and the stones are made ready before CreateHealthBar, which places the bar by their
// bounds. Health returns to its maximum on each call, while an existing bar is kept.
void Barricade::Init(Team* newTeam) {
    RenewAi<BarricadeAi>();
    team = newTeam;
    SetEnabled(true);
    type = Type::BARRICADE;
    health = maxHealth;
    hasInited = true;
    collider2d = Owner().GetComponentInChildren<engine::Collider>(true);
    if (engine::Collider* collider = collider2d.Get()) collider->SetEnabled(true);

    if (engine::Renderer* picture = renderer.Get()) {
        picture->SetEnabled(true);
        picture->Owner().SetActive(true);
        Game::SetRenderLayer(picture->Owner(), &Owner());
    }
    StoneParticleSystem::Ensure();
    CreateHealthBar();
    if (HealthBar* bar = healthBar.Get()) {
        // Layered as if it stood one unit lower on the field than the stones.
        Game::SetRenderLayer(bar->Owner(), Owner().GetTransform().Position().y - 1.0f);
        bar->SetColor(bar->badColor); // everybody's enemy
    }
}

// The early return keeps repeated Init calls from adding a second bar or shrinking the first
// again. A missing template costs only the bar, since the other methods check the handle before
// using it.
void Barricade::CreateHealthBar() {
    if (healthBar) return;
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* canvas = templates ? templates->Instantiate(HEALTH_BAR_TEMPLATE, &Owner()) : nullptr;
    if (!canvas) {
        engine::Log::Warning("Barricade: no template \"", HEALTH_BAR_TEMPLATE, "\"; the barricade has no health bar");
        return;
    }
    const engine::Vec3 at = Owner().GetTransform().Position();
    // Centred on the collider and raised above the stones, so a top at 3 puts the bar at 5.5. The
    // barricade's own position stands in for whichever of the two is absent.
    const float x = collider2d ? collider2d->GetBounds().center.x : at.x;
    const float top = renderer ? renderer->GetBounds().Top() : at.y;
    engine::Transform& transform = canvas->GetTransform();
    transform.SetPosition({x, top + HEALTH_BAR_ABOVE_PICTURE, 0.0f});
    const engine::Vec3 scale = transform.LocalScale();
    transform.SetLocalScale({scale.x * HEALTH_BAR_SCALE, scale.y * HEALTH_BAR_SCALE, scale.z * HEALTH_BAR_SCALE});
    healthBar = Owner().GetComponentInChildren<HealthBar>(true);
    // Stays hidden until FrameStep sees the first damage.
    if (HealthBar* bar = healthBar.Get()) bar->Owner().SetActive(false);
}

void Barricade::Kill(bool /*isHeadShot*/, int32_t /*dir*/, bool /*isSpearHeadShot*/) {
    // A kill ordered while health remains brings it down to zero; a value already below zero is
    // kept.
    health = std::min(health, 0.0f);
    if (Game* game = Game::instance) std::erase(game->barricades, this);
    if (HealthBar* bar = healthBar.Get()) bar->Owner().SetActive(false);
    // The position is copied before the object is switched off, and both the sound and the chips
    // use that copy.
    const engine::Vec3 at = Owner().GetTransform().Position();
    Owner().SetActive(false);
    SoundManager::PlayRandomSound("BarricadeDestroy", at, 1.0f, false, 128, SoundManager::MIXER_GROUP::DEFAULT);

    StoneParticleSystem* chips = StoneParticleSystem::instance;
    if (!chips) {
        engine::Log::Debug("Barricade: no stone-chip emitter; it breaks without chips");
        return;
    }
    const float middle = Game::BATTLEFIELD_BOTTOM + (Game::BATTLEFIELD_TOP - Game::BATTLEFIELD_BOTTOM) * 0.5f;
    for (int32_t burst = 0; burst < BREAK_BURSTS; ++burst) {
        const float r1 = engine::Random::Value();
        const float r2 = engine::Random::Value();
        const int count = engine::Random::Range(BREAK_CHIPS_MIN, BREAK_CHIPS_MAX + 1);
        // The height is the middle of the field, not the barricade's own y. With the barricade at
        // x 10, rolls of 0.25 and 0.5 put a burst at x 9.75 and z -3.5.
        chips->EmitAt({at.x - CHIP_SPREAD_X * 0.5f + CHIP_SPREAD_X * r1, middle, CHIP_Z_NEAR - CHIP_Z_SPREAD * r2},
                      count);
    }
}

void Barricade::FrameStep() {
    HealthBar* bar = healthBar.Get();
    if (!bar) return;
    engine::GameObject& barObject = bar->Owner();
    if (IsDead()) {
        barObject.SetActive(false);
        return;
    }
    // A bar that is already showing stays up at full health, and one never shown stays hidden.
    if (health >= maxHealth) {
        bar->SetBarAmount(1.0f, 0.1f);
        return;
    }
    // The first damaged frame only makes the bar visible; its amount follows from the next frame
    // on.
    if (!barObject.ActiveSelf()) {
        barObject.SetActive(true);
        return;
    }
    bar->SetBarAmount(health / maxHealth, 0.1f);
}

// These empty bodies replace Unit's versions, so status effects do nothing here: a poisoned arrow
// still calls Poison on the barricade it strikes, without result.
void Barricade::PhysicsStep() {}
void Barricade::Poison(int32_t /*amount*/) {}
void Barricade::Freeze() {}
void Barricade::Slow() {}
void Barricade::Burn() {}

void Barricade::Register(engine::TypeRegistry& registry) {
    registry.Add<Barricade>("Barricade").Base<Unit>().Field("renderer", &Barricade::renderer, "the drawn stones");
}

} // namespace game
