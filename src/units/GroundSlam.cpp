/*
 * Looks up its particle system on start and publishes itself as the shared instance, which
 * destruction clears only while it still points here.
 */
#include "units/GroundSlam.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void GroundSlam::Start() {
    particleSystem = Owner().GetComponent<engine::ParticleSystem>();
    instance = this;
}

void GroundSlam::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GroundSlam::Register(engine::TypeRegistry& registry) { registry.Add<GroundSlam>("GroundSlam"); }

} // namespace game
