/*
 * Each trigger entry counts a hit, tints the sprite and emits particles, skipping whichever
 * component is absent; the count itself is not a registered field.
 */
#include "app/DemoTriggerBurst.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace app {

void DemoTriggerBurst::OnTriggerEnter(engine::Collider&) {
    ++hits;
    if (auto* sprite = Owner().GetComponent<engine::SpriteRenderer>()) sprite->color = litColor;
    // The particle system may sit on a child, while the sprite is looked up on the owner alone.
    if (auto* burst = Owner().GetComponentInChildren<engine::ParticleSystem>()) burst->Emit(particles);
}

void DemoTriggerBurst::Register(engine::TypeRegistry& registry) {
    registry.Add<DemoTriggerBurst>("DemoTriggerBurst")
        .Field("particles", &DemoTriggerBurst::particles, "how many particles a hit throws")
        .Field("litColor", &DemoTriggerBurst::litColor, "the sprite's tint once hit");
}

void RegisterAppTypes(engine::TypeRegistry& registry) { DemoTriggerBurst::Register(registry); }

} // namespace app
