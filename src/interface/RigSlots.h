#pragma once
// Dresses its skeleton once, when it starts: each entry shows an attachment in a
// slot (a menu figure holding a chosen weapon). Unknown names are logged and skipped.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldTable.h"

namespace engine { class TypeRegistry; }

namespace game {

class RigSlots : public engine::Component {
public:
    struct SlotSettings {
        std::string slot;
        std::string attachment;
        static void Describe(engine::FieldTable<SlotSettings>& t);
    };

    std::vector<SlotSettings> rigSlots;

    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
