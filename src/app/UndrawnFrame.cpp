/*
 * Gives the enabled cameras the render target's current width and height on an undrawn frame.
 */
#include "app/UndrawnFrame.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace app {

void UndrawnFrame::FrameNotDrawn() {
    for (engine::Camera* camera : engine::Camera::AllEnabled()) camera->SetPixelSize(render.Width(), render.Height());
}

} // namespace app
