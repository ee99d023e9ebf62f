#pragma once
// The finished-campaign map's one-time hint ("tap any level to play it again"): it
// hides itself at start once the player has closed it before; closing it remembers
// that at once (the preference "HasSeenTheTapToPlayAnyLevelNotifications" = 1, flushed).
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class TapToPlayAnyLevelOnlyShowOnce : public engine::Component {
public:
    inline static const char* const SEEN_KEY = "HasSeenTheTapToPlayAnyLevelNotifications";

    void Start() override;
    /// The close button.
    void Close();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
