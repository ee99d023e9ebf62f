#pragma once
// One face-down card of the offer wall: revealed, it shows what a rewarded video
// would give (gems, or a number of one item); watched, the video's reward is granted
// and the whole wall goes. The reward is copied when the video is asked for, so it
// is granted even if the card or its wall is gone by the time the video ends.
#include <optional>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/ShopData.h"

namespace engine { class GameObject; class Image; class Text; class TypeRegistry; }

namespace game {

class OfferCard : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> preReveal;
    engine::ObjectRef<engine::GameObject> postReveal;
    engine::ObjectRef<engine::Image> itemPreview;
    engine::ObjectRef<engine::Text> description;
    /// The wall removed once the reward is given.
    engine::ObjectRef<engine::GameObject> offerWall;
    /// What the video gives (the item is read for an item offer only); none until dealt.
    std::optional<ShopData::ItemOffer> offer;

    void Start() override;
    /// Gives the card its offer.
    void SetOffer(const ShopData::Offer& value);
    void Reveal();
    /// A rewarded video, when one is ready.
    void WatchAd();
    /// The reward of a finished video; then the wall goes (when it still exists).
    static void Grant(const ShopData::ItemOffer& reward, engine::GameObject* wall);

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
