#pragma once
// A posed figure of a unit kind on a guide page: the interface skeleton on its object
// takes on the kind's template (its skeleton, skin and pieces) and plays one of its
// animations; `cost` shows the kind's gold price from the same template.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Text; class TypeRegistry; }

namespace game {

class GameGuideFigure : public engine::Component {
public:
    /// The kind's template name under "Units" ("Miner", "Giant" ...).
    std::string unit;
    /// The pose; empty: the kind's first stand animation.
    std::string animation;
    /// Where the price goes; may be absent.
    engine::ObjectRef<engine::Text> cost;

    void Start() override;
    /// Whether the figure took on its kind (false: the template is missing, logged).
    bool Dressed() const { return dressed; }

    static void Register(engine::TypeRegistry& registry);

private:
    bool dressed = false;
};

} // namespace game
