#pragma once
// A rewarded video shown unasked when a scene is reached from a match (the map and
// the main menu carry one): in the endless mode every so many nights (the remote
// tuning's endessDeadsAdFrequency), in the campaign from level 3 on. Skipped once
// after the win screen's gem bonus, and never for a player who turned ads off.
#include <cstdint>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class ShowForcedAd : public engine::Component {
public:
    /// Set by the gem bonus; the next forced ad is skipped and clears it.
    static inline bool justDoubledGemsSoProbablyShouldNotShowAForcedAd = false;
    static constexpr const char* FROM_SCENE = "Game";
    static constexpr int32_t FIRST_CAMPAIGN_LEVEL_WITH_ADS = 3;

    /// Whether the endless mode's ad is due after `currentDay` nights survived: when
    /// (currentDay + 1) leaves 1 divided by the frequency. A frequency of 0 or less
    /// is never due.
    static bool IsEndlessAdDue(int32_t currentDay, int32_t frequency);
    /// The decision of the start hook without its video: logged as it goes.
    static bool IsDue();
    /// The part of the decision every forced video shares: ads on, a video ready,
    /// the scene reached from a match.
    static bool CanShowForcedVideo();

    void Start() override;
    static void ResetProcessState() { justDoubledGemsSoProbablyShouldNotShowAForcedAd = false; }
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
