#pragma once
// The win screen's offer to watch a rewarded video for the match's gems a second
// time. Shown only while a video is ready. The bonus gems are granted by the store
// at once; the effect that follows only flies them, moving no counter, so the win
// screen's and the shop's counters end at the real figures.
#include <cstdint>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class GemBonusForWatchingAdMenu : public engine::Component {
public:
    void Start() override;
    /// The button: a rewarded video when one is ready; nothing otherwise.
    void WatchAd();
    /// The reward: the match's gems again, once.
    void DoubleGems();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
