#pragma once
// The confirmation shown before the first tournament (the user has not reached the
// tutorial's statue step): continue goes to the tournament anyway, close hides it.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class AreYouSureForTournament : public engine::Component {
public:
    void ContinueToTournament();
    /// Hides the popup.
    void Close();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
