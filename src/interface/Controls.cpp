#include "interface/Controls.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void Controls::Start() {}
void Controls::OnEnable() {}
void Controls::PhysicsStep() {}
void Controls::FrameStep() {}
void Controls::PrimaryButton(bool) {}
void Controls::SecondaryButton(bool) {}
bool Controls::IsFireBall() { return false; }
void Controls::DetectJoystickPositions(engine::Vec3) {}
bool Controls::IsHeld(const engine::GameObject*) { return false; }
engine::Vec3 Controls::MoveJoystickTo(engine::Vec2, bool) { return {}; }

void Controls::Register(engine::TypeRegistry& registry) { registry.Add<Controls>("Controls"); }

} // namespace game
