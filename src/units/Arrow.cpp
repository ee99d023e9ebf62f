#include "units/Arrow.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void Arrow::Init(engine::Vec2, float, Unit*) {}
void Arrow::SetInActive() {}
void Arrow::StopProjectile(engine::GameObject*, Unit*, bool) {}
void Arrow::UpdateRotation() {}
void Arrow::AttachFlame() {}
void Arrow::Start() {}
void Arrow::FrameStep() {}
void Arrow::OnTriggerEnter(engine::Collider&) {}
void Arrow::Register(engine::TypeRegistry& registry) { registry.Add<Arrow>("Arrow"); }

void GutSpinner::Start() {}
void GutSpinner::FrameStep() {}
void GutSpinner::Register(engine::TypeRegistry& registry) { registry.Add<GutSpinner>("GutSpinner"); }

void ArrowEffect::Register(engine::TypeRegistry& registry) { registry.Add<ArrowEffect>("ArrowEffect"); }

} // namespace game
