#pragma once
// Stands in for the drawing on the frames a headless run does not draw. Of what a
// drawn frame does besides drawing, only the camera's size feeds back into play (the
// field's visible width, screen-to-world points): each camera learns the target's
// size here as the drawing would tell it. Skeletons need nothing: they pose when
// first read, from the state of their last update. Layout groups are placed again by
// the event system before anything reads them.
#include "engine/loop/Engine.h"

namespace engine {
class RenderSystem;
} // namespace engine

namespace app {

class UndrawnFrame final : public engine::EngineSystem {
public:
    explicit UndrawnFrame(const engine::RenderSystem& render) : render(render) {}
    void FrameNotDrawn() override;

private:
    const engine::RenderSystem& render;
};

} // namespace app
