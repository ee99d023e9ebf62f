#pragma once
// The wait between tournaments: hours and minutes left on the tournament store's
// clock, a bar that is full at a whole three-hour wait, and the gems that skip it;
// once the wait is over, the ready board instead. Reads the store every frame.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Text; class Transform; class TypeRegistry; }

namespace game {

class TournamentWaitTimer : public engine::Component {
public:
    engine::ObjectRef<engine::Text> hoursText, minutesText, gemsToSkipText;
    engine::ObjectRef<engine::GameObject> waitBoard, readyToStartBoard;
    /// Its horizontal scale is the share of the wait left.
    engine::ObjectRef<engine::GameObject> barTransform;

    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
