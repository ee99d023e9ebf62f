#pragma once
// The badge of the tournament's difficulty: the one gem of the stored difficulty
// shows when enabled; an unknown difficulty shows none.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class TournamentGemSelector : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> normalGem, hardGem, insaneGem;

    void OnEnable() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
