#pragma once
// Cuts what its children draw, and where they take pointers, to its element's
// screen box (a scroll view does the same for its content). With showMaskGraphic
// false its own graphic is not drawn: it only shapes the cut.
//
// Limits: the cut is the axis-aligned screen box (rounded corners and rotation are
// not followed).
#include "engine/object/Component.h"

namespace engine {

class TypeRegistry;

class Mask : public Component {
public:
    bool showMaskGraphic = true;

    static void Register(TypeRegistry& registry);
};

} // namespace engine
