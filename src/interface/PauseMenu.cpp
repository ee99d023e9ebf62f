#include "interface/PauseMenu.h"

#include "core/Game.h"
#include "engine/loop/Time.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void PauseMenu::OnEnable() { engine::Time::SetTimeScale(0.0f); }

void PauseMenu::FrameStep() { engine::Time::SetTimeScale(0.0f); }

// Hidden by the display as the scene starts, it must not lift the stop behind the
// briefing scroll; only a match under way resumes.
void PauseMenu::OnDisable() {
    if (Game::instance && Game::instance->hasStarted && !Game::instance->hasEnded) engine::Time::SetTimeScale(1.0f);
}

void PauseMenu::Register(engine::TypeRegistry& registry) { registry.Add<PauseMenu>("PauseMenu"); }

} // namespace game
