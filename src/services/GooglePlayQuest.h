#pragma once
// The quests button: there are no quests, so it hides itself at start.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class GooglePlayQuest : public engine::Component {
public:
    static inline GooglePlayQuest* instance = nullptr;

    void OnCreate() override { instance = this; }
    void Start() override;
    void OnDestroy() override;

    static void Register(engine::TypeRegistry& registry);
    static void ResetProcessState() { instance = nullptr; }
};

} // namespace game
