/*
 * Runs the intro's start and its single way out. Start shows the skip control; Intro::Skip puts
 * the comic away and loads the next scene, and SkipIntroAtEnd::Skip forwards to it, so both
 * triggers share the skipped flag.
 */
#include "menus/Intro.h"

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "menus/MenuFlow.h"
#include "services/AnalyticsController.h"
#include "services/StringConfig.h"

namespace game {

void Intro::Start() {
    if (engine::GameObject* control = skip.Get()) control->SetActive(true);
    AnalyticsController::LogScene(StringConfig::Scene_Intro);
}

void Intro::Skip() {
    // These three switches run on every call; repeating them sets the same states, so only the
    // load below needs the guard.
    if (engine::GameObject* control = skip.Get()) control->SetActive(false);
    if (engine::GameObject* comic = introAnimation.Get()) comic->SetActive(false);
    if (engine::GameObject* camera = mainCamera.Get()) camera->SetActive(true);
    // The skip control and the comic's end may both come before the load takes over.
    if (skipped) return;
    // Set before the load, so a further call during or after it returns above.
    skipped = true;
    menuflow::LoadScene(*this, "Game", true);
}

void Intro::Register(engine::TypeRegistry& registry) {
    registry.Add<Intro>("Intro")
        .Field("skip", &Intro::skip, "the skip control")
        .Field("introAnimation", &Intro::introAnimation, "the comic object")
        .Field("mainCamera", &Intro::mainCamera, "the camera object shown after the comic")
        .Method("Skip", &Intro::Skip);
}

void SkipIntroAtEnd::Skip() {
    if (Intro* owner = intro.Get()) owner->Skip();
    else engine::Log::Warning("SkipIntroAtEnd: no intro to end");
}

void SkipIntroAtEnd::Register(engine::TypeRegistry& registry) {
    registry.Add<SkipIntroAtEnd>("SkipIntroAtEnd")
        .Field("intro", &SkipIntroAtEnd::intro, "the scene's intro")
        .Method("Skip", &SkipIntroAtEnd::Skip);
}

} // namespace game
