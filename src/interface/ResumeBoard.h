#pragma once
// The tournament summary on the menu's resume board: each enable writes the round
// the user plays next and the tournament's difficulty into two texts.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine {
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class ResumeBoard : public engine::Component {
public:
    engine::ObjectRef<engine::Text> round;
    engine::ObjectRef<engine::Text> difficulty;

    void OnEnable() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
