#pragma once
// A badge of the campaign difficulty, for development runs only: outside the
// editor (--dev) it hides itself; in the editor it shows the picture of the
// difficulty in use on its first image (its own or a child's).
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class DifficultyDisplay : public engine::Component {
public:
    engine::ResourceRef normal, hard, insane;

    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
