#include "interface/ArcherControls.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void ArcherControls::Start() {}
void ArcherControls::OnEnable() {}
void ArcherControls::OnDisable() {}
void ArcherControls::PhysicsStep() {}
void ArcherControls::FrameStep() {}
void ArcherControls::OnPointerDown() { arrowMouseDown = true; }
void ArcherControls::OnPointerUp() { arrowMouseDown = false; }
engine::GameObject* ArcherControls::ArrowToFollow() const { return arrowMouseDown ? arrow.Get() : nullptr; }
void ArcherControls::UpdatePullBack(engine::Vec2, engine::Vec2) {}
void ArcherControls::TrackProjectile(engine::GameObject&) {}

void ArcherControls::Register(engine::TypeRegistry& registry) {
    registry.Add<ArcherControls>("ArcherControls").Base<Controls>();
}

} // namespace game
