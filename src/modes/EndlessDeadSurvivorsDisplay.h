#pragma once
// The endless briefing's survivors: one card per kind of the user's units carried
// into the night, each with its count; a card with nobody to count is hidden.
// Cards are the display's children, matched to `unitsToShow` by order.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class TypeRegistry; }

namespace game {

class EndlessDeadSurvivorsDisplay : public engine::Component {
public:
    struct UnitShowData {
        UnitType type = UnitType::MINER;       ///< the kind the card counts
        std::vector<UnitType> smuggledInTypes; ///< further kinds counted into the same card
        engine::ResourceRef sprite;            ///< the card's picture
        static void Describe(engine::FieldTable<UnitShowData>& t);
    };

    std::vector<UnitShowData> unitsToShow;

    /// Recounts the user's living units (nothing before the match has its sides).
    void OnEnable() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
