#pragma once
// Dresses the interface skeleton on its object (a SkeletonGraphic) with named
// attachments when it is shown, so a screen can pose a kind's own figure with its
// weapon, helm, quiver or shield. Each entry reads "slot=attachment"; one that
// names no slot or attachment of the skeleton is logged once and skipped.
#include <string>
#include <vector>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class FigureAttachments : public engine::Component {
public:
    std::vector<std::string> attachments;

    void OnEnable() override;
    /// Puts every attachment in place; false when the skeleton is not built.
    bool Apply();
    static void Register(engine::TypeRegistry& registry);

private:
    bool reported = false;
};

} // namespace game
