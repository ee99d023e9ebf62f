#pragma once
// One button of the endless match's alert strip: a picture of a newly come kind of
// dead. The strip's manager raises it and binds its click; an inactive alert is free.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Image; class TypeRegistry; }

namespace game {

class EndlessDeadAlert : public engine::Component {
public:
    /// The picture showing the kind.
    engine::ObjectRef<engine::Image> image;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
