#pragma once
// Keeps its canvas drawn through the current main camera, which a scene change or a
// camera swap may replace (the persistent loading screen's canvas).
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine {
class Canvas;
class TypeRegistry;
} // namespace engine

namespace game {

class SetCanvasCameraToMain : public engine::Component {
public:
    void Start() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    engine::Handle<engine::Canvas> canvas;
};

} // namespace game
