/*
 * Watches the intro's clip each frame and turns its end, or the back key, into the start of a new
 * run. FrameStep keeps asking for StartNewGame until the scene is gone, and the started flag lets
 * the first request through alone.
 */
#include "menus/EndlessDeadsIntro.h"

#include "engine/anim/ClipAnimation.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "menus/EndlessDeadsMenu.h"
#include "modes/EndlessDeadsData.h"
#include "services/AnalyticsController.h"
#include "services/StringConfig.h"

namespace game {

void EndlessDeadsIntro::Start() {
    if (engine::GameObject* button = skipButton.Get()) button->SetActive(true);
    AnalyticsController::LogScene(StringConfig::Scene_EndlessDeadsIntro);
}

void EndlessDeadsIntro::FrameStep() {
    const engine::ClipAnimation* animation = introAnimation.Get();
    // A missing, hidden or disabled animation counts as finished, so a scene without a clip goes
    // straight to the night instead of waiting forever.
    const bool playing = animation && animation->Owner().ActiveInHierarchy() && animation->Enabled() &&
                         animation->IsPlaying();
    if (!playing || engine::Input::BackKeyDown()) StartNewGame();
}

void EndlessDeadsIntro::StartNewGame() {
    // The scene change takes a few frames; the run must be reset only once.
    if (started) return;
    started = true;
    // The run is prepared before OpenTheNight, which reads the upgrade points to choose the next
    // scene.
    EndlessDeadsData::SwitchToEndlessDeadsMode();
    EndlessDeadsData::StartNewEndlessDeadsCampaign();
    EndlessDeadsMenu::OpenTheNight(*this);
}

void EndlessDeadsIntro::Register(engine::TypeRegistry& registry) {
    using I = EndlessDeadsIntro;
    registry.Add<I>("EndlessDeadsIntro")
        .Field("introAnimation", &I::introAnimation, "the intro's clip; its end starts the night")
        .Field("skipButton", &I::skipButton, "the skip button")
        .Method("StartNewGame", &I::StartNewGame)
        .Method("SkipButton", &I::SkipButton);
}

} // namespace game
