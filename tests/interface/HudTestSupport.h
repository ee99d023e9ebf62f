#pragma once
// What the display's scenario tests share: a match fixture with clicks through the
// player's pointer path and a way to hear which sound groups the sound manager plays.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/RectTransform.h"
#include "interface/Hud.h"
#include "support/MatchFixture.h"

namespace hudtest {

/// One sound group as the sound manager plays it.
struct Heard {
    float volume = 0;
    int priority = 0;
    std::string mixerGroup;
};

/// Every custom event name sent.
class RecordingAnalytics : public engine::Analytics {
public:
    explicit RecordingAnalytics(std::vector<std::string>& names) : names(names) {}
    Result CustomEvent(std::string_view name, const Values&) override {
        names.emplace_back(name);
        return Result::OK;
    }
    std::vector<std::string>& names;
};

class HudFixture : public matchtest::MatchFixture {
protected:
    /// A click at a screen point through the pointer path.
    void ClickAt(engine::Vec2 at) {
        input->InjectMouseMove(at);
        input->InjectMouseDown(0, at);
        RunFrames(1);
        input->InjectMouseUp(0, at);
        RunFrames(1);
    }
    /// Holds a key down for `seconds` of game time.
    void HoldKey(engine::KeyCode key, double seconds) {
        input->InjectKeyDown(key);
        RunGameSeconds(seconds);
        input->InjectKeyUp(key);
        RunFrames(1);
    }

    /// A click through the pointer path a player uses (the mouse acts as a touch).
    void Click(engine::GameObject& object) {
        auto* rect = object.GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << object.Path();
        const engine::Vec2 at = rect->ScreenCenter();
        input->InjectMouseMove(at);
        input->InjectMouseDown(0, at);
        RunFrames(1);
        input->InjectMouseUp(0, at);
        RunFrames(1);
    }

    static engine::GameObject* BuildButton(game::UnitType kind) {
        const auto& buttons = game::Hud::instance->unitBuildButtons;
        for (size_t i = 0; i < std::size(game::Hud::BUILD_ORDER) && i < buttons.size(); ++i)
            if (game::Hud::BUILD_ORDER[i] == kind) return buttons[i].Get();
        return nullptr;
    }

    /// Stops every source of the sound manager, so what plays next is what a test hears.
    static void Silence() {
        ASSERT_NE(game::SoundManager::instance, nullptr) << "the sound manager starts with the match";
        for (auto& handle : game::SoundManager::instance->audioSources)
            if (engine::AudioSource* source = handle.Get()) source->Stop();
    }
    /// The groups now playing, by name.
    static std::map<std::string, Heard> Playing() {
        std::map<std::string, Heard> heard;
        if (!game::SoundManager::instance) return heard;
        for (auto& handle : game::SoundManager::instance->audioSources) {
            engine::AudioSource* source = handle.Get();
            if (!source || !source->IsPlaying() || !source->Clip()) continue;
            heard[game::SoundManager::GroupName(source->Clip()->Name())] =
                Heard{source->volume, source->priority, source->mixerGroup};
        }
        return heard;
    }
};

} // namespace hudtest
