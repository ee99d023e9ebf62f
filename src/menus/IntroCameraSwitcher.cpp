/*
 * Chooses the camera of the owner's canvas anew on each late step, from the name of the animator's
 * current state, so it has no earlier choice to remember.
 */
#include "menus/IntroCameraSwitcher.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace game {

void IntroCameraSwitcher::LateFrameStep() {
    auto* canvas = Owner().GetComponent<engine::Canvas>();
    if (!canvas) return;
    const engine::Animator* comic = animator.Get();
    // Whole names are compared: with the default list "Scene7" picks the intro's camera and
    // "Scene6" the main one. Without an animator the result is false, so the canvas goes back to
    // the main camera.
    const bool exception =
        comic && std::find(exceptionScenes.begin(), exceptionScenes.end(), comic->CurrentStateName(0)) !=
                     exceptionScenes.end();
    if (exception) canvas->camera.target = mainCamera.Get();
    else canvas->camera.target.Reset(); // the scene's main camera
}

void IntroCameraSwitcher::Register(engine::TypeRegistry& registry) {
    using S = IntroCameraSwitcher;
    registry.Add<S>("IntroCameraSwitcher")
        .Field("mainCamera", &S::mainCamera, "the intro's own camera")
        .Field("animator", &S::animator, "the comic's animator")
        .Field("exceptionScenes", &S::exceptionScenes, "the comic's states drawn with the intro's camera");
}

} // namespace game
