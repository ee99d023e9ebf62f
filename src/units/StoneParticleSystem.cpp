/*
 * Keeps one shared chip emitter reachable through a static pointer and throws bursts from it at
 * requested points. Ensure fetches it from the effect cache when none is registered, the enable
 * and start callbacks register it too, and disabling or destroying it clears the pointer.
 */
#include "units/StoneParticleSystem.h"

#include "core/AssetCache.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace game {

StoneParticleSystem* StoneParticleSystem::Ensure() {
    if (instance) return instance;
    engine::GameObject* object = AssetCache::DidInit() ? AssetCache::GetEffect(EFFECT) : nullptr;
    if (!object) return nullptr;
    StoneParticleSystem* emitter = object->GetComponent<StoneParticleSystem>();
    if (!emitter) {
        engine::Log::Warning("Effects/", EFFECT, ": no StoneParticleSystem; stones break without chips");
        return nullptr;
    }
    // Live at once, so a stone broken in this very frame still chips.
    emitter->TakeEmitter();
    // Registered here without waiting for OnEnable or Start, so the next Ensure returns it at once
    // and fetches no second effect.
    instance = emitter;
    return emitter;
}

void StoneParticleSystem::EmitAt(engine::Vec3 position, int count) {
    // The move comes before Emit, so the burst leaves from the new point.
    Owner().GetTransform().SetPosition(position);
    if (engine::ParticleSystem* particles = particleSystem.Get()) particles->Emit(count);
}

void StoneParticleSystem::TakeEmitter() {
    if (!particleSystem) particleSystem = Owner().GetComponent<engine::ParticleSystem>();
}

void StoneParticleSystem::OnEnable() {
    TakeEmitter();
    instance = this;
}

void StoneParticleSystem::Start() {
    TakeEmitter();
    instance = this;
}

void StoneParticleSystem::OnDisable() {
    // Only the registered emitter clears the pointer, so another copy being disabled leaves the
    // live one in place.
    if (instance == this) instance = nullptr;
}

void StoneParticleSystem::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void StoneParticleSystem::Register(engine::TypeRegistry& registry) {
    registry.Add<StoneParticleSystem>("StoneParticleSystem");
}

} // namespace game
