#pragma once
// A gold mine on the field (template "Mine"). Miners strike it for gold.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class Team;

class Mine : public engine::Component {
public:
    static constexpr int32_t MAX_MINERS_PER_MINE = 2;
    static constexpr float MINING_OFFSET = 1.0f;
    int32_t gold = 2500;       ///< gold left (template value)
    int32_t startingGold = 0;  ///< gold when the mine started
    Team* team = nullptr;      ///< the side it was placed for; none for a neutral mine
    engine::ObjectRef<engine::GameObject> goldToScale; ///< the part that shrinks as the gold runs out
    float startingScale = 1.0f; ///< x scale of goldToScale when the mine started

    bool HasGold() const { return gold > 0; }
    void Start() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
