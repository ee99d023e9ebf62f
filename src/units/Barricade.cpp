#include "units/Barricade.h"

#include <algorithm>

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {
constexpr const char* HEALTH_BAR_TEMPLATE = "HealthBarCanvas";
/// Height of the bar above the drawn stones, and its size.
constexpr float HEALTH_BAR_ABOVE_PICTURE = 0.3f;
constexpr float HEALTH_BAR_SCALE = 0.6f;
/// The broken barricade lingers a moment so its last blow still reads.
constexpr double REMOVE_DELAY = 0.1;
} // namespace

void Barricade::Init(Team* newTeam) {
    ai = std::make_unique<BarricadeAi>(this);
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
    CreateHealthBar();
    if (HealthBar* bar = healthBar.Get()) {
        Game::SetRenderLayer(bar->Owner(), Owner().GetTransform().Position().y - 1.0f);
        bar->SetColor(bar->badColor); // everybody's enemy
    }
}

void Barricade::CreateHealthBar() {
    if (healthBar) return;
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* canvas = templates ? templates->Instantiate(HEALTH_BAR_TEMPLATE, &Owner()) : nullptr;
    if (!canvas) {
        engine::Log::Warning("Barricade: no template \"", HEALTH_BAR_TEMPLATE, "\"; the barricade has no health bar");
        return;
    }
    const engine::Vec3 at = Owner().GetTransform().Position();
    const float x = collider2d ? collider2d->GetBounds().center.x : at.x;
    const float top = renderer ? renderer->GetBounds().Top() : at.y;
    engine::Transform& transform = canvas->GetTransform();
    transform.SetPosition({x, top + HEALTH_BAR_ABOVE_PICTURE, 0.0f});
    const engine::Vec3 scale = transform.LocalScale();
    transform.SetLocalScale({scale.x * HEALTH_BAR_SCALE, scale.y * HEALTH_BAR_SCALE, scale.z * HEALTH_BAR_SCALE});
    healthBar = Owner().GetComponentInChildren<HealthBar>(true);
    if (HealthBar* bar = healthBar.Get()) bar->Owner().SetActive(false);
}

void Barricade::Kill(bool /*isHeadShot*/, int32_t /*dir*/, bool /*isSpearHeadShot*/) {
    health = std::min(health, 0.0f);
    if (Game* game = Game::instance) std::erase(game->barricades, this);
    if (HealthBar* bar = healthBar.Get()) bar->Owner().SetActive(false);
    if (engine::Collider* collider = collider2d.Get()) collider->SetEnabled(false);
    SoundManager::PlayRandomSound("BarricadeDestroy", Owner().GetTransform().Position(), 1.0f, false, 128,
                                  SoundManager::MIXER_GROUP::DEFAULT);
    Invoke("Remove", REMOVE_DELAY);
}

void Barricade::FrameStep() {
    HealthBar* bar = healthBar.Get();
    if (!bar) return;
    engine::GameObject& barObject = bar->Owner();
    if (IsDead()) {
        barObject.SetActive(false);
        return;
    }
    if (health >= maxHealth) {
        bar->SetBarAmount(1.0f, 0.1f);
        return;
    }
    if (!barObject.ActiveSelf()) {
        barObject.SetActive(true);
        return;
    }
    bar->SetBarAmount(health / maxHealth, 0.1f);
}

void Barricade::PhysicsStep() {}

void Barricade::Register(engine::TypeRegistry& registry) {
    registry.Add<Barricade>("Barricade").Base<Unit>().Field("renderer", &Barricade::renderer, "the drawn stones");
}

} // namespace game
