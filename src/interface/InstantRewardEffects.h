#pragma once
// The match display's reward effects while no icons fly yet: a rise of the gem
// balance shows at once, an item's icon is skipped, and the match's gem reward
// lands on the win screen's counter (the active text tagged "gemsText" when the
// reward was granted) on the next frame, after the win step has written its "0".
// The display installs one for the life of its match.
#include <cstdint>

#include "engine/object/Handle.h"
#include "progress/ShopData.h"

namespace engine { class Text; }

namespace game {

class InstantRewardEffects : public ShopData::RewardEffects {
public:
    static constexpr const char* GEMS_TEXT_TAG = "gemsText";

    void GemReward(int32_t before, int32_t after, engine::GameObject* origin) override;
    void MatchGemReward(int32_t amount) override;
    void ItemReward(ShopData::Item item, float delay, bool isPurchase) override;

    /// Writes a waiting match reward into its counter; once a frame.
    void Land();
    bool IsLanding() const { return landing; }

private:
    engine::Handle<engine::Text> gemsText;
    int32_t amount = 0;
    bool landing = false;
};

} // namespace game
