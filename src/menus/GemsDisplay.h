#pragma once
// A menu's gem counter: it shows the balance and, when the balance changes, runs a
// tenth of the remaining way toward it each frame.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Text; class TypeRegistry; }

namespace game {

class GemsDisplay : public engine::Component {
public:
    /// Its own text when left empty.
    engine::ObjectRef<engine::Text> text;
    float currentGems = 0;

    void Start() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void Show();
    long long shown = -1;
};

} // namespace game
