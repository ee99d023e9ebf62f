/*
 * Hands the main camera to the object's canvas every frame.
 */
#include "interface/SetCanvasCameraToMain.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace game {

// Looked up once, so a canvas added to the object after the start is not picked up.
void SetCanvasCameraToMain::Start() { canvas = Owner().GetComponent<engine::Canvas>(); }

void SetCanvasCameraToMain::FrameStep() {
    if (engine::Canvas* target = canvas.Get()) target->camera.target.Reset(engine::Camera::Main());
}

void SetCanvasCameraToMain::Register(engine::TypeRegistry& registry) {
    registry.Add<SetCanvasCameraToMain>("SetCanvasCameraToMain");
}

} // namespace game
