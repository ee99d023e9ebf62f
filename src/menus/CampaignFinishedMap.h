#pragma once
// The finished campaign's level buttons on the map (scene "Map"): one copy of
// `buttonPrefab` on every map point (the start point's picks level 1); a click picks
// that level for replay and saves it, and the flag glides there. Before the campaign
// is finished its object hides and nothing is built.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class CampaignFinishedMap : public engine::Component {
public:
    /// The template button; copies go under its parent, and it hides.
    engine::ObjectRef<engine::GameObject> buttonPrefab;
    /// The map's points: child 0 the start, child k level k.
    engine::ObjectRef<engine::GameObject> mapPoints;
    /// Not used (the trail moves the flag).
    engine::ObjectRef<engine::GameObject> flag;

    void Start() override;
    /// Saves `levelIndex`, clamped to 1..12, as the level to replay.
    void SelectLevel(int32_t levelIndex);

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
