#pragma once
// The opponent's speech bubble on the match display (Hud.personalityMessage). It
// shows the opponent's portrait, stays 5 s of game time after each line, and hides
// its contents (pausing that clock) while the match's message box is shown.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; class GameObject; }

namespace game {

class PersonalityMessage : public engine::Component {
public:
    static constexpr float SHOW_SECONDS = 5.0f;

    engine::ObjectRef<engine::GameObject> personalityImages; ///< one portrait per opponent kind, by lower-case name
    engine::ObjectRef<engine::GameObject> contents;          ///< the bubble's visible part
    float t = 0.0f;                                          ///< seconds shown

    /// Shows only the portrait of the level's opponent; the clock starts again.
    void OnEnable() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
