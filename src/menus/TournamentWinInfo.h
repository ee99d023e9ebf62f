#pragma once
// The user's tournament record when enabled: the difficulty's translated name, the
// avatar as stored and every crown won.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Text; class TypeRegistry; }

namespace game {

class TournamentWinInfo : public engine::Component {
public:
    engine::ObjectRef<engine::Text> difficulty, avatar, crownsTotal;

    void OnEnable() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
