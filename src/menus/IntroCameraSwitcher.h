#pragma once
// Lets the comic's canvas draw with the intro's own camera during the scenes named in
// `exceptionScenes` (the current state of the animator's first layer), and with the
// scene's main camera otherwise.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Animator; class Camera; class TypeRegistry; }

namespace game {

class IntroCameraSwitcher : public engine::Component {
public:
    engine::ObjectRef<engine::Camera> mainCamera;
    engine::ObjectRef<engine::Animator> animator;
    std::vector<std::string> exceptionScenes{"Scene7", "Scene8"};

    void LateFrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
