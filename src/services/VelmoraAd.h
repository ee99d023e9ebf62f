#pragma once
// A cross-promotion banner that takes turns with the campaign: shown when the next
// campaign level is even, hidden when it is odd. Its button's link is set in the
// scene (an OpenUrl button).
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class VelmoraAd : public engine::Component {
public:
    /// Whether the banner shows for this campaign level.
    static bool ShowsAt(int32_t campaignLevel) { return campaignLevel % 2 == 0; }

    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
