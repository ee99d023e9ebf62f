#pragma once
// A passive display of the stars gathered toward the next chest, for the screens
// that place it: "n/20" and a bar filled n/20, read from the star store when it
// starts and on every frame.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Image; class Text; class TypeRegistry; }

namespace game {

class StarsPanel : public engine::Component {
public:
    engine::ObjectRef<engine::Text> currentStars;
    engine::ObjectRef<engine::Image> currentStarsBar;

    void Start() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void Show();
};

} // namespace game
