#pragma once
// The gem reward effect (template "Effects/GemRewardEffect"): for a rise of the gem
// balance, a stream of gem icons (GemRewardEffectGem) bursts out on the screen and
// flies into the active object tagged "gemsLandingPad"; each landing moves the shown
// gem counters (ShopData::gemsToDisplay, and an open shop's counter) up by its share,
// so over the effect they rise by exactly the difference. When the last icon has
// landed the active text tagged "gemsText" (looked up at Init) shows the new balance
// and the effect removes itself. It grants nothing: the gems are already the
// player's. Runs on unscaled time, so it plays at time scale 0.
//
// Icons: one per gem below 100 gems; above, as many as a goal time of 1 s plus 14 s
// per 24000 gems allows at `gemsPerSecond`. They are made one a frame at most, never
// faster than `gemsPerSecond`.
//
// Limits: the pad's and the origin's screen points are taken at Init; a pad that moves
// later is not followed. A scene change removes the effect halfway (the shown counter
// is set to the balance when the next scene loads).
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class GameObject; class Text; class TypeRegistry; }

namespace game {

class GemRewardEffectGem;

class GemRewardEffect : public engine::Component {
public:
    static constexpr const char* TEMPLATE_PATH = "Effects/GemRewardEffect";
    static constexpr const char* GEMS_TEXT_TAG = "gemsText";
    static constexpr const char* LANDING_PAD_TAG = "gemsLandingPad";

    /// The icon template: a child of the effect (under its icon container), hidden by Init.
    engine::ObjectRef<GemRewardEffectGem> gemPrefab;
    engine::Handle<engine::Text> gemsText;
    int32_t startGems = 0;
    int32_t endGems = 0;
    int32_t gemsAvatarsToCreate = 0;
    int32_t gemsAvatarsToCollect = 0;
    int32_t gemsAvatarsArrived = 0;
    float gemIncrementPerGem = 1.0f;
    float gemsPerSecond = 30.0f;
    /// Unscaled time of the last icon made.
    double lastGemCreated = 0;
    engine::Vec3 gemsLandingPad{};
    engine::Vec3 gemsOrigin{};
    /// Where the icons burst from; none: around the icon container.
    engine::Handle<engine::GameObject> origin;
    bool soundPlayed = false;
    /// The landings move the shown balance. Off for a match's reward, which the store
    /// has already added to the shown balance: counted again it would show twice.
    bool movesShownBalance = true;

    /// Starts a freshly made effect for a rise from `startGems` to `endGems`, the
    /// icons coming from `originObject` (null: none). A rise of 0 or less shows no
    /// icon and ends on the effect's first frame.
    void Init(int32_t startGems, int32_t endGems, engine::GameObject* originObject);
    /// Makes the next icon when one is due, plays the landing sound at the first
    /// landing and ends once every icon has landed.
    void FrameStep() override;
    /// A landing icon's share reaches the shown counters.
    void GemArrived();
    /// Writes `endGems` into the tagged text (when there was one) and removes the effect.
    void End();

    /// The goal length of the effect for a rise, in seconds.
    static float GoalSeconds(int32_t rise);
    /// The icon count for a rise at `perSecond` icons a second (0 or less: none).
    static int32_t IconCount(int32_t rise, float perSecond);

    static void Register(engine::TypeRegistry& registry);

private:
    /// A copy of the icon template under its parent, started; null when it cannot be made.
    GemRewardEffectGem* CreateGem();
    bool ended = false;
    bool reportedNoIcon = false;
};

} // namespace game
