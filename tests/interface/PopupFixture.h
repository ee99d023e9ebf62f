#pragma once
// The reward popups over a small match scene: the game's own popup templates and
// sounds, a scene named "Game" with a camera and nothing else, the star store and
// achievement store fresh, and the popups hooked to the stores as at start-up.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "interface/AchievementPopup.h"
#include "interface/AwardStarsPopup.h"
#include "interface/AwardedChestPopup.h"
#include "progress/AchievementsData.h"
#include "progress/LootBoxData.h"
#include "support/MatchFixture.h"
// The fixture's systems are held by value-owning pointers: their types must be complete.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace popuptest {

class PopupFixture : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        ForgetPopups();
        game::AwardStarsPopup::InstallPresentation();
    }
    void TearDown() override {
        ForgetPopups();
        engine::Time::SetTimeScale(1.0f);
        MatchFixture::TearDown();
    }
    static void ForgetPopups() {
        game::LootBoxData::ResetForTests();
        game::AchievementsData::ResetState();
        game::AwardedChestPopup::ResetProcessState();
        game::AchievementPopup::ResetProcessState();
    }

    /// The scene "Game" with only a camera, the sound manager up; time as asked.
    void StartStage(float timeScale = 1.0f) {
        Content("scenes/Game.json", R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
            "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]}]})");
        UseContent();
        LoadScene("Game");
        game::SoundManager::Init();
        RunFrames(2);
        engine::Time::SetTimeScale(timeScale);
    }
    /// The stars held before the next award.
    static void HoldStars(int32_t stars) {
        game::LootBoxData::Load();
        game::LootBoxData::lootBoxSaveData.lootBoxUnlockWithStars = stars;
        game::LootBoxData::Save();
    }
    /// How many live components of type T there are in the loaded scenes.
    template <typename T> static int Count() {
        int count = 0;
        engine::Engine& running = engine::Engine::Require();
        for (engine::Scene* scene : {&running.Scenes().ActiveScene(), &running.Scenes().PersistentScene()})
            for (engine::GameObject* root : scene->Roots())
                count += static_cast<int>(root->GetComponentsInChildren<T>(true).size());
        return count;
    }
    /// A sound of that group has started on the sound manager since the last call.
    static bool Playing(const std::string& group) {
        if (!game::SoundManager::instance) return false;
        for (const auto& handle : game::SoundManager::instance->audioSources)
            if (const engine::AudioSource* source = handle.Get();
                source && source->IsPlaying() && source->clip.path.find(group + "_") != std::string::npos)
                return true;
        return false;
    }
};

} // namespace popuptest
