/*
 * Gives the chest's animation events two entry points: one forwards to the linked screen, the
 * other plays the sound named by the event's text.
 */
#include "interface/AnimationChestEvent.h"

#include "core/SoundManager.h"
#include "engine/anim/AnimatorTargets.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "menus/OpenLootBoxScreen.h"

namespace game {

namespace {
constexpr int32_t SOUND_PRIORITY = 128;
}

void AnimationChestEvent::StartChestAnimation() {
    // With no screen linked the event is logged with the object's name and otherwise ignored, so
    // the animation itself carries on.
    if (OpenLootBoxScreen* screen = openLootBoxScreen.Get()) screen->StartChestAnimation();
    else engine::Log::Warning("AnimationChestEvent on \"", Owner().Name(), "\": no chest-opening screen");
}

void AnimationChestEvent::PlaySound(const std::string& sound) {
    SoundManager::PlayRandomSound(sound, {0, 0, 0}, 1.0f, false, SOUND_PRIORITY, SoundManager::MIXER_GROUP::DEFAULT);
}

void AnimationChestEvent::Register(engine::TypeRegistry& registry) {
    registry.Add<AnimationChestEvent>("AnimationChestEvent")
        .Field("openLootBoxScreen", &AnimationChestEvent::openLootBoxScreen, "the chest-opening screen")
        .Method("StartChestAnimation", &AnimationChestEvent::StartChestAnimation);
    // PlaySound needs the event's text, so it goes through the animator's targets;
    // StartChestAnimation takes no argument and is a plain registered method.
    engine::AnimatorTargets::AddTextMethod<AnimationChestEvent>("PlaySound", &AnimationChestEvent::PlaySound);
}

} // namespace game
