#pragma once
// The one-time gem reward of completing the campaign, once per difficulty, in the
// scene "EndOfGame". A difficulty already rewarded hides the reward at once;
// otherwise the gems come 1.5 s after the start and fly in through the shop's
// reward effects. The gems and the flag that they were given are one commit of the
// store, so a crash neither pays twice nor loses them; leaving the screen before
// the delay (Escape, a button) grants them as it goes, without the flight.
//
// While it shows, its counter (a text below it tagged "gemsText") follows the
// displayed gem balance.
#include <cstdint>
#include <string>

#include "engine/object/Component.h"
#include "interface/FlyingRewardEffects.h"

namespace engine { class TypeRegistry; }

namespace game {

class EndOfGameGemsReward : public engine::Component {
public:
    static constexpr const char* FLAG_KEY_PREFIX = "FinishedCampaignGemReward";
    static constexpr double DELAY = 1.5;

    /// 500, 1000 and 1500 gems for the difficulties 0, 1 and 2; 0 for any other.
    static int32_t RewardFor(int32_t difficulty);
    /// "FinishedCampaignGemReward" followed by the difficulty.
    static std::string FlagKey(int32_t difficulty);

    void OnCreate() override;
    void Start() override;
    void FrameStep() override;
    /// Leaving before the reward came grants it now.
    void OnDisable() override;
    void OnDestroy() override;
    /// Grants the reward with its flight; nothing when it was granted already.
    void DelayedGemReward();

    bool IsPending() const { return pending; }
    static void Register(engine::TypeRegistry& registry);

private:
    void Grant(bool withFlight);
    void ShowCounter();
    FlyingRewardEffects rewardEffects;
    bool installed = false;
    bool pending = false;
    int32_t difficulty = 0;
    int32_t shownGems = -1;
};

} // namespace game
