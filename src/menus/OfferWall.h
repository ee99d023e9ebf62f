#pragma once
// Three face-down offers, each for a rewarded video: item offers, one of which (by
// chance) is replaced by a gem offer, so the wall always holds exactly one gem offer.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class OfferCard;

class OfferWall : public engine::Component {
public:
    std::vector<engine::ObjectRef<OfferCard>> offerCards;
    /// The cards' panel, hidden until opened.
    engine::ObjectRef<engine::GameObject> offerPanel;

    static constexpr int CARDS = 3;

    void Start() override;
    /// Shows the cards' panel.
    void Open();
    /// Removes the wall at once.
    void Close();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
