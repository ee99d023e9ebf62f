#pragma once
// The reward popups' sounds: heard wherever the camera is, at full volume, in the
// default group, at the scene sounds' priority.
#include <string_view>

#include "core/SoundManager.h"

namespace game {

inline void PlayPopupSound(std::string_view sound) {
    constexpr int32_t POPUP_SOUND_PRIORITY = 128;
    SoundManager::PlayRandomSound(sound, {}, 1.0f, false, POPUP_SOUND_PRIORITY, SoundManager::MIXER_GROUP::DEFAULT);
}

} // namespace game
