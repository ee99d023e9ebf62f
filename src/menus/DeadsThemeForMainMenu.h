#pragma once
// The main menu's night decoration: shown exactly while remote tuning asks for the
// dead's theme; until the first update the scene's own state holds.
#include "services/RemotelyTuned.h"

namespace engine { class TypeRegistry; }

namespace game {

class DeadsThemeForMainMenu : public RemotelyTuned {
public:
    void RemoteVariablesUpdated() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
